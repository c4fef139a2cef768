/*
 * Reads PNG headers, resolution, text and colour profiles by walking the chunks itself, and passes
 * pixel decoding to a one-pass reader or to libpng. Context holds the data, the limits, any
 * failure in `error`, and the Header that readHeader fills once. info, readMetadata and decode
 * each call readHeader first, so the signature, IHDR and a walk to IEND are checked before
 * anything else. walkChunks runs without Metadata while reading the header, and again with it for
 * readMetadata, where texts and the profile draw on one byte budget.
 */
#include "PngDecoder.h"

#include "ByteReader.h"
#include "Inflate.h"
#include "PngFastReader.h"
#include "PngLibpngReader.h"
#include "Resolution.h"
#include "TextKeys.h"

#include "QuickTime/ImageCompression.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qtime {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Bounds the walk over a file of many tiny chunks: if IEND is not reached within this many, the
// data counts as bad.
constexpr uint32_t kMaxChunks = 100000;
// Colour profiles are a few hundred kilobytes at most; a zlib stream of a few kilobytes may
// inflate to megabytes of nothing.
constexpr std::size_t kMaxProfileBytes = 4u << 20;
constexpr std::size_t kProfileHeaderBytes = 132; // the header and the count of tags

constexpr uint32_t chunkType(const char (&name)[5])
{
    return fourCC(name);
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool hasTransparency = false;
    // 16.16 fixed point: 72 << 16 is 72 dpi, kept unless a pHYs chunk in metres is found.
    Fixed hRes = 72 << 16;
    Fixed vRes = 72 << 16;
};

// The pairs the PNG standard allows: grey (0), palette (3), RGB (2), grey with alpha (4), RGB with
// alpha (6).
bool validDepth(int colorType, int bitDepth)
{
    switch (colorType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

// Alpha or tRNS gives 32, a palette its bit depth, grey 32 plus its depth capped at 8 (16-bit grey
// gives 40, 1-bit grey 33), and plain RGB 24.
int descriptionDepth(const Header& header)
{
    if (header.colorType == 4 || header.colorType == 6 || header.hasTransparency)
        return 32;
    if (header.colorType == 3)
        return header.bitDepth;
    if (header.colorType == 0)
        return 32 + std::min(header.bitDepth, 8);
    return 24;
}

} // namespace

struct PngDecoder::Context : DecoderState {
    using DecoderState::DecoderState;
    Header header;
    bool headerRead = false;
    OSErr readHeader();
    OSErr walkChunks(Metadata* metadata);
    OSErr readText(uint32_t type, std::span<const uint8_t> body, Metadata& metadata,
                   std::size_t& budget);
    OSErr readProfile(std::span<const uint8_t> body, Metadata& metadata, std::size_t& budget);
};

PngDecoder::PngDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data, limits))
{
}

PngDecoder::~PngDecoder() = default;

