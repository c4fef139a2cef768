/*
 * Draws pictures into the GWorld of a Graphics' own picture. DrawPicture clips the placement to
 * the surface. It then blends a GWorld-backed picture's pixels straight onto the surface.
 * Otherwise it first renders the covered part to a temporary GWorld and blends that. Blending is
 * per pixel with sourceOver through GWorldPixels views.
 */
#include "Graphics.h"

#include "ClassTable.h"
#include "Exceptions.h"
#include "GWorldPixels.h"
#include "Picture.h"

#include <Carbon/QuickDraw.h>

#include <algorithm>
#include <memory>

namespace fw
{

namespace
{

struct WorldDisposer {
    // Lets the temporary copy in DrawPicture be disposed on every return.
    void operator()(GrafPort* world) const { DisposeGWorld(world); }
};
using OwnedWorld = std::unique_ptr<GrafPort, WorldDisposer>;

// Source over destination for unpremultiplied ARGB.
uint32_t sourceOver(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24;
    // A fully opaque source replaces the destination and a transparent one keeps it, so only
    // partial alpha reaches the division, where outAlpha is never 0.
    if (sa == 0xFF)
        return s;
    if (sa == 0)
        return d;
    const uint32_t da = d >> 24;
    // For example, sa 128 and da 255 give 128*255 + 255*127 = 65025, which is 255 squared, so the
    // result is opaque.
    const uint32_t outAlpha = sa * 255 + da * (255 - sa); // scaled by 255
    auto channel = [&](int shift) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        // Adding outAlpha / 2 rounds to nearest. For sc 255 and dc 0 with the example above, the
        // result is (8323200 + 32512) / 65025 = 128.
        return (sc * sa * 255 + dc * da * (255 - sa) + outAlpha / 2) / outAlpha;
    };
    // Adding 127 rounds the alpha too: (65025 + 127) / 255 gives 255.
    return ((outAlpha + 127) / 255) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// The surface's pixels that a picture placed at (x, y) covers.
struct Area {
    int left;
    int top;
    int right;
    int bottom;
    bool isEmpty() const { return right <= left || bottom <= top; }
};

Area coveredArea(const GWorldPixels& surface, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The sums are done in 64 bits so x + width cannot overflow. For a 100x50 surface and a 40x30
    // picture at (-10, 40), the area is left 0, top 40, right 30, bottom 50.
    return {int(std::max<int64_t>(0, x)), int(std::max<int64_t>(0, y)),
            int(std::min<int64_t>(surface.width(), int64_t(x) + width)),
            int(std::min<int64_t>(surface.height(), int64_t(y) + height))};
}

// Blends `source`, whose pixel (0, 0) lands on the surface at (originX, originY), over `area`.
void blend(const GWorldPixels& source, int64_t originX, int64_t originY, GWorldPixels& surface,
           const Area& area)
{
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // Because area lies inside the placement, x - originX and y - originY stay inside the
            // source.
            const uint32_t s = source.pixel(int(x - originX), int(y - originY));
            surface.setPixel(x, y, sourceOver(s, surface.pixel(x, y)));
        }
    }
}

} // namespace

Graphics::Graphics(const ClassInfo& cls) : Object(cls) {}

Object* Graphics::createForClass(const ClassInfo& cls)
{
    return new Graphics(cls);
}

Ref<Graphics> Graphics::forPicture(Ref<Picture> picture)
{
    if (!picture || !picture->gworld())
        return nullptr;
    auto graphics = Ref<Graphics>(new Graphics(ClassTable::instance().require("Graphics")));
    graphics->m_picture = std::move(picture);
    return graphics;
}

int32_t Graphics::Width() const
{
    return m_picture ? m_picture->Width() : 0;
}

int32_t Graphics::Height() const
{
    return m_picture ? m_picture->Height() : 0;
}

GWorldPtr Graphics::port() const
{
    return m_picture ? m_picture->gworld() : nullptr;
}

void Graphics::select() const
{
    // Without a port the current port is left unchanged.
    if (GWorldPtr world = port())
        SetGWorld(world, nullptr);
}

void Graphics::DrawPicture(const Ref<Picture>& picture, int32_t x, int32_t y)
{
    if (!picture)
        throw NilObjectException("DrawPicture was given a nil picture.");
    if (!port())
        throw NilObjectException("This Graphics has no picture to draw into.");
    GWorldPixels surface(port());
    const Area area = coveredArea(surface, x, y, picture->Width(), picture->Height());
    if (area.isEmpty())
        return;
    // Drawing a picture into itself would read pixels that this same loop has already overwritten,
    // so that case also goes through a copy.
    if (picture->gworld() && picture.get() != m_picture.get()) {
        blend(GWorldPixels(picture->gworld()), x, y, surface, area);
        return;
    }
    // A PICT is drawn into pixels first, only where it shows; a picture drawn into itself is
    // read from a copy.
    const Rect part{short(area.top - int64_t(y)), short(area.left - int64_t(x)),
                    short(area.bottom - int64_t(y)), short(area.right - int64_t(x))};
    OwnedWorld copy(picture->renderToNewGWorld(part));
    // The area is not empty here, so the part is not either, and a null copy means rendering
    // failed.
    if (!copy)
        throw RuntimeException("OutOfMemoryException", "No memory to draw the picture.");
    blend(GWorldPixels(copy.get()), area.left, area.top, surface, area);
}

} // namespace fw
