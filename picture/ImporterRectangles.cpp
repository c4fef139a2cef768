// QTGraphicsImporterKWB: rectangles, matrices and the graphics mode.
#include "ImporterMembers.h"

#include "QTGraphicsImporterMatrixKWB.h"
#include "VendorObjects.h"

#include <QuickTime/QuickTimeComponents.h>

namespace QTGraphicsImporterKWB::Rectangles {

namespace {

using GetRect = ComponentResult (*)(ComponentInstance, Rect*);
using SetRect = ComponentResult (*)(ComponentInstance, const Rect*);

// The component's Get and Set functions for one rectangle group.
struct Group {
    GetRect get;
    SetRect set;
};

// Indexed by the group number in the templates; default source rect and natural bounds are
// read-only, so their setter is null and only groups 0 to 2 instantiate set and setObject.
constexpr Group kGroups[5] = {
    {GraphicsImportGetBoundsRect, GraphicsImportSetBoundsRect},
    {GraphicsImportGetSourceRect, GraphicsImportSetSourceRect},
    {GraphicsImportGetDestRect, GraphicsImportSetDestRect},
    {GraphicsImportGetDefaultSourceRect, nullptr},
    {GraphicsImportGetNaturalBounds, nullptr},
};

int32_t edgeOf(const Rect& r, int edge)
{
    switch (edge) {
    case 0:
        return r.left;
    case 1:
        // Width and height wrap to int16: left -30000 and right 30000 give 60000, read back as
        // -5536.
        return int16_t(r.right - r.left);
    case 2:
        return int16_t(r.bottom - r.top);
    default:
        // Edge 3, Top, and any other value land here.
        return r.top;
    }
}

// Left and Top move one edge and keep the other; Width and Height move the far edge.
void changeEdge(Rect& r, int edge, int32_t value)
{
    switch (edge) {
    case 0:
        r.left = short(value);
        break;
    case 1:
        // Width 100 with left 10 puts right at 110; Left and Top alone shift one edge and so
        // resize the rect.
        r.right = short(r.left + value);
        break;
    case 2:
        r.bottom = short(r.top + value);
        break;
    default:
        r.top = short(value);
        break;
    }
}

} // namespace

// The unnamed int32_t argument is ignored.
template <int Group, int Edge> int32_t get(FrameworkObject self, int32_t)
{
    Data* d = begin(self);
    Rect r{};
    // 0 comes back both for a failure and for a real 0 edge; Lasterror tells them apart.
    if (!d || keep(d, kGroups[Group].get(componentOf(d), &r)) != noErr)
        return 0;
    return edgeOf(r, Edge);
}

template <int Group, int Edge> void set(FrameworkObject self, int32_t value)
{
    Data* d = begin(self);
    // The current rect is read first so the three other edges keep their values.
    Rect r{};
    if (!d || keep(d, kGroups[Group].get(componentOf(d), &r)) != noErr)
        return;
    changeEdge(r, Edge, value);
    // Lasterror is set to -1 between the get and the set; keep then stores the set's result.
    d->Lasterror = -1;
    keep(d, kGroups[Group].set(componentOf(d), &r));
}

template <int Group> FrameworkObject getObject(FrameworkObject self)
{
    Data* d = begin(self);
    Rect r{};
    if (!d || keep(d, kGroups[Group].get(componentOf(d), &r)) != noErr)
        return nullptr;
    return CreateIntegerRect(r);
}

template <int Group> void setObject(FrameworkObject self, FrameworkObject object)
{
    // Unlike get, this uses dataOf and checks Handle itself after setting Lasterror to -1, so an
    // unreadable rect object or no open component leaves -1.
    Data* d = dataOf(self);
    if (!d)
        return;
    d->Lasterror = -1;
    Rect r{};
    if (!GetIntegerRect(object, r) || !d->Handle)
        return;
    keep(d, kGroups[Group].set(componentOf(d), &r));
}

// Every instantiation that the records name.
#define BRENVIK_RECT_GROUP(G)                                                                      \
    template int32_t get<G, 0>(FrameworkObject, int32_t);                                          \
    template int32_t get<G, 1>(FrameworkObject, int32_t);                                          \
    template int32_t get<G, 2>(FrameworkObject, int32_t);                                          \
    template int32_t get<G, 3>(FrameworkObject, int32_t);                                          \
    template FrameworkObject getObject<G>(FrameworkObject);
// Each group gets all four edge getters and an object getter.
BRENVIK_RECT_GROUP(0)
BRENVIK_RECT_GROUP(1)
BRENVIK_RECT_GROUP(2)
BRENVIK_RECT_GROUP(3)
BRENVIK_RECT_GROUP(4)
#undef BRENVIK_RECT_GROUP
template void set<0, 0>(FrameworkObject, int32_t);
template void set<0, 1>(FrameworkObject, int32_t);
template void set<0, 2>(FrameworkObject, int32_t);
template void set<0, 3>(FrameworkObject, int32_t);
template void set<1, 0>(FrameworkObject, int32_t);
template void set<1, 1>(FrameworkObject, int32_t);
template void set<1, 2>(FrameworkObject, int32_t);
template void set<1, 3>(FrameworkObject, int32_t);
template void set<2, 0>(FrameworkObject, int32_t);
template void set<2, 1>(FrameworkObject, int32_t);
template void set<2, 2>(FrameworkObject, int32_t);
template void set<2, 3>(FrameworkObject, int32_t);
// setObject, like set above, covers only the writable groups 0 to 2.
template void setObject<0>(FrameworkObject, FrameworkObject);
template void setObject<1>(FrameworkObject, FrameworkObject);
template void setObject<2>(FrameworkObject, FrameworkObject);

namespace {

// A new matrix object of what the component's Get function gives.
FrameworkObject matrixObject(FrameworkObject self, ComponentResult (*get)(ComponentInstance, MatrixRecord*))
{
    Data* d = begin(self);
    MatrixRecord m{};
    // A failed Get gives null with the error kept.
    if (!d || keep(d, get(componentOf(d), &m)) != noErr)
        return nullptr;
    return QTGraphicsImporterMatrixKWB::CreateQTGraphicsImporterMatrix(m);
}

} // namespace

FrameworkObject MatrixGet(FrameworkObject self)
{
    return matrixObject(self, GraphicsImportGetMatrix);
}

void MatrixSet(FrameworkObject self, FrameworkObject matrix)
{
    Data* d = begin(self);
    // When matrixOf gives null, no matrix is set and Lasterror keeps what begin left.
    const MatrixRecord* m = QTGraphicsImporterMatrixKWB::matrixOf(matrix);
    if (d && m)
        keep(d, GraphicsImportSetMatrix(componentOf(d), m));
}

FrameworkObject DefaultMatrixGet(FrameworkObject self)
{
    return matrixObject(self, GraphicsImportGetDefaultMatrix);
}

int32_t GraphicsModeGet(FrameworkObject self)
{
    Data* d = begin(self);
    long mode = 0;
    // -1 means no data; a failed Get still returns the zero-initialised mode 0, with the error
    // kept.
    if (!d)
        return -1;
    keep(d, GraphicsImportGetGraphicsMode(componentOf(d), &mode, nullptr));
    return int32_t(mode);
}

void GraphicsModeSet(FrameworkObject self, int32_t mode)
{
    if (Data* d = begin(self))
        keep(d, GraphicsImportSetGraphicsMode(componentOf(d), mode, nullptr));
}

uint32_t GraphicsModeColorGet(FrameworkObject self)
{
    Data* d = begin(self);
    RGBColor colour{0, 0, 0};
    if (!d)
        return 0;
    keep(d, GraphicsImportGetGraphicsMode(componentOf(d), nullptr, &colour));
    // Each 16-bit channel is divided by 257 down to 8 bits and packed as 0xRRGGBB: 0xFFFF gives
    // 0xFF, 0x8080 gives 0x80.
    return (uint32_t(colour.red / 257) << 16) | (uint32_t(colour.green / 257) << 8) | uint32_t(colour.blue / 257);
}

void GraphicsModeColorSet(FrameworkObject self, uint32_t colour)
{
    Data* d = begin(self);
    long mode = 0;
    // The current mode is read first so that changing the colour keeps it.
    if (!d || keep(d, GraphicsImportGetGraphicsMode(componentOf(d), &mode, nullptr)) != noErr)
        return;
    // Each 8-bit channel times 257 fills 16 bits: 0xFF becomes 0xFFFF.
    const RGBColor opColor = {uint16_t((colour >> 16) * 257), uint16_t(((colour >> 8) & 0xFF) * 257),
                              uint16_t((colour & 0xFF) * 257)};
    keep(d, GraphicsImportSetGraphicsMode(componentOf(d), mode, &opColor));
}

} // namespace QTGraphicsImporterKWB::Rectangles
