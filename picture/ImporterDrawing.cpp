// QTGraphicsImporterKWB: drawing into a graphics object, a window or a GWorld, and the
// pictures, worlds and files made of the image.
#include "ImporterMembers.h"

#include "HostServices.h"
#include "OffscreenWorlds.h"
#include "PictureLibrary.h"
#include "ProgressProcs.h"

#include <Carbon/Files.h>
#include <Carbon/MacWindows.h>
#include <QuickTime/QuickTimeComponents.h>

namespace QTGraphicsImporterKWB::Drawing {

namespace {

// Keeps the caller's current port and device across a drawing member.
class SavedPort {
public:
    // Records the caller's port and device; the destructor puts them back on every return path,
    // early ones included.
    SavedPort() { GetGWorld(&m_port, &m_device); }
    ~SavedPort() { SetGWorld(m_port, m_device); }
    SavedPort(const SavedPort&) = delete;
    SavedPort& operator=(const SavedPort&) = delete;

private:
    CGrafPtr m_port = nullptr;
    GDHandle m_device = nullptr;
};

// Points the importer at the port and draws; Lasterror the last of the two results.
void drawInto(Data& d, CGrafPtr port)
{
    // The importer is pointed at the port before drawing, and a failed SetGWorld skips the draw.
    ComponentResult result = GraphicsImportSetGWorld(componentOf(&d), port, nullptr);
    if (result == noErr)
        result = GraphicsImportDraw(componentOf(&d));
    keep(&d, result);
}

void saveAs(FrameworkObject self, FrameworkObject file,
            ComponentResult (*save)(GraphicsImportComponent, const FSSpec*, ScriptCode))
{
    // Without data or a convertible file nothing is saved and Lasterror keeps what begin left.
    Data* d = begin(self);
    FSSpec spec{};
    if (d && HostServices::fsSpecFromFolderItem(&spec, file))
        keep(d, save(componentOf(d), &spec, smSystemScript));
}

// True when drawing replaces every pixel of `world`: a copy mode, no rotation or scaling, and
// the image's bounds hold the whole world. Painting the world white first would be wasted then.
bool drawingCoversWorld(GraphicsImportComponent importer, const Rect& world)
{
    long mode = 0;
    RGBColor opColor{};
    MatrixRecord matrix{};
    Rect bounds{};
    // Only srcCopy and ditherCopy replace pixels; other modes combine with what is already there,
    // so the world must be painted.
    if (GraphicsImportGetGraphicsMode(importer, &mode, &opColor) != noErr || (mode != srcCopy && mode != ditherCopy))
        return false;
    // A matrix beyond translation may leave parts of the world undrawn, so it counts as not
    // covering.
    if (GraphicsImportGetMatrix(importer, &matrix) != noErr || GetMatrixType(&matrix) > translateMatrixType)
        return false;
    if (GraphicsImportGetBoundsRect(importer, &bounds) != noErr)
        return false;
    // Example: image bounds {0,0,480,640} cover a world {0,0,480,640}; bounds starting at left 10
    // do not.
    return bounds.left <= world.left && bounds.top <= world.top && bounds.right >= world.right &&
           bounds.bottom >= world.bottom;
}

} // namespace

void applyProgress(FrameworkObject self, Data& d)
{
    // kProgressUnchanged leaves whatever procedure the component has.
    if (d.Progress == kProgressUnchanged)
        return;
    // The refcon is self, so the callback can reach the object.
    ICMProgressProcRecord record = {PictureLibrary::icallback, self};
    const bool events = d.Progress == kProgressEvents || d.Progress == kProgressEventsAndYield;
    // Other modes remove the procedure by passing null.
    GraphicsImportSetProgressProc(componentOf(&d), events ? &record : nullptr);
}

void Draw(FrameworkObject self, FrameworkObject graphics)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    SavedPort saved;
    if (!d->Handle || !graphics) {
        d->Lasterror = -1;
        return;
    }
    // Selecting the graphics object makes it the current port, which GetPort then reads; SavedPort
    // restores the caller's port afterwards.
    HostServices::selectGraphics(graphics);
    GrafPtr port = nullptr;
    GetPort(&port);
    drawInto(*d, port);
}

void DrawWindow(FrameworkObject self, FrameworkObject window)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    SavedPort saved;
    if (!d->Handle || !window) {
        d->Lasterror = -1;
        return;
    }
    drawInto(*d, GetWindowPort(static_cast<WindowRef>(HostServices::windowHandle(window))));
}

void DrawGWorld(FrameworkObject self, intptr_t world)
{
    Data* d = dataOf(self);
    if (!d)
        return;
    SavedPort saved;
    if (!d->Handle || !world) {
        d->Lasterror = -1;
        return;
    }
    // Only the GWorld path applies the Progress mode before drawing.
    applyProgress(self, *d);
    drawInto(*d, reinterpret_cast<GWorldPtr>(world));
}

intptr_t MakeGWorld(FrameworkObject self, int32_t width, int32_t height)
{
    Data* d = dataOf(self);
    if (!d)
        return 0;
    if (!d->Handle) {
        d->Lasterror = -1;
        return 0;
    }
    SavedPort saved;
    // Rect order is top, left, bottom, right: 640 by 480 gives {0,0,480,640}.
    const Rect bounds = {0, 0, short(height), short(width)};
    GWorldPtr world = nullptr;
    if (const QDErr error = MyNewGWorld(&world, 32, &bounds, nullptr, nullptr, 0); error != noErr) {
        d->Lasterror = error;
        return 0;
    }
    // The new world becomes current so ForeColor and PaintRect fill it with the foreground colour
    // set here.
    SetGWorld(world, nullptr);
    ForeColor(0xFFFFFF);
    if (!drawingCoversWorld(componentOf(d), bounds))
        PaintRect(&bounds);
    GraphicsImportSetGWorld(componentOf(d), world, nullptr);
    // On a failed draw the world is disposed and 0 returned; on success the caller receives the
    // world.
    if (keep(d, GraphicsImportDraw(componentOf(d))) != noErr) {
        DisposeGWorld(world);
        return 0;
    }
    return reinterpret_cast<intptr_t>(world);
}

FrameworkObject MakePicture(FrameworkObject self, int32_t width, int32_t height)
{
    // A failed GWorld gives null without asking for a picture.
    const intptr_t world = MakeGWorld(self, width, height);
    return world ? HostServices::buildPictureFromGWorld(reinterpret_cast<void*>(world)) : nullptr;
}

FrameworkObject MakePicHandle(FrameworkObject self)
{
    Data* d = begin(self);
    PicHandle picture = nullptr;
    if (!d)
        return nullptr;
    keep(d, GraphicsImportGetAsPicture(componentOf(d), &picture));
    // No picture from the importer gives null; Lasterror holds the importer's result.
    return picture ? HostServices::buildPictureFromPicHandle(picture) : nullptr;
}

void SaveAsPicture(FrameworkObject self, FrameworkObject file)
{
    saveAs(self, file, GraphicsImportSaveAsPicture);
}

void SaveAsImage(FrameworkObject self, FrameworkObject file)
{
    saveAs(self, file, GraphicsImportSaveAsQuickTimeImageFile);
}

} // namespace QTGraphicsImporterKWB::Drawing
