#pragma once

#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qdtest
{

// A GWorld that is disposed of when it goes.
class World
{
public:
    World(int width, int height, int depth = 32, short left = 0, short top = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GWorldPtr get() const { return m_world; }
    operator GWorldPtr() const { return m_world; }
    const BitMap* bits() const { return GetPortBitMapForCopyBits(m_world); }
    Rect bounds() const;

    // 0xAARRGGBB (16 bits: the x555 word) at local coordinates, through the published pixel
    // map accessors.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t argb);
    // Every pixel from a generator of (x, y).
    template <class F> void fill(F f)
    {
        const Rect b = bounds();
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                setPixel(x, y, f(x, y));
    }
    std::vector<uint32_t> pixels() const;

private:
    uint8_t* address(int x, int y) const;
    GWorldPtr m_world = nullptr;
};

// Makes a port current for a scope and restores the previous one.
class CurrentPort
{
public:
    explicit CurrentPort(GWorldPtr port);
    ~CurrentPort();

private:
    CGrafPtr m_port = nullptr;
    GDHandle m_device = nullptr;
};

// Pixel patterns for round trips.
uint32_t noise(int x, int y);            // no two neighbours alike: rows that do not compress
uint32_t solid(int x, int y);            // one colour: rows that compress
uint32_t stripes(int x, int y);          // runs of 5 with a literal now and then
uint32_t translucentNoise(int x, int y); // noise with alpha below 0xFF

// Builds PICT bytes by hand, big-endian: picSize, frame, version and header opcodes at
// construction, then whatever the test appends.
class PictBuilder
{
public:
    explicit PictBuilder(const Rect& frame = {0, 0, 4, 4}, bool header = true);

    PictBuilder& u8(int value);
    PictBuilder& u16(int value);
    PictBuilder& u32(uint32_t value);
    PictBuilder& rect(const Rect& r);
    PictBuilder& bytes(std::initializer_list<int> values);
    PictBuilder& align();
    PictBuilder& end(); // aligned end opcode
    // A pixel map record without baseAddr (46 bytes): rowBytes as given (flag included).
    PictBuilder& pixMap(int rowBytes, const Rect& bounds, int packType, int pixelSize,
                        int cmpCount);
    // 0x009A, baseAddr, pixel map, srcRect = dstRect = bounds, srcCopy.
    PictBuilder& directBits(const Rect& bounds, int rowBytes, int packType, int pixelSize,
                            int cmpCount);

    const std::vector<uint8_t>& data() const { return m_bytes; }
    PicHandle handle() const; // a new handle holding the bytes; the caller kills it

private:
    std::vector<uint8_t> m_bytes;
};

// Records `draw` into a new picture of `frame` on `port` (ClosePicture included).
template <class F> PicHandle record(GWorldPtr port, const Rect& frame, F draw)
{
    CurrentPort current(port);
    const OpenCPicParams params{frame, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&params);
    draw();
    ClosePicture();
    return picture;
}

std::vector<uint8_t> pictureBytes(PicHandle picture);

} // namespace qdtest
