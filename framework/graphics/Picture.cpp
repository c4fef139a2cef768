/*
 * A Picture holds either a 32-bit GWorld in m_world or a PICT handle in m_picture, with its size.
 * The destructor disposes whichever is held. The factories adopt what they are given or copy it,
 * depending on takeOver. Images and partial renders go through renderToNewGWorld, which either
 * copies from the GWorld or draws the PICT into a new one. lockDescription exposes the backing
 * store and counts open locks.
 */
#include "Picture.h"

#include "ClassTable.h"
#include "GWorldPixels.h"
#include "Graphics.h"
#include "PictureServices.h"

#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

namespace fw
{

namespace
{

GWorldPtr newWorld(int32_t width, int32_t height)
{
    // A QuickDraw Rect is top, left, bottom, right; create keeps both sides within kMaxSide.
    const Rect bounds{0, 0, short(height), short(width)};
    GWorldPtr world = nullptr;
    return NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) == noErr ? world : nullptr;
}

Rect wholeOf(GWorldPtr world)
{
    Rect bounds{};
    GetPortBounds(world, &bounds);
    // The same size with its origin at (0, 0), the form copyWorld expects for part.
    return {0, 0, short(bounds.bottom - bounds.top), short(bounds.right - bounds.left)};
}

// A 32-bit copy of `part` of a GWorld (counted from its top-left corner), bounds from (0, 0).
GWorldPtr copyWorld(GWorldPtr source, const Rect& part)
{
    Rect bounds{};
    GetPortBounds(source, &bounds);
    Rect from = part;
    // Moves part into the source's own coordinates. With bounds at left 20, top 10, the part {0,
    // 0, 5, 5} becomes {10, 20, 15, 25}.
    OffsetRect(&from, bounds.left, bounds.top);
    const Rect target{0, 0, short(part.bottom - part.top), short(part.right - part.left)};
    GWorldPtr copy = newWorld(target.right, target.bottom);
    if (!copy)
        return nullptr;
    // The two rects have equal size, so CopyBits copies without scaling and converts into the
    // copy's 32-bit depth.
    CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(copy), &from, &target,
             srcCopy, nullptr);
    if (QDError() != noErr) {
        DisposeGWorld(copy);
        return nullptr;
    }
    return copy;
}

void copyPixels(const GWorldPixels& from, QImage& to)
{
    for (int y = 0; y < from.height(); ++y) {
        // In Format_ARGB32 each pixel is one native 0xAARRGGBB word, the same value that pixel()
        // returns.
        auto* line = reinterpret_cast<uint32_t*>(to.scanLine(y));
        for (int x = 0; x < from.width(); ++x)
            line[x] = from.pixel(x, y);
    }
}

} // namespace

Picture::Picture(const ClassInfo& cls) : Object(cls) {}

Picture::~Picture()
{
    if (m_world)
        DisposeGWorld(m_world);
    if (m_picture)
        KillPicture(reinterpret_cast<PicHandle>(m_picture));
}

Object* Picture::createForClass(const ClassInfo& cls)
{
    return new Picture(cls);
}

Ref<Picture> Picture::make()
{
    installGraphics();
    return Ref<Picture>(new Picture(ClassTable::instance().require("Picture")));
}

// The picture now owns the world, and its destructor disposes it.
void Picture::adoptGWorld(OpaqueGrafPtr* world)
{
    Rect bounds{};
    GetPortBounds(world, &bounds);
    m_world = world;
    m_width = bounds.right - bounds.left;
    m_height = bounds.bottom - bounds.top;
}

void Picture::adoptPicHandle(Handle picture, const Rect& frame)
{
    m_picture = picture;
    m_width = frame.right - frame.left;
    m_height = frame.bottom - frame.top;
}

