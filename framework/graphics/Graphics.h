#pragma once

#include "Object.h"
#include "Ref.h"

#include <cstdint>

struct OpaqueGrafPtr; // QuickDraw's port (GWorldPtr)

namespace fw
{

class ClassInfo;
class Picture;

// The framework's Graphics (class "Graphics"): the drawing surface of a picture's pixels. It
// keeps its picture alive. Main thread.
class Graphics : public Object
{
public:
    // The surface of a pixel picture; nil for nil or for a picture without pixels.
    static Ref<Graphics> forPicture(Ref<Picture> picture);
    // The class table's factory: a surface with nothing behind it.
    static Object* createForClass(const ClassInfo& cls);

    int32_t Width() const;
    int32_t Height() const;

    // Draws the picture with its top-left corner at (x, y), at its own size, over what is
    // there (its alpha blends it onto the surface), clipped to the surface. A nil picture, or
    // a surface with nothing behind it, raises NilObjectException.
    void DrawPicture(const Ref<Picture>& picture, int32_t x, int32_t y);

    // The surface's QuickDraw port, or null.
    OpaqueGrafPtr* port() const;
    // Makes the port the current QuickDraw port (SelectGraphics).
    void select() const;

protected:
    explicit Graphics(const ClassInfo& cls);
    ~Graphics() override = default;

private:
    Ref<Picture> m_picture;
};

} // namespace fw
