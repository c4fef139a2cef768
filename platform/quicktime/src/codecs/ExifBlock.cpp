/*
 * Writes and reads the EXIF APP1 payload, which is a signature followed by a big-endian TIFF
 * structure built of IFDs. writeIfd lays out one IFD with its overflow values and reports where
 * each value word sits. buildExifBlock uses that to patch offsets to later IFDs and to the
 * thumbnail once their positions are known. readExifTexts parses only IFD0, in either byte order,
 * and bounds-checks every offset against the block.
 */
#include "ExifBlock.h"

#include "ByteReader.h"
#include "TextKeys.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qtime {

namespace {

constexpr uint8_t kSignature[6] = {'E', 'x', 'i', 'f', 0, 0};

enum FieldType : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

// One IFD entry before layout; value bytes longer than four are moved to just after the IFD.
struct Field {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> value; // big-endian, as stored
};

Field shortField(uint16_t tag, uint16_t value)
{
    Field f{tag, kShort, 1, {}};
    putU16BE(f.value, value);
    return f;
}

Field longField(uint16_t tag, uint32_t value)
{
    Field f{tag, kLong, 1, {}};
    putU32BE(f.value, value);
    return f;
}

// A 16.16 Fixed becomes a numerator over 65536: 72 << 16 is 4718592/65536, which is 72.
Field rationalField(uint16_t tag, Fixed value)
{
    Field f{tag, kRational, 1, {}};
    putU32BE(f.value, uint32_t(value));
    putU32BE(f.value, 65536);
    return f;
}

Field asciiField(uint16_t tag, const std::string& text)
{
    // The count includes the terminating NUL, as TIFF ASCII counts do.
    Field f{tag, kAscii, uint32_t(text.size() + 1), {}};
    f.value.assign(text.begin(), text.end());
    f.value.push_back(0);
    return f;
}

// One IFD at `at` (its size known beforehand), its long values after it. Returns where the IFD
// entry for `patchTag` holds its value, so that an offset can be filled in later.
struct IfdLayout {
    std::size_t nextOffsetAt = 0;
    std::vector<std::pair<uint16_t, std::size_t>> valueAt;
};

// Takes the fields by value and sorts the copy by tag. For example, five fields at offset 8 give
// an IFD of 2 + 5*12 + 4 = 66 bytes, so overflow starts at 74, and two 8-byte rationals land at 74
// and 82. An odd-length value gets a pad byte, so each overflow value starts on an even offset.
IfdLayout writeIfd(std::vector<uint8_t>& tiff, std::vector<Field> fields)
{
    std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
    IfdLayout layout;
    const std::size_t start = tiff.size();
    std::size_t extra = start + 2 + fields.size() * 12 + 4;
    putU16BE(tiff, uint32_t(fields.size()));
    std::vector<uint8_t> overflow;
    for (const Field& f : fields) {
        putU16BE(tiff, f.tag);
        putU16BE(tiff, f.type);
        putU32BE(tiff, f.count);
        layout.valueAt.emplace_back(f.tag, tiff.size());
        // Values of four bytes or less sit inline, left-aligned and zero-padded.
        if (f.value.size() <= 4) {
            std::vector<uint8_t> inline4 = f.value;
            inline4.resize(4, 0);
            tiff.insert(tiff.end(), inline4.begin(), inline4.end());
        } else {
            putU32BE(tiff, uint32_t(extra + overflow.size()));
            overflow.insert(overflow.end(), f.value.begin(), f.value.end());
            if (overflow.size() % 2)
                overflow.push_back(0);
        }
    }
    layout.nextOffsetAt = tiff.size();
    // The next-IFD offset starts as 0, meaning no further IFD, and may be patched later through
    // nextOffsetAt.
    putU32BE(tiff, 0);
    tiff.insert(tiff.end(), overflow.begin(), overflow.end());
    return layout;
}

// Returns 0 for a tag not in the IFD; the callers here only ask for tags they wrote.
std::size_t valueOffset(const IfdLayout& layout, uint16_t tag)
{
    for (const auto& [t, at] : layout.valueAt) {
        if (t == tag)
            return at;
    }
    return 0;
}

std::vector<Field> ifd0Fields(const ExifFacts& facts)
{
    // Orientation 1, resolution in inches (unit 2), and a zero EXIF IFD pointer that
    // buildExifBlock patches once the EXIF IFD is placed.
    std::vector<Field> fields = {shortField(274, 1), rationalField(282, facts.hRes),
                                 rationalField(283, facts.vRes), shortField(296, 2),
                                 longField(34665, 0)};
    for (const TextItem& item : facts.texts) {
        const TextKey* key = textKeyForType(item.type);
        // A tag already present, from the fixed fields or an earlier text item, is not added
        // again, so the first item of each tag wins and tags stay unique. Items with no key or a
        // TIFF tag of 0 are dropped.
        const bool taken = key && std::any_of(fields.begin(), fields.end(),
                                              [&](const Field& f) { return f.tag == key->tiffTag; });
        if (key && key->tiffTag != 0 && !taken)
            fields.push_back(asciiField(uint16_t(key->tiffTag), item.text));
    }
    return fields;
}

} // namespace

