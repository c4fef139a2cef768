/*
 * Decodes PICT version 2 pictures. The constructor skips a 512-byte file header unless the version
 * opcodes sit at offset 0. Context::readHeader parses the frame and resolution once and caches
 * them as ImageInfo, which info and decode share. decode allocates the image and has QuickDraw
 * play the picture into an offscreen GWorld, whose rows are then copied out. Once the Context's
 * error is set, readHeader returns it, so every later call fails the same way.
 */
#include "PictDecoder.h"

#include "ByteReader.h"
#include "QuickDrawSupport.h"
#include "Resolution.h"

#include "Carbon/MacMemory.h"
#include "Carbon/QuickDraw.h"
#include "QuickTime/ImageCompression.h"

#include <cstring>

namespace qtime {

namespace {

constexpr std::size_t kFileHeader = 512;

// Needs 16 bytes past offset: picSize (2), picFrame (8), then the three opcode words at 10, 12 and
// 14.
bool versionTwoAt(std::span<const uint8_t> data, std::size_t offset)
{
    // picSize, picFrame, then the version opcode 0x0011 0x02FF and the header opcode 0x0C00.
    return data.size() >= offset + 16 && getU16BE(&data[offset + 10]) == 0x0011 &&
           getU16BE(&data[offset + 12]) == 0x02FF && getU16BE(&data[offset + 14]) == 0x0C00;
}

} // namespace

struct PictDecoder::Context : DecoderState {
    using DecoderState::DecoderState; // data: the picture, after any file header
    ImageInfo header;
    bool headerRead = false;
    OSErr readHeader();
    OSErr play(PixelImage& out);
};

// The min clamps the offset, so data shorter than 512 bytes that lacks a header at 0 becomes an
// empty span, which readHeader rejects.
PictDecoder::PictDecoder(std::span<const uint8_t> data, const DecodeLimits& limits)
    : m_context(std::make_unique<Context>(data.subspan(std::min(pictureOffset(data), data.size())), limits))
{
}

PictDecoder::~PictDecoder() = default;

std::size_t PictDecoder::pictureOffset(std::span<const uint8_t> data)
{
    // Any data without the version-two opcodes at 0 is taken to have a file header, even if there
    // is none at 512 either.
    return versionTwoAt(data, 0) ? 0 : kFileHeader;
}

bool PictDecoder::sniff(std::span<const uint8_t> data)
{
    return versionTwoAt(data, 0) || versionTwoAt(data, kFileHeader);
}

OSErr PictDecoder::Context::readHeader()
{
    if (headerRead || error != noErr)
        return error;
    if (!versionTwoAt(data, 0))
        return fail(codecBadDataErr);
    ByteReader in(data);
    uint16_t top = 0, left = 0, bottom = 0, right = 0, version = 0;
    uint32_t hRes = 0, vRes = 0;
    // Skips picSize. The four frame fields follow, then 6 bytes of opcodes lead to the header
    // version at 16, 2 reserved bytes, and the resolutions at 20 and 24.
    in.skip(2);
    in.readU16BE(top);
    in.readU16BE(left);
    in.readU16BE(bottom);
    in.readU16BE(right);
    in.skip(6);
    in.readU16BE(version);
    in.skip(2);
    in.readU32BE(hRes);
    in.readU32BE(vRes);
    // Frame coordinates are signed: left -10 and right 90 give width 100.
    const int width = int(int16_t(right)) - int(int16_t(left));
    const int height = int(int16_t(bottom)) - int(int16_t(top));
    if (in.failed() || width <= 0 || height <= 0)
        return fail(codecBadDataErr);
    if (const OSErr tooLarge = checkSize(uint64_t(width), uint64_t(height)); tooLarge != noErr)
        return fail(tooLarge);
    header.width = width;
    header.height = height;
    header.depth = 32;
    header.hasAlpha = true;
    // Only the extended header (version -2) gives a resolution.
    const bool extended = version == 0xFFFE;
    header.hRes = extended ? checkedResolution(Fixed(hRes)) : Fixed(72 << 16);
    header.vRes = extended ? checkedResolution(Fixed(vRes)) : Fixed(72 << 16);
    header.codecName = "Apple Picture";
    header.codecType = fourCC("PICT");
    headerRead = true;
    return noErr;
}

Result<ImageInfo> PictDecoder::info(uint32_t index)
{
    if (index != 0)
        return Result<ImageInfo>::failure(paramErr);
    if (const OSErr error = m_context->readHeader(); error != noErr)
        return Result<ImageInfo>::failure(error);
    return m_context->header;
}

// QuickDraw plays the picture; its reader bounds every read and the work a picture can ask for.
OSErr PictDecoder::Context::play(PixelImage& out)
{
    Handle bytes = nullptr;
    // DrawPicture needs a PicHandle, so the bytes are copied into a new handle.
    if (PtrToHand(data.data(), &bytes, long(data.size())) != noErr)
        return memFullErr;
    // The destination is the frame's size at the origin.
    const Rect bounds = {0, 0, short(header.height), short(header.width)};
    GWorldPtr world = nullptr;
    OSErr result = NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    if (result == noErr) {
        SavedGWorld saved;
        SetGWorld(world, nullptr);
        DrawPicture(reinterpret_cast<PicHandle>(bytes), &bounds);
        result = QDError();
        PixMapHandle pixels = GetGWorldPixMap(world);
        // The GWorld's row stride may differ from out's, so rows are copied one at a time,
        // stopping at the first error.
        const long rowBytes = GetPixRowBytes(pixels);
        const uint8_t* base = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pixels));
        for (int y = 0; result == noErr && y < out.height(); ++y)
            std::memcpy(out.row(y), base + std::size_t(y) * std::size_t(rowBytes), out.rowBytes());
    }
    if (world)
        DisposeGWorld(world);
    DisposeHandle(bytes);
    // QuickDraw's out-of-memory errors are kept apart: memFullErr stays, and playback memory
    // becomes codecSizeErr. Every other QuickDraw error counts as bad data.
    if (result == memFullErr || result == noMemForPictPlaybackErr)
        return result == memFullErr ? OSErr(memFullErr) : OSErr(codecSizeErr);
    return result == noErr ? OSErr(noErr) : OSErr(codecBadDataErr);
}

OSErr PictDecoder::decode(uint32_t index, PixelImage& out, ProgressSink* progress)
{
    Context& c = *m_context;
    if (index != 0)
        return paramErr;
    if (const OSErr error = c.readHeader(); error != noErr)
        return error;
    if (!out.allocate(c.header.width, c.header.height))
        return memFullErr;
    OSErr result = c.play(out);
    if (result == noErr)
        result = ProgressMeter(progress, 1).advance(1);
    if (result != noErr)
        out.reset();
    // Only bad-data and size errors go through fail. Memory errors and progress stops are returned
    // without it.
    return result == codecBadDataErr || result == codecSizeErr ? c.fail(result) : result;
}

} // namespace qtime
