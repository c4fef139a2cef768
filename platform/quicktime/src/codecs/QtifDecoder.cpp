/*
 * Reads QuickTime image files. readAtoms walks the top-level atoms once and keeps the description,
 * the data span and the profile in the Context. info, decode and readMetadata each call readAtoms
 * first. decode builds the decoder of the codec named in the description, lets it decode the
 * 'idat' bytes, and accepts the result only if its size matches the description.
 */
#include "QtifDecoder.h"

#include "ByteReader.h"
#include "CodecTable.h"
#include "DescriptionRecord.h"
#include "Resolution.h"

#include "QuickTime/ImageCompression.h"

namespace qtime {

namespace {

// The atom counter fails on reaching this count, so a file with 4097 or more atoms is rejected.
constexpr uint32_t kMaxAtoms = 4096;

} // namespace

// Holds the parse results that the public methods share. read marks a finished parse, and fast is
// forwarded to the inner decoder.
struct QtifDecoder::Context : DecoderState {
    using DecoderState::DecoderState;
    DescriptionFacts facts;
    std::span<const uint8_t> imageData;
    std::span<const uint8_t> profile;
    bool read = false;
    bool fast = false;
    OSErr readAtoms();
};

QtifDecoder::QtifDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data, limits))
{
}

QtifDecoder::~QtifDecoder() = default;

bool QtifDecoder::sniff(std::span<const uint8_t> data)
{
    if (data.size() < 8)
        return false;
    const uint32_t type = getU32BE(&data[4]);
    return type == fourCC("idsc") || type == fourCC("idat") || type == fourCC("iicc");
}

OSErr QtifDecoder::Context::readAtoms()
{
    // Once parsing has succeeded, or error holds a failure, later calls return at once without
    // walking the atoms again.
    if (read || error != noErr)
        return error;
    ByteReader in(data);
    bool haveDescription = false;
    bool haveData = false;
    for (uint32_t count = 0; in.remaining() > 0; ++count) {
        const std::size_t start = in.position();
        uint32_t size32 = 0;
        uint32_t type = 0;
        uint64_t size = 0;
        if (count == kMaxAtoms || !in.readU32BE(size32) || !in.readU32BE(type))
            return fail(codecBadDataErr);
        size = size32;
        // A size field of 1 means a 64-bit size follows, so the header grows to 16 bytes. A size
        // of 0 means the atom runs to the end of the data.
        if (size32 == 1 && !in.readU64BE(size))
            return fail(codecBadDataErr);
        if (size32 == 0)
            size = data.size() - start;
        const std::size_t header = in.position() - start;
        std::span<const uint8_t> body;
        // The size counts the header itself. For example, an atom of size 20 with an 8-byte header
        // has a 12-byte body. A size below the header length, or a body past the end, is bad data.
        if (size < header || size - header > in.remaining() || !in.readSpan(std::size_t(size - header), body))
            return fail(codecBadDataErr);
        // A repeated 'idsc', 'idat' or 'iicc' atom replaces the earlier one. Atoms of any other
        // type are skipped.
        if (type == fourCC("idsc")) {
            Result<DescriptionFacts> description = readBigEndianDescription(body);
            if (!description)
                return fail(codecBadDataErr);
            facts = *description;
            haveDescription = true;
        } else if (type == fourCC("idat")) {
            imageData = body;
            haveData = true;
        } else if (type == fourCC("iicc")) {
            profile = body;
        }
    }
    if (!haveDescription || !haveData || facts.width <= 0 || facts.height <= 0)
        return fail(codecBadDataErr);
    // A nonzero data size in the description shorter than the 'idat' body trims the data. A longer
    // one leaves the data as it is.
    if (facts.dataSize != 0 && facts.dataSize < imageData.size())
        imageData = imageData.first(facts.dataSize);
    if (!findCodec(facts.codecType))
        return fail(noCodecErr);
    read = true;
    return noErr;
}

Result<ImageInfo> QtifDecoder::info(uint32_t index)
{
    Context& c = *m_context;
    if (index != 0)
        return Result<ImageInfo>::failure(paramErr);
    if (const OSErr error = c.readAtoms(); error != noErr)
        return Result<ImageInfo>::failure(error);
    // The size limits are checked here, so decode, which starts with info, never builds a decoder
    // for an image that is too large.
    if (const OSErr tooLarge = c.checkSize(uint64_t(c.facts.width), uint64_t(c.facts.height)); tooLarge != noErr)
        return Result<ImageInfo>::failure(c.fail(tooLarge));
    ImageInfo info;
    info.width = c.facts.width;
    info.height = c.facts.height;
    info.depth = c.facts.depth;
    info.hasAlpha = c.facts.depth == 32;
    info.hRes = checkedResolution(c.facts.hRes);
    info.vRes = checkedResolution(c.facts.vRes);
    info.codecType = c.facts.codecType;
    // When the description carries no name, the codec table's name is used instead. readAtoms has
    // already made sure the codec exists.
    info.codecName = c.facts.name.empty() ? findCodec(c.facts.codecType)->name : c.facts.name;
    return info;
}

OSErr QtifDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    const Result<ImageInfo> header = info(index);
    if (!header)
        return header.error();
    std::unique_ptr<ImageDecoder> decoder = findCodec(c.facts.codecType)->makeDecoder(c.imageData, c.facts, c.limits);
    decoder->preferSpeed(c.fast);
    const OSErr result = decoder->decode(0, out, progress);
    if (result != noErr)
        return result == codecBadDataErr || result == codecSizeErr ? c.fail(result) : result;
    // The inner codec read its own header, so its dimensions can differ from the description's.
    // Such an image is discarded.
    if (out.width() != c.facts.width || out.height() != c.facts.height) {
        out.reset();
        return c.fail(codecBadDataErr);
    }
    return noErr;
}

void QtifDecoder::preferSpeed(bool speed)
{
    m_context->fast = speed;
}

OSErr QtifDecoder::readMetadata(Metadata& out)
{
    Context& c = *m_context;
    if (const OSErr error = c.readAtoms(); error != noErr)
        return error;
    // An oversized profile fails only this call. It is not recorded through fail, so decode is
    // unaffected.
    if (c.profile.size() > c.limits.maxMetadataBytes)
        return codecSizeErr;
    out.iccProfile.assign(c.profile.begin(), c.profile.end());
    return noErr;
}

} // namespace qtime