bool isExifPayload(std::span<const uint8_t> payload)
{
    return payload.size() >= 6 && std::memcmp(payload.data(), kSignature, 6) == 0;
}

std::vector<uint8_t> buildExifBlock(const ExifFacts& facts)
{
    // 'MM' means big-endian, 42 is the magic, and IFD0 sits at offset 8, right after this header.
    std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8};
    const IfdLayout ifd0 = writeIfd(tiff, ifd0Fields(facts));
    // The EXIF IFD is appended next, so its offset is the current size.
    setU32BE(tiff.data() + valueOffset(ifd0, 34665), uint32_t(tiff.size()));
    Field version{36864, kUndefined, 4, {'0', '2', '2', '0'}};
    writeIfd(tiff, {version, shortField(40961, 1), longField(40962, uint32_t(facts.width)),
                    longField(40963, uint32_t(facts.height))});
    if (!facts.thumbnail.empty()) {
        // IFD1 is chained as IFD0's next IFD; the EXIF IFD's own next offset stays 0.
        setU32BE(tiff.data() + ifd0.nextOffsetAt, uint32_t(tiff.size()));
        const IfdLayout ifd1 =
            writeIfd(tiff, {shortField(259, 6), rationalField(282, facts.hRes),
                            rationalField(283, facts.vRes), shortField(296, 2), longField(513, 0),
                            longField(514, uint32_t(facts.thumbnail.size()))});
        // The thumbnail follows IFD1 directly, so its offset is the size at this point.
        setU32BE(tiff.data() + valueOffset(ifd1, 513), uint32_t(tiff.size()));
        tiff.insert(tiff.end(), facts.thumbnail.begin(), facts.thumbnail.end());
    }
    // The signature goes in front of the finished structure, whose offsets count from its own
    // first byte.
    tiff.insert(tiff.begin(), std::begin(kSignature), std::end(kSignature));
    return tiff;
}

void readExifTexts(std::span<const uint8_t> payload, std::vector<TextItem>& out,
                   std::size_t& budget)
{
    if (!isExifPayload(payload))
        return;
    const std::span<const uint8_t> tiff = payload.subspan(6);
    // The two byte-order bytes must match each other and be 'M' or 'I'.
    if (tiff.size() < 8 || (tiff[0] != 'M' && tiff[0] != 'I') || tiff[0] != tiff[1])
        return;
    const bool big = tiff[0] == 'M';
    auto u16 = [&](std::size_t at) {
        return big ? uint16_t((tiff[at] << 8) | tiff[at + 1]) : uint16_t(tiff[at] | (tiff[at + 1] << 8));
    };
    auto u32 = [&](std::size_t at) {
        return big ? getU32BE(&tiff[at])
                   : uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16);
    };
    const uint32_t ifd = u32(4);
    // IFD0 must lie past the 8-byte header and leave room for its 2-byte entry count.
    if (ifd < 8 || ifd > tiff.size() - 2)
        return;
    const uint16_t count = u16(ifd);
    // Checks that all entries fit before the loop, so every entry field read below stays inside
    // the block.
    if (std::size_t(count) * 12 > tiff.size() - ifd - 2)
        return;
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        const TextKey* key = textKeyForTiffTag(u16(entry));
        const uint32_t length = u32(entry + 4);
        // Only ASCII entries with a known key are taken. An entry longer than the remaining budget
        // is skipped, not cut.
        if (!key || u16(entry + 2) != kAscii || length == 0 || length > budget)
            continue;
        // Text of up to four bytes is stored inline in the value word; longer text sits at the
        // offset held there.
        const std::size_t at = length <= 4 ? entry + 8 : u32(entry + 8);
        // Compared by subtraction so that a large offset cannot wrap around.
        if (at > tiff.size() || length > tiff.size() - at)
            continue;
        std::string text(reinterpret_cast<const char*>(&tiff[at]), length);
        // Cuts at the first NUL, dropping the terminator and anything after it, while the budget
        // still falls by the full stored length.
        text.resize(std::strlen(text.c_str()));
        budget -= length;
        out.push_back({key->userDataType, text});
    }
}

} // namespace qtime
