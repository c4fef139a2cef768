/*
 * Encodes an image as a PICT by having QuickDraw record one CopyBits of it into an open picture.
 * record does the recording and returns a PicHandle. encode copies the handle's bytes after an
 * optional zeroed 512-byte file header and then kills the picture. maxEncodedSize gives a bound
 * for the size of that output.
 */
#include "PictEncoder.h"

#include "QuickDrawSupport.h"

#include "Carbon/MacMemory.h"
#include "Carbon/QuickDraw.h"
#include "QuickTime/ImageCompression.h"

#include <memory>

namespace qtime {

namespace {

// Lets unique_ptr dispose of the port on every return from record. A null port is never passed to
// it.
struct WorldDisposer {
    void operator()(GrafPort* world) const { DisposeGWorld(world); }
};
using World = std::unique_ptr<GrafPort, WorldDisposer>;

} // namespace

// The picture is recorded in a 1 x 1 port: QuickDraw stores the whole source rectangle of a
// CopyBits and draws only what the port holds.
OSErr PictEncoder::record(const PixelView& image, Fixed hRes, Fixed vRes, PicHandle& picture)
{
    picture = nullptr;
    // QuickDraw rectangles hold shorts, hence the 32767 limit.
    if (image.empty() || image.width > 32767 || image.height > 32767)
        return paramErr;
    const Rect frame = {0, 0, short(image.height), short(image.width)};
    const Rect one = {0, 0, 1, 1};
    BorrowedWorld source;
    GWorldPtr portPtr = nullptr;
    // source presents the image's pixels as a bitmap for CopyBits.
    OSErr error = source.open(image);
    if (error == noErr)
        error = NewGWorld(&portPtr, 32, &one, nullptr, nullptr, 0);
    World port(portPtr);
    if (error != noErr)
        return error;
    SavedGWorld saved;
    SetGWorld(port.get(), nullptr);
    // Version -2 asks for the extended header, which stores hRes and vRes.
    OpenCPicParams params = {frame, hRes, vRes, -2, 0, 0};
    picture = OpenCPicture(&params);
    if (!picture)
        return QDError() == noErr ? OSErr(memFullErr) : QDError();
    CopyBits(source.bits(),
             reinterpret_cast<const BitMap*>(*GetGWorldPixMap(port.get())), &frame, &frame, srcCopy, nullptr);
    // The CopyBits error is taken before ClosePicture, which always runs so the recording ends
    // before the picture is killed.
    error = QDError();
    ClosePicture();
    if (error == noErr)
        error = QDError();
    if (error != noErr) {
        KillPicture(picture);
        picture = nullptr;
    }
    return error;
}

uint64_t PictEncoder::maxEncodedSize(int width, int height, const EncodeOptions&) const
{
    // Per strip of at most 4095 pixels: the opcode's fields; per row: a count and PackBits'
    // worst case over four planes.
    const uint64_t strips = uint64_t(width) / 4095 + 1;
    const uint64_t planeRow = uint64_t(width) * 4;
    // For width 100 there is 1 strip and a plane row of 400 bytes, so each row costs 2 + 400 + 3 +
    // 8 bytes on top of 704 fixed bytes.
    return 512 + 128 + strips * 64 + uint64_t(height) * strips * 2 + uint64_t(height) * (planeRow + planeRow / 128 + 8);
}

OSErr PictEncoder::encode(const PixelView& image, const EncodeOptions& options,
                          std::vector<uint8_t>& out, ProgressSink* progress)
{
    PicHandle picture = nullptr;
    const OSErr error = record(image, options.hRes, options.vRes, picture);
    if (error != noErr)
        return error == memFullErr ? error : OSErr(paramErr);
    const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
    const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
    if (m_fileHeader)
        out.insert(out.end(), 512, 0);
    out.insert(out.end(), bytes, bytes + size);
    KillPicture(picture);
    return ProgressMeter(progress, 1).advance(1);
}

} // namespace qtime
