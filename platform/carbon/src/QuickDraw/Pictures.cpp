// Picture recording, playback and disposal: the C entry points.
#include "PictError.h"
#include "PictPlayer.h"
#include "PictReader.h"
#include "PortRegistry.h"
#include "RectOps.h"
#include "ThreadState.h"

#include "Carbon/MacMemory.h"
#include "Carbon/QuickDraw.h"

#include <span>

using namespace qd;

namespace
{

// The bytes of a live picture handle; false for anything the Memory Manager does not know.
bool pictureBytes(PicHandle picture, std::span<const uint8_t>& out)
{
    if (!picture)
        return false;
    // The size query doubles as the liveness test: MemError tells a handle the Memory Manager does
    // not know, and a handle with a size but no block behind it is refused rather than read.
    const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
    if (MemError() != noErr || (size > 0 && !*picture))
        return false;
    // A zero-size handle still counts as live and yields an empty span, so the reader, not this
    // check, judges its contents.
    out = size > 0
              ? std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(*picture), size_t(size))
              : std::span<const uint8_t>();
    return true;
}

PicHandle openPicture(const OpenCPicParams* header)
{
    Port* port = requireCurrentPort();
    if (!port)
        return nullptr;
    // A port records one picture at a time, so a second open while recording is a parameter error.
    if (!header || isEmptyRect(header->srcRect) || port->isRecording()) {
        setError(paramErr);
        return nullptr;
    }
    // The handle holds a complete picture from the start: empty, then what was recorded.
    Handle handle = NewHandle(0);
    std::unique_ptr<PictWriter> writer;
    // The writer does not own the new handle, so it is disposed here on failure; every failure is
    // reported as memFullErr.
    if (!handle ||
        PictWriter::create(handle, header->srcRect, header->hRes, header->vRes, writer) != noErr) {
        if (handle)
            DisposeHandle(handle);
        setError(memFullErr);
        return nullptr;
    }
    const auto picture = reinterpret_cast<PicHandle>(handle);
    // The registry entry lets KillPicture find the recording port from the handle alone.
    port->startRecording(picture, std::move(writer));
    PortRegistry::instance().setRecording(picture, port);
    return picture;
}

void drawPicture(PicHandle picture, const Rect* dstRect)
{
    Port* port = requireCurrentPort();
    if (!port)
        return;
    std::span<const uint8_t> bytes;
    if (!dstRect || isEmptyRect(*dstRect) || !pictureBytes(picture, bytes)) {
        setError(paramErr);
        return;
    }
    PictReader reader(bytes);
    PictError error = reader.readHeader();
    // The surface is taken before playback so the same pixels can be recorded afterwards.
    Surface surface = port->surface();
    if (error == PictError::None) {
        PictPlayer player(surface, reader.frame(), *dstRect);
        error = reader.play(player);
    }
    // A port that records keeps what the picture left on its pixels.
    const Rect area = intersectRects(*dstRect, port->bounds());
    if (port->isRecording() && !isEmptyRect(area))
        port->writer()->directBits(surface, area, area, srcCopy, nullptr);
    setError(pictErrorCode(error));
}

} // namespace

extern "C" {

PicHandle OpenCPicture(const OpenCPicParams* newHeader)
{
    return guarded<PicHandle>(nullptr, [&] { return openPicture(newHeader); });
}

void ClosePicture(void)
{
    guarded([] {
        Port* port = requireCurrentPort();
        // Closing on a port that is not recording reports paramErr.
        if (port)
            setError(port->isRecording() ? port->finishRecording() : OSErr(paramErr));
    });
}

void DrawPicture(PicHandle myPicture, const Rect* dstRect)
{
    guarded([&] { drawPicture(myPicture, dstRect); });
}

void KillPicture(PicHandle myPicture)
{
    guarded([&] {
        if (!myPicture) {
            setError(paramErr);
            return;
        }
        // Recording stops before the handle is disposed, so the port never writes into a freed
        // block.
        if (Port* port = PortRegistry::instance().recordingPort(myPicture))
            port->abandonRecording();
        DisposeHandle(reinterpret_cast<Handle>(myPicture));
        setError(MemError() == noErr ? noErr : paramErr);
    });
}

Rect* QDGetPictureBounds(PicHandle picH, Rect* outRect)
{
    std::span<const uint8_t> bytes;
    if (!outRect || !pictureBytes(picH, bytes)) {
        setError(paramErr);
        return nullptr;
    }
    SpanReader in(bytes);
    Rect frame{};
    // The first two bytes are picSize and the next eight the frame as top, left, bottom, right, as
    // PictWriter::header lays them out.
    if (!in.skip(2) || !in.readRect(frame)) {
        setError(pictureDataErr);
        return nullptr;
    }
    *outRect = frame;
    setError(noErr);
    return outRect;
}

} // extern "C"