Ref<Picture> Picture::create(int32_t width, int32_t height, int32_t depth)
{
    // Only 32-bit pictures with both sides from 1 to kMaxSide are made.
    if (depth != 32 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    Ref<Picture> picture = make();
    GWorldPtr world = newWorld(width, height);
    // The picture made above is dropped with no world to dispose.
    if (!world)
        return nullptr;
    picture->adoptGWorld(world);
    return picture;
}

Ref<Picture> Picture::fromGWorld(OpaqueGrafPtr* world, bool takeOver)
{
    PixMapHandle pixMap = world ? GetGWorldPixMap(world) : nullptr;
    if (!pixMap)
        return nullptr;
    Ref<Picture> picture;
    try {
        picture = make();
    } catch (...) {
        // A world that was handed over is disposed before the exception goes on.
        if (takeOver)
            DisposeGWorld(world);
        throw;
    }
    GWorldPtr backing = world;
    // The world is adopted as it is only when it was handed over and is 32-bit. Otherwise a 32-bit
    // copy is made, and a handed-over original is disposed whether or not the copy worked.
    if (!takeOver || GetPixDepth(pixMap) != 32) {
        backing = copyWorld(world, wholeOf(world));
        if (takeOver)
            DisposeGWorld(world);
        if (!backing)
            return nullptr;
    }
    picture->adoptGWorld(backing);
    return picture;
}

Ref<Picture> Picture::fromPicHandle(Handle handle, bool takeOver)
{
    const auto picHandle = reinterpret_cast<PicHandle>(handle);
    Rect frame{};
    // Only a handle with non-empty bounds counts as a picture.
    const bool isPicture = handle && QDGetPictureBounds(picHandle, &frame) &&
                           frame.bottom > frame.top && frame.right > frame.left;
    Ref<Picture> picture;
    try {
        if (isPicture)
            picture = make();
    } catch (...) {
        if (takeOver)
            KillPicture(picHandle);
        throw;
    }
    if (!isPicture) {
        // A handed-over handle that is not a picture is killed.
        if (takeOver && handle)
            KillPicture(picHandle);
        return nullptr;
    }
    Handle backing = handle;
    // Without takeOver, HandToHand duplicates the handle in place, so the picture owns a copy and
    // the caller keeps the original.
    if (!takeOver && HandToHand(&backing) != noErr)
        return nullptr;
    picture->adoptPicHandle(backing, frame);
    return picture;
}

Ref<Picture> Picture::fromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // After conversion each scan line holds 0xAARRGGBB words that setPixel can store unchanged.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Ref<Picture> picture = create(argb.width(), argb.height(), 32);
    if (!picture)
        return nullptr;
    GWorldPixels pixels(picture->m_world);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, line[x]);
    }
    return picture;
}

Ref<Graphics> Picture::Graphics()
{
    // A PICT-backed picture has no pixels to draw into, so it gives nil.
    if (!m_world)
        return nullptr;
    return Graphics::forPicture(Ref<Picture>(this));
}

OpaqueGrafPtr* Picture::renderToNewGWorld(const Rect& part) const
{
    // An empty part gives null.
    if (part.bottom <= part.top || part.right <= part.left)
        return nullptr;
    if (m_world)
        return copyWorld(m_world, part);
    // The world's coordinates are the picture's, so the PICT is drawn at its frame and only
    // the part is kept.
    GWorldPtr world = nullptr;
    if (!m_picture || NewGWorld(&world, 32, &part, nullptr, nullptr, 0) != noErr)
        return nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // The caller's current port and device are restored after drawing.
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    // The PICT is drawn at its whole frame from (0, 0); the world's bounds keep only the part.
    const Rect frame{0, 0, short(m_height), short(m_width)};
    DrawPicture(reinterpret_cast<PicHandle>(m_picture), &frame);
    SetGWorld(savedPort, savedDevice);
    return world;
}

QImage Picture::toImage() const
{
    if (m_world) {
        QImage image(m_width, m_height, QImage::Format_ARGB32);
        copyPixels(GWorldPixels(m_world), image);
        return image;
    }
    // A PICT is rendered whole, and the temporary world is disposed once its pixels are copied.
    GWorldPtr world = renderToNewGWorld({0, 0, short(m_height), short(m_width)});
    if (!world)
        return QImage();
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    copyPixels(GWorldPixels(world), image);
    DisposeGWorld(world);
    return image;
}

PictureDescription Picture::lockDescription()
{
    PictureDescription description{};
    if (m_world) {
        description.pictureType = kPictureTypeGWorld;
        description.pictureData = m_world;
    } else if (m_picture) {
        description.pictureType = kPictureTypePICT;
        description.pictureData = m_picture;
    }
    // Each lock is counted; unlockDescription never takes the count below 0.
    ++m_locks;
    return description;
}

void Picture::unlockDescription()
{
    if (m_locks > 0)
        --m_locks;
}

Ref<Picture> NewPicture(int32_t width, int32_t height, int32_t depth)
{
    return Picture::create(width, height, depth);
}

} // namespace fw
