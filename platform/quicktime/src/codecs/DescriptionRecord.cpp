/*
 * Converts DescriptionFacts to and from the 86-byte image description record, either as a native
 * struct or as big-endian bytes. The big-endian form is read back with one failure check after all
 * reads. Most fields the facts do not hold are written as zero; the frame count is 1 and clutID is
 * -1.
 */
#include "DescriptionRecord.h"

#include "ByteReader.h"

#include "QuickTime/Movies.h"

#include <algorithm>
#include <cstring>

namespace qtime {

void writeNativeDescription(const DescriptionFacts& facts, ImageDescription& out)
{
    // Zeroing first leaves every field not set below, and the unused name bytes, at zero.
    std::memset(&out, 0, sizeof out);
    out.idSize = kImageDescriptionSize;
    out.cType = facts.codecType;
    out.spatialQuality = facts.spatialQuality;
    out.width = SInt16(facts.width);
    out.height = SInt16(facts.height);
    out.hRes = facts.hRes;
    out.vRes = facts.vRes;
    out.dataSize = SInt32(facts.dataSize);
    out.frameCount = 1;
    // The name is a Pascal string, a length byte followed by up to 31 bytes, so longer names are
    // cut.
    const std::size_t length = std::min<std::size_t>(facts.name.size(), 31);
    out.name[0] = uint8_t(length);
    std::memcpy(out.name + 1, facts.name.data(), length);
    out.depth = SInt16(facts.depth);
    out.clutID = -1;
}

std::vector<uint8_t> bigEndianDescription(const DescriptionFacts& facts)
{
    std::vector<uint8_t> out;
    putU32BE(out, kImageDescriptionSize);
    putU32BE(out, facts.codecType);
    putU32BE(out, 0); // resvd1
    putU16BE(out, 0); // resvd2
    putU16BE(out, 0); // dataRefIndex
    putU16BE(out, 0); // version
    putU16BE(out, 0); // revisionLevel
    putU32BE(out, 0); // vendor
    putU32BE(out, 0); // temporalQuality
    putU32BE(out, facts.spatialQuality);
    putU16BE(out, uint32_t(facts.width));
    putU16BE(out, uint32_t(facts.height));
    putU32BE(out, uint32_t(facts.hRes));
    putU32BE(out, uint32_t(facts.vRes));
    putU32BE(out, facts.dataSize);
    putU16BE(out, 1);
    const std::size_t length = std::min<std::size_t>(facts.name.size(), 31);
    out.push_back(uint8_t(length));
    out.insert(out.end(), facts.name.begin(), facts.name.begin() + long(length));
    // The name field always takes 32 bytes: the length, the text, then zero padding.
    out.insert(out.end(), 31 - length, 0);
    putU16BE(out, uint32_t(facts.depth));
    // 0xFFFF is clutID -1 as a 16-bit value.
    putU16BE(out, 0xFFFF);
    return out;
}

Result<DescriptionFacts> readBigEndianDescription(std::span<const uint8_t> bytes)
{
    ByteReader in(bytes);
    uint32_t idSize = 0, quality = 0, hRes = 0, vRes = 0, dataSize = 0;
    uint16_t w = 0, h = 0, depth = 0;
    DescriptionFacts facts;
    in.readU32BE(idSize);
    in.readU32BE(facts.codecType);
    // Skips resvd1, resvd2, dataRefIndex, version, revisionLevel and vendor: 4+2+2+2+2+4 bytes.
    in.skip(16);
    in.skip(4); // temporalQuality
    in.readU32BE(quality);
    in.readU16BE(w);
    in.readU16BE(h);
    in.readU32BE(hRes);
    in.readU32BE(vRes);
    in.readU32BE(dataSize);
    in.skip(2);
    std::span<const uint8_t> name;
    in.readSpan(32, name);
    in.readU16BE(depth);
    // Because the reader's failure is sticky, one test covers every read above. A success means
    // all 84 bytes up to depth were present, so name[0] below is in range.
    if (in.failed() || idSize < kImageDescriptionSize || idSize > bytes.size())
        return Result<DescriptionFacts>::failure(badImageDescription);
    facts.spatialQuality = quality;
    // Sizes and depth are signed 16-bit in the record, so 0xFFFF reads as -1.
    facts.width = int16_t(w);
    facts.height = int16_t(h);
    facts.hRes = Fixed(hRes);
    facts.vRes = Fixed(vRes);
    facts.dataSize = dataSize;
    facts.depth = int16_t(depth);
    facts.name.assign(reinterpret_cast<const char*>(name.data()) + 1, std::min<std::size_t>(name[0], 31));
    return facts;
}

} // namespace qtime
