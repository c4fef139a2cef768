#pragma once

#include "PictWriter.h"
#include "Surface.h"

#include "Carbon/QuickDraw.h"

#include <cstdint>
#include <memory>

// The published opaque port type; qd::Port is its one kind.
struct OpaqueGrafPtr {
};

// A graphics device: the main device, or the device of one GWorld.
struct GDevice {
    GrafPtr port; // null for the main device
};

namespace qd
{

// A colour graphics port over 16- or 32-bit pixels: its pixel map, device, colours and the
// picture it records. GWorlds are ports that own their pixels (or were given them).
class Port final : public OpaqueGrafPtr
{
public:
    // A port over new zeroed pixels of its own; noErr, cDepthErr, paramErr or memFullErr.
    static OSErr create(int depth, const Rect& bounds, std::unique_ptr<Port>& out);
    // A port over the caller's pixels, which stay the caller's.
    static OSErr createOver(int depth, const Rect& bounds, Ptr pixels, long rowBytes,
                            std::unique_ptr<Port>& out);
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    uint64_t serial() const { return m_serial; }
    const Rect& bounds() const { return m_pixMap.bounds; }
    int depth() const { return m_pixMap.pixelSize; }
    long rowBytes() const { return m_rowBytes; }
    Surface surface() const;
    PixMap* pixMap() { return &m_pixMap; }
    PixMapHandle pixMapHandle() { return &m_pixMapMaster; }
    GDHandle deviceHandle() { return &m_deviceMaster; }

    const RGBColor& foreColor() const { return m_fore; }
    const RGBColor& backColor() const { return m_back; }
    void setForeColor(const RGBColor& color) { m_fore = color; }
    void setBackColor(const RGBColor& color) { m_back = color; }

    bool isRecording() const { return m_writer != nullptr; }
    PicHandle picture() const { return m_picture; }
    PictWriter* writer() const { return m_writer.get(); }
    void startRecording(PicHandle picture, std::unique_ptr<PictWriter> writer);
    // Ends the recording, whose picture its handle holds already; noErr, or memFullErr when
    // the handle could not grow on the way (it then keeps what was recorded before).
    OSErr finishRecording();
    // Ends the recording and drops what was recorded (the picture is being disposed).
    void abandonRecording();

private:
    // ownedBytes > 0: the port owns `pixels`, a block of that many bytes (CarbonNewLargeBlock).
    Port(int depth, const Rect& bounds, uint8_t* pixels, long rowBytes, long ownedBytes);
    static bool isDepthSupported(int depth) { return depth == 16 || depth == 32; }
    static OSErr checkBounds(const Rect& bounds);

    uint64_t m_serial;
    PixMap m_pixMap{};
    PixMap* m_pixMapMaster = &m_pixMap;
    GDevice m_device{};
    GDevice* m_deviceMaster = &m_device;
    long m_rowBytes;
    // Kept apart from the PixMap, which code outside may change.
    void* m_ownedPixels;
    long m_ownedBytes;
    RGBColor m_fore{0, 0, 0};
    RGBColor m_back{0xFFFF, 0xFFFF, 0xFFFF};
    PicHandle m_picture = nullptr;
    std::unique_ptr<PictWriter> m_writer;
};

} // namespace qd
