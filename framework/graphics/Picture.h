#pragma once

#include "Graphics.h"
#include "Object.h"
#include "PluginSDK.h"
#include "Ref.h"

#include <MacTypes.h>

#include <QImage>

#include <cstdint>

// QuickDraw's port (GWorldPtr is OpaqueGrafPtr*). This header leaves QuickDraw.h out, so that
// code using namespace fw never meets QuickDraw's own struct Picture.
struct OpaqueGrafPtr;

namespace fw
{

class ClassInfo;

// The framework's Picture (class "Picture"): pixels in a 32-bit GWorld, or a QuickDraw picture
// (PICT) that is drawn when it is used. The picture owns what backs it and disposes of it when
// it goes. Main thread.
class Picture : public Object
{
public:
    static constexpr int32_t kMaxSide = 32767;

    // A new 32-bit picture, every pixel transparent (0x00000000). Depth 32 only: any other
    // depth, or a side outside 1 to kMaxSide, or no memory, gives nil.
    static Ref<Picture> create(int32_t width, int32_t height, int32_t depth);
    // A picture backed by the GWorld. takeOver: the picture disposes of it (also when nil is
    // returned); otherwise the pixels are copied. A 16-bit world is copied into 32 bits. Nil
    // for something that is no GWorld.
    static Ref<Picture> fromGWorld(OpaqueGrafPtr* world, bool takeOver);
    // A picture backed by the PICT in the handle (a PicHandle). takeOver: the picture disposes
    // of it (also when nil is returned); otherwise it is copied. Nil when the handle holds no
    // picture header with a non-empty frame; the opcodes are read when the picture is drawn.
    static Ref<Picture> fromPicHandle(Handle picture, bool takeOver);
    // A 32-bit picture of the image; nil for a null image or one too large.
    static Ref<Picture> fromImage(const QImage& image);
    // The class table's factory: a picture with nothing behind it (Width 0).
    static Object* createForClass(const ClassInfo& cls);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // 32 for pixels, 0 for a PICT, whose depth is chosen when it is drawn.
    int32_t Depth() const { return m_world ? 32 : 0; }
    // A drawing surface over the pixels; nil for a PICT or an empty picture.
    Ref<fw::Graphics> Graphics();

    // The picture as an ARGB32 image (a PICT drawn at its frame size onto transparency).
    QImage toImage() const;

    OpaqueGrafPtr* gworld() const { return m_world; }
    Handle picHandle() const { return m_picture; }
    // A new 32-bit GWorld holding `part` of the picture (in its coordinates, (0, 0) at the top
    // left): its pixels, or the PICT drawn onto transparency. Pixel (0, 0) of the world's pixel
    // map is the part's top-left. The caller disposes of it. Null for an empty part or picture,
    // or when memory runs out.
    OpaqueGrafPtr* renderToNewGWorld(const Rect& part) const;

    // What lockPictureDescription reports: pictureType and pictureData of the backing (all
    // zero for an empty picture). Each lock is paired with one unlock.
    PictureDescription lockDescription();
    void unlockDescription();
    int32_t lockCount() const { return m_locks; }

protected:
    explicit Picture(const ClassInfo& cls);
    ~Picture() override;

private:
    static Ref<Picture> make();
    void adoptGWorld(OpaqueGrafPtr* world);
    void adoptPicHandle(Handle picture, const Rect& frame);

    OpaqueGrafPtr* m_world = nullptr;
    Handle m_picture = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_locks = 0;
};

// The framework's NewPicture(width, height, depth): Picture::create.
Ref<Picture> NewPicture(int32_t width, int32_t height, int32_t depth);

} // namespace fw
