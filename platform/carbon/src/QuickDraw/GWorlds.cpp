// Offscreen graphics worlds, ports, devices and pixel maps: the C entry points.
#include "PortRegistry.h"
#include "ThreadState.h"

#include "Carbon/MacMemory.h"
#include "Carbon/QuickDraw.h"

using namespace qd;

namespace
{

// On success the port is registered before ownership passes to the caller through *out, so later
// registry lookups accept the returned pointer. On failure the unique_ptr still owns whatever
// Port::create left and destroys it on return, and *out keeps the null its caller already stored.
// setError records the result either way.
QDErr finishNewGWorld(GWorldPtr* out, OSErr error, std::unique_ptr<Port> port)
{
    if (error == noErr) {
        PortRegistry::instance().add(port.get());
        *out = port.release();
    }
    setError(error);
    return error;
}

} // namespace

extern "C" {

QDErr NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags)
{
    return guarded<QDErr>(memFullErr, [&]() -> QDErr {
        // The output is cleared before validation so the caller sees null on every failure,
        // paramErr included.
        if (offscreenGWorld)
            *offscreenGWorld = nullptr;
        if (!offscreenGWorld || !boundsRect || (flags & kNativeEndianPixMap)) {
            setError(paramErr);
            return paramErr;
        }
        std::unique_ptr<Port> port;
        // A depth of 0 asks for 32 bits per pixel; any other depth goes to Port::create as given.
        const OSErr error = Port::create(pixelDepth == 0 ? 32 : pixelDepth, *boundsRect, port);
        return finishNewGWorld(offscreenGWorld, error, std::move(port));
    });
}

QDErr NewGWorldFromPtr(GWorldPtr* offscreenGWorld, UInt32 pixelFormat, const Rect* boundsRect,
                       CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags, Ptr newBuffer,
                       long rowBytes)
{
    return guarded<QDErr>(memFullErr, [&]() -> QDErr {
        if (offscreenGWorld)
            *offscreenGWorld = nullptr;
        if (!offscreenGWorld || !boundsRect || (flags & kNativeEndianPixMap)) {
            setError(paramErr);
            return paramErr;
        }
        // The two formats' codes are their depths.
        const int depth = pixelFormat == k32ARGBPixelFormat || pixelFormat == k16BE555PixelFormat
                              ? int(pixelFormat)
                              : 0;
        std::unique_ptr<Port> port;
        // Any format other than the two listed reaches createOver as depth 0; newBuffer and
        // rowBytes are passed through untouched.
        const OSErr error = Port::createOver(depth, *boundsRect, newBuffer, rowBytes, port);
        return finishNewGWorld(offscreenGWorld, error, std::move(port));
    });
}

void DisposeGWorld(GWorldPtr offscreenGWorld)
{
    guarded([&] {
        // Only pointers the registry finds are disposed; anything else just sets paramErr.
        Port* port = PortRegistry::instance().find(offscreenGWorld);
        if (!port) {
            setError(paramErr);
            return;
        }
        // The error from finishRecording is what this call reports, but disposal continues
        // regardless.
        setError(port->finishRecording());
        // Clearing the current port first keeps it from pointing at the port deleted below.
        if (currentPort() == port)
            setCurrentPort(nullptr, nullptr);
        // Removed from the registry before delete, so no lookup can hand back the freed port.
        PortRegistry::instance().remove(port);
        delete port;
    });
}

void GetGWorld(CGrafPtr* port, GDHandle* gdh)
{
    Port* current = currentPort();
    if (port)
        *port = current;
    if (gdh)
        *gdh = threadState().device ? threadState().device : mainDevice();
    setError(noErr);
}

void SetGWorld(CGrafPtr port, GDHandle gdh)
{
    if (!port) {
        // The main device is passed on as null, the value that GetGWorld and GetGDevice turn back
        // into mainDevice().
        setCurrentPort(nullptr, gdh == mainDevice() ? nullptr : gdh);
        setError(noErr);
        return;
    }
    // An unregistered non-null port is refused with paramErr and the current port and device stay
    // as they were.
    Port* target = PortRegistry::instance().find(port);
    if (!target) {
        setError(paramErr);
        return;
    }
    // A GWorld always draws with its own device.
    setCurrentPort(target, target->deviceHandle());
    setError(noErr);
}

GDHandle GetGWorldDevice(GWorldPtr offscreenGWorld)
{
    Port* port = PortRegistry::instance().find(offscreenGWorld);
    setError(port ? noErr : paramErr);
    return port ? port->deviceHandle() : nullptr;
}

GDHandle GetMainDevice(void)
{
    return mainDevice();
}

GDHandle GetGDevice(void)
{
    currentPort();
    return threadState().device ? threadState().device : mainDevice();
}

void GetPort(GrafPtr* port)
{
    if (port)
        *port = currentPort();
}

void SetPort(GrafPtr port)
{
    // SetPort always passes a null device: for a registered port the port's own device is used,
    // and a null port clears both port and device.
    SetGWorld(port, nullptr);
}

Boolean IsValidPort(CGrafPtr port)
{
    // Validity means registration only; nothing else about the port is checked.
    return PortRegistry::instance().find(port) != nullptr;
}

Rect* GetPortBounds(CGrafPtr port, Rect* rect)
{
    Port* target = PortRegistry::instance().find(port);
    if (!target || !rect) {
        setError(paramErr);
        // The caller's pointer comes back on failure too, so only the error tells success apart.
        return rect;
    }
    *rect = target->bounds();
    setError(noErr);
    return rect;
}

PixMapHandle GetPortPixMap(CGrafPtr port)
{
    Port* target = PortRegistry::instance().find(port);
    setError(target ? noErr : paramErr);
    return target ? target->pixMapHandle() : nullptr;
}

const BitMap* GetPortBitMapForCopyBits(CGrafPtr port)
{
    Port* target = PortRegistry::instance().find(port);
    setError(target ? noErr : paramErr);
    // The port's own pixel map is handed back viewed as a BitMap; an unregistered port gives null
    // and paramErr.
    return target ? reinterpret_cast<const BitMap*>(target->pixMap()) : nullptr;
}

PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld)
{
    return GetPortPixMap(offscreenGWorld);
}

Boolean LockPixels(PixMapHandle pm)
{
    // Locking is not tracked: the result is true just when the handle, its master pointer and the
    // base address are all non-null, and UnlockPixels does nothing.
    return pm && *pm && (*pm)->baseAddr;
}

void UnlockPixels(PixMapHandle pm) {}

Ptr GetPixBaseAddr(PixMapHandle pm)
{
    // For a pixel map owned by a registered port the port's own values are returned; any other
    // handle is read straight from its record.
    if (Port* port = PortRegistry::instance().findByPixMap(pm))
        return port->pixMap()->baseAddr;
    return pm && *pm ? (*pm)->baseAddr : nullptr;
}

long GetPixRowBytes(PixMapHandle pm)
{
    if (Port* port = PortRegistry::instance().findByPixMap(pm))
        return port->rowBytes();
    // Flag bits in the stored rowBytes are masked off with kRowBytesMask; a null handle gives 0.
    return pm && *pm ? long((*pm)->rowBytes & kRowBytesMask) : 0;
}

short GetPixDepth(PixMapHandle pm)
{
    return pm && *pm ? (*pm)->pixelSize : 0;
}

Rect* GetPixBounds(PixMapHandle pm, Rect* bounds)
{
    // A null handle leaves bounds untouched and still returns it.
    if (bounds && pm && *pm)
        *bounds = (*pm)->bounds;
    return bounds;
}

} // extern "C"
