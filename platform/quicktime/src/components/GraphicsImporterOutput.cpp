// GraphicsImporter, continued: drawing and everything made from a drawing (pictures, files,
// pixels for an exporter).
#include "GraphicsImporter.h"

#include "IcmProgress.h"
#include "PictEncoder.h"
#include "QtifEncoder.h"
#include "QuickDrawSupport.h"

#include <Carbon/MacMemory.h>

#include <cstring>

namespace qtime {

namespace {

// Deleter for OwnedWorld: each GWorld made by newWorld is disposed on every return path of the
// drawing methods, including early error returns.
struct WorldDisposer {
    void operator()(GrafPort* world) const { DisposeGWorld(world); }
};
using OwnedWorld = std::unique_ptr<GrafPort, WorldDisposer>;

// A 32-bit GWorld whose local coordinates are `bounds`, every pixel transparent.
OSErr newWorld(const Rect& bounds, OwnedWorld& out)
{
    // The world is 32-bit with default device and flags 0.
    GWorldPtr world = nullptr;
    const OSErr error = NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    // `out` is reset even when NewGWorld fails, so it owns whatever was returned and never keeps
    // an older world.
    out.reset(world);
    return error;
}

} // namespace

// Collects the current state into one request for drawImage. Without a source rect, the whole
// natural image is used. Quality at or above codecHighQuality turns on bilinear sampling, so
// codecNormalQuality samples the nearest pixel.
DrawRequest GraphicsImporter::drawRequest()
{
    DrawRequest request;
    request.image = m_pixels.view();
    request.sourceRect = m_sourceRect.value_or(natural());
    request.matrix = m_matrix;
    // The mode starts at ditherCopy and is then replaced by whatever graphicsMode reports.
    long mode = ditherCopy;
    graphicsMode(&mode, &request.opColor);
    request.mode = mode;
    request.smooth = m_quality >= codecHighQuality;
    request.opaque = m_pixelsOpaque;
    return request;
}

OSErr GraphicsImporter::draw()
{
    // With no GWorld set by the caller, the draw goes to the current QuickDraw port; if there is
    // none either, the draw fails with paramErr.
    CGrafPtr port = m_port;
    if (!port) {
        GDHandle unused = nullptr;
        GetGWorld(&port, &unused);
    }
    if (!port)
        return paramErr;
    // Progress is opened before decoding, so decoding and drawing report through the same sink.
    IcmProgress progress(m_progress);
    progress.open();
    OSErr result = ensurePixels(progress.sink());
    if (result == noErr)
        result = drawImage(drawRequest(), port, progress.sink());
    if (result == noErr)
        progress.report(1.0); // done: there is nothing left that an answer could stop
    return result;
}

bool GraphicsImporter::drawsUnchanged()
{
    // True only with an identity matrix and a source rect equal to the whole image. memcmp
    // compares all four Rect fields at once.
    if (ensureInfo() != noErr)
        return false;
    MatrixRecord identity;
    SetIdentityMatrix(&identity);
    const Rect whole = natural();
    const Rect source = m_sourceRect.value_or(whole);
    return EqualMatrix(&identity, &m_matrix) && std::memcmp(&source, &whole, sizeof whole) == 0;
}

OSErr GraphicsImporter::exportPixels(PixelImage& scratch, PixelView& out, ProgressSink* progress)
{
    if (const OSErr error = ensurePixels(progress); error != noErr)
        return error;
    // On the unchanged path, `out` views m_pixels directly, so it stays valid only until the
    // pixels are decoded again.
    if (drawsUnchanged()) {
        out = m_pixels.view();
        return noErr;
    }
    // Otherwise the image is drawn onto a transparent world covering the bounds, then copied into
    // `scratch`, because the world is disposed when this method returns.
    Rect bounds{};
    boundsRect(&bounds);
    OwnedWorld world;
    if (const OSErr error = newWorld(bounds, world); error != noErr)
        return error;
    if (const OSErr error = drawImage(drawRequest(), world.get(), progress); error != noErr)
        return error;
    PixMapHandle pixels = GetGWorldPixMap(world.get());
    const long rowBytes = GetPixRowBytes(pixels);
    const auto* base = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pixels));
    if (!scratch.allocate(bounds.right - bounds.left, bounds.bottom - bounds.top))
        return memFullErr;
    // Each row copies scratch.rowBytes(), since the GWorld's own row stride is read separately and
    // can be wider.
    for (int y = 0; y < scratch.height(); ++y)
        std::memcpy(scratch.row(y), base + std::size_t(y) * std::size_t(rowBytes), scratch.rowBytes());
    out = scratch.view();
    return noErr;
}