bool PngDecoder::sniff(std::span<const uint8_t> data)
{
    return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

OSErr PngDecoder::Context::readHeader()
{
    // Once the header is read, or `error` holds a failure, later calls return that result without
    // reading again.
    if (headerRead || error != noErr)
        return error;
    if (!sniff(data))
        return fail(codecBadDataErr);
    ByteReader in(data);
    in.skip(8);
    uint32_t length = 0;
    uint32_t type = 0;
    uint8_t depth = 0;
    uint8_t color = 0;
    uint8_t compression = 0;
    uint8_t filter = 0;
    uint8_t interlace = 0;
    in.readU32BE(length);
    in.readU32BE(type);
    in.readU32BE(header.width);
    in.readU32BE(header.height);
    in.readU8(depth);
    in.readU8(color);
    in.readU8(compression);
    in.readU8(filter);
    if (!in.readU8(interlace) || type != chunkType("IHDR") || length != 13)
        return fail(codecBadDataErr);
    header.bitDepth = depth;
    header.colorType = color;
    // Only compression and filter method 0 exist, and interlace is 0 (none) or 1 (Adam7).
    if (header.width == 0 || header.height == 0 || !validDepth(color, depth) || compression != 0 ||
        filter != 0 || interlace > 1)
        return fail(codecBadDataErr);
    if (const OSErr tooLarge = checkSize(header.width, header.height); tooLarge != noErr)
        return fail(tooLarge);
    // The header counts as read only after the walk reaches IEND, so a truncated file fails here,
    // and pHYs and tRNS are known before info answers.
    if (const OSErr walked = walkChunks(nullptr); walked != noErr)
        return fail(walked);
    headerRead = true;
    return noErr;
}

// Walks the chunks up to IEND, noting resolution and transparency, and collecting metadata
// when asked. Every length is checked against what remains.
OSErr PngDecoder::Context::walkChunks(Metadata* metadata)
{
    ByteReader in(data);
    in.skip(8);
    // Each text and the profile subtract their size; a walk without Metadata never touches the
    // budget.
    std::size_t budget = limits.maxMetadataBytes;
    for (uint32_t count = 0; count < kMaxChunks; ++count) {
        uint32_t length = 0;
        uint32_t type = 0;
        std::span<const uint8_t> body;
        // Lengths above 2^31 - 1 are outside the format; the four bytes skipped after the body are
        // the CRC, which is not compared.
        if (!in.readU32BE(length) || !in.readU32BE(type) || length > 0x7FFFFFFF ||
            !in.readSpan(length, body) || !in.skip(4))
            return codecBadDataErr;
        if (type == chunkType("IEND"))
            return noErr;
        if (type == chunkType("tRNS"))
            header.hasTransparency = true;
        // Two 32-bit pixels-per-unit values and a unit byte; only unit 1, the metre, is converted,
        // so a bare aspect ratio keeps 72 dpi.
        if (type == chunkType("pHYs") && length == 9 && body[8] == 1) {
            header.hRes = fixedResolutionPerMetre(getU32BE(body.data()));
            header.vRes = fixedResolutionPerMetre(getU32BE(body.data() + 4));
        }
        if (!metadata)
            continue;
        OSErr result = noErr;
        if (type == chunkType("tEXt") || type == chunkType("zTXt") || type == chunkType("iTXt"))
            result = readText(type, body, *metadata, budget);
        else if (type == chunkType("iCCP"))
            result = readProfile(body, *metadata, budget);
        if (result != noErr)
            return result;
    }
    return codecBadDataErr;
}

OSErr PngDecoder::Context::readText(uint32_t type, std::span<const uint8_t> body,
                                    Metadata& metadata, std::size_t& budget)
{
    // The keyword ends at the first zero: a tEXt body "Title\0Hello" gives keyword Title and text
    // Hello.
    const auto nul = std::find(body.begin(), body.end(), uint8_t(0));
    if (nul == body.end())
        return noErr; // a malformed text chunk is skipped, as libpng does
    const std::string keyword(body.begin(), nul);
    const TextKey* key = textKeyForPngKeyword(keyword);
    std::span<const uint8_t> rest = body.subspan(std::size_t(nul - body.begin()) + 1);
    bool compressed = type == chunkType("zTXt");
    bool utf8 = false;
    // zTXt's method byte follows the keyword. iTXt has a compression flag and a method byte, then
    // a language tag and a translated keyword, each ended by zero, before the text.
    if (type == chunkType("zTXt")) {
        if (rest.empty())
            return noErr;
        rest = rest.subspan(1); // compression method
    } else if (type == chunkType("iTXt")) {
        if (rest.size() < 2)
            return noErr;
        compressed = rest[0] != 0;
        utf8 = true;
        rest = rest.subspan(2);
        for (int field = 0; field < 2; ++field) { // language tag, translated keyword
            const auto end = std::find(rest.begin(), rest.end(), uint8_t(0));
            if (end == rest.end())
                return noErr;
            rest = rest.subspan(std::size_t(end - rest.begin()) + 1);
        }
    }
    // An unknown keyword is dropped only after the layout is parsed; a malformed chunk and an
    // unknown one both give noErr.
    if (!key)
        return noErr;
    std::vector<uint8_t> inflated;
    if (compressed) {
        // Bounded by the remaining budget, so a small stream that would inflate past it ends the
        // metadata read with codecSizeErr.
        const InflateResult inflatedResult = inflateBounded(rest, budget, inflated);
        if (inflatedResult == InflateResult::TooLarge)
            return codecSizeErr;
        if (inflatedResult == InflateResult::Malformed)
            return noErr; // a damaged text chunk is skipped, as libpng does
        rest = inflated;
    }
    if (rest.size() > budget)
        return codecSizeErr;
    // A budget of 1000 and a 300-byte text leave 700 for later chunks.
    budget -= rest.size();
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    // tEXt and zTXt text is Latin-1 and is converted; iTXt text is already UTF-8.
    metadata.texts.push_back({key->userDataType, utf8 ? std::string(text) : latin1ToUtf8(text)});
    return noErr;
}

// A profile that does not inflate, inflates beyond kMaxProfileBytes, or is no profile (too
// short for its header, or of another length than the header gives) is left out, as libpng
// leaves it out; the image and its texts still read.
OSErr PngDecoder::Context::readProfile(std::span<const uint8_t> body, Metadata& metadata,
                                       std::size_t& budget)
{
    const auto nul = std::find(body.begin(), body.end(), uint8_t(0));
    // The name, its zero and the method byte come first: an 11-byte name puts the zero at 11 and
    // the stream at 13.
    const std::size_t offset = std::size_t(nul - body.begin()) + 2; // name, zero, method
    if (nul == body.end() || offset > body.size())
        return noErr;
    std::vector<uint8_t> profile;
    if (inflateBounded(body.subspan(offset), kMaxProfileBytes, profile) != InflateResult::Ok ||
        profile.size() < kProfileHeaderBytes || getU32BE(profile.data()) != profile.size())
        return noErr;
    if (profile.size() > budget)
        return codecSizeErr;
    budget -= profile.size();
    // A later iCCP chunk replaces an earlier one.
    metadata.iccProfile = std::move(profile);
    return noErr;
}

Result<ImageInfo> PngDecoder::info(uint32_t index)
{
    Context& c = *m_context;
    // PNG holds one image, so only index 0 exists.
    if (index != 0)
        return Result<ImageInfo>::failure(paramErr);
    if (const OSErr error = c.readHeader(); error != noErr)
        return Result<ImageInfo>::failure(error);
    ImageInfo info;
    info.width = int(c.header.width);
    info.height = int(c.header.height);
    info.depth = descriptionDepth(c.header);
    // True exactly at depth 32: every colour type with alpha, and any image with tRNS.
    info.hasAlpha = info.depth == 32;
    info.hRes = c.header.hRes;
    info.vRes = c.header.vRes;
    info.codecName = "PNG";
    info.codecType = fourCC("png ");
    return info;
}

OSErr PngDecoder::readMetadata(Metadata& out)
{
    Context& c = *m_context;
    if (const OSErr error = c.readHeader(); error != noErr)
        return error;
    return c.walkChunks(&out);
}

OSErr PngDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    if (index != 0)
        return paramErr;
    if (const OSErr error = c.readHeader(); error != noErr)
        return error;
    if (!out.allocate(int(c.header.width), int(c.header.height)))
        return memFullErr;
    // The common file reads in one pass; whatever that declines, libpng reads row by row.
    const std::optional<OSErr> fast = PngFastReader::read(c.data, c.limits, out, progress);
    // nullopt means the fast reader declined the file; any OSErr it returns, a progress stop
    // included, is final.
    const OSErr result = fast ? *fast : PngLibpngReader::read(c.data, c.limits, out, progress);
    // A stop asked for by the progress procedure is no fault of the data: it is not kept.
    return result == codecBadDataErr ? c.fail(result) : result;
}

} // namespace qtime