// The picture is recorded while the image is drawn into a GWorld of its bounds. A drawing that
// is one CopyBits is recorded in a 1 x 1 port instead: QuickDraw records the whole copy and
// draws only what the port holds, so the pixels are not copied for nothing.
OSErr GraphicsImporter::asPicture(PicHandle* picture)
{
    if (!picture)
        return paramErr;
    *picture = nullptr;
    IcmProgress progress(m_progress);
    progress.open();
    if (const OSErr error = ensurePixels(progress.sink()); error != noErr)
        return error;
    Rect bounds{};
    boundsRect(&bounds);
    const DrawRequest request = drawRequest();
    // A one-pixel rect at the bounds' top-left corner, used for the plain-copy case described
    // above.
    const Rect one = {bounds.top, bounds.left, short(bounds.top + 1), short(bounds.left + 1)};
    OwnedWorld world;
    if (const OSErr error = newWorld(drawsAsPlainCopy(request) ? one : bounds, world); error != noErr)
        return error;
    SavedGWorld saved;
    SetGWorld(world.get(), nullptr);
    OpenCPicParams params = {bounds, m_info->hRes, m_info->vRes, -2, 0, 0};
    PicHandle recorded = OpenCPicture(&params);
    if (!recorded)
        return QDError() != noErr ? QDError() : OSErr(memFullErr);
    const OSErr drawn = drawImage(request, world.get(), progress.sink());
    // Recording is closed even when drawing failed, so the port stops recording before the picture
    // is killed.
    ClosePicture();
    const OSErr closed = QDError();
    if (drawn != noErr || closed != noErr) {
        KillPicture(recorded);
        return drawn != noErr ? drawn : closed;
    }
    *picture = recorded;
    return noErr;
}

OSErr GraphicsImporter::saveAsPicture(const FSSpec* file)
{
    if (!file)
        return paramErr;
    PicHandle picture = nullptr;
    if (const OSErr error = asPicture(&picture); error != noErr)
        return error;
    const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
    // The 512 zero bytes form the PICT file header that precedes the picture data on disk.
    std::vector<uint8_t> bytes(512, 0);
    const auto* data = reinterpret_cast<const uint8_t*>(*picture);
    bytes.insert(bytes.end(), data, data + size);
    KillPicture(picture);
    return writeWholeFile(file->path, bytes);
}

// Data that a codec reads as it is stored is wrapped without recompression; anything else is
// drawn and compressed as PNG.
OSErr GraphicsImporter::saveAsQuickTimeImageFile(const FSSpec* file)
{
    if (!file)
        return paramErr;
    if (const OSErr error = ensureInfo(); error != noErr)
        return error;
    Metadata found;
    m_decoder->readMetadata(found);
    unsigned long count = 1;
    imageCount(&count);
    std::vector<uint8_t> bytes;
    // Three cases: QuickTime Image data is copied unchanged; a single image that a codec can read
    // is wrapped; anything else is drawn and encoded. A multi-image source with a codec therefore
    // takes the third path.
    if (format().fileType == kQTFileTypeQuickTimeImage) {
        bytes.assign(m_source.bytes().begin(), m_source.bytes().end());
    } else if (format().codecType != 0 && count == 1) {
        QtifEncoder::wrap(format().codecType, m_info->width, m_info->height, m_info->depth, m_info->hRes,
                          m_info->vRes, m_source.bytes(), found.iccProfile, bytes);
    } else {
        IcmProgress progress(m_progress);
        progress.open();
        PixelImage scratch;
        PixelView pixels;
        if (const OSErr error = exportPixels(scratch, pixels, progress.sink()); error != noErr)
            return error;
        EncodeOptions options;
        options.hRes = m_info->hRes;
        options.vRes = m_info->vRes;
        options.metadata.iccProfile = found.iccProfile;
        if (const OSErr error = QtifEncoder().encode(pixels, options, bytes, progress.sink()); error != noErr)
            return error;
    }
    return writeWholeFile(file->path, bytes);
}

} // namespace qtime
