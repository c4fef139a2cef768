#include "QuickDrawTestKit.h"

#include <cstring>

namespace qdtest
{

World::World(int width, int height, int depth, short left, short top)
{
    const Rect bounds{top, left, short(top + height), short(left + width)};
    NewGWorld(&m_world, short(depth), &bounds, nullptr, nullptr, 0);
}

World::~World()
{
    if (m_world)
        DisposeGWorld(m_world);
}

Rect World::bounds() const
{
    Rect r{};
    GetPortBounds(m_world, &r);
    return r;
}

uint8_t* World::address(int x, int y) const
{
    PixMapHandle pm = GetGWorldPixMap(m_world);
    const Rect b = bounds();
    const int bytesPerPixel = GetPixDepth(pm) / 8;
    return reinterpret_cast<uint8_t*>(GetPixBaseAddr(pm)) + (y - b.top) * GetPixRowBytes(pm) +
           (x - b.left) * bytesPerPixel;
}

uint32_t World::pixel(int x, int y) const
{
    const uint8_t* p = address(x, y);
    if (GetPixDepth(GetGWorldPixMap(m_world)) == 16)
        return uint32_t((p[0] << 8) | p[1]);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void World::setPixel(int x, int y, uint32_t argb)
{
    uint8_t* p = address(x, y);
    if (GetPixDepth(GetGWorldPixMap(m_world)) == 16) {
        p[0] = uint8_t(argb >> 8);
        p[1] = uint8_t(argb);
        return;
    }
    p[0] = uint8_t(argb >> 24);
    p[1] = uint8_t(argb >> 16);
    p[2] = uint8_t(argb >> 8);
    p[3] = uint8_t(argb);
}

std::vector<uint32_t> World::pixels() const
{
    std::vector<uint32_t> all;
    const Rect b = bounds();
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            all.push_back(pixel(x, y));
    return all;
}

CurrentPort::CurrentPort(GWorldPtr port)
{
    GetGWorld(&m_port, &m_device);
    SetGWorld(port, nullptr);
}

CurrentPort::~CurrentPort()
{
    SetGWorld(m_port, m_device);
}

uint32_t noise(int x, int y)
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return 0xFF000000u | (h & 0x00FFFFFFu);
}

uint32_t solid(int, int)
{
    return 0xFF336699u;
}

uint32_t stripes(int x, int y)
{
    return (x / 5 + y) % 7 == 3 ? noise(x, y) : 0xFF000000u | uint32_t((x / 5) * 0x10203);
}

uint32_t translucentNoise(int x, int y)
{
    return (noise(x, y) & 0x00FFFFFFu) | (uint32_t(x * 37 + y * 11) % 256) << 24;
}

PictBuilder::PictBuilder(const Rect& frame, bool header)
{
    u16(0).rect(frame);
    if (header)
        u16(0x0011)
            .u16(0x02FF)
            .u16(0x0C00)
            .u16(0xFFFE)
            .u16(0)
            .u32(72 << 16)
            .u32(72 << 16)
            .rect(frame)
            .u32(0);
}

PictBuilder& PictBuilder::u8(int value)
{
    m_bytes.push_back(uint8_t(value));
    return *this;
}

PictBuilder& PictBuilder::u16(int value)
{
    return u8(value >> 8).u8(value);
}

PictBuilder& PictBuilder::u32(uint32_t value)
{
    return u16(int(value >> 16)).u16(int(value & 0xFFFF));
}

PictBuilder& PictBuilder::rect(const Rect& r)
{
    return u16(r.top).u16(r.left).u16(r.bottom).u16(r.right);
}

PictBuilder& PictBuilder::bytes(std::initializer_list<int> values)
{
    for (int v : values)
        u8(v);
    return *this;
}

PictBuilder& PictBuilder::align()
{
    if (m_bytes.size() % 2)
        u8(0);
    return *this;
}

PictBuilder& PictBuilder::end()
{
    return align().u16(0x00FF);
}

PictBuilder& PictBuilder::pixMap(int rowBytes, const Rect& bounds, int packType, int pixelSize,
                                 int cmpCount)
{
    u16(rowBytes).rect(bounds).u16(0).u16(packType).u32(0).u32(72 << 16).u32(72 << 16);
    u16(pixelSize > 8 ? 16 : 0).u16(pixelSize).u16(cmpCount).u16(pixelSize == 16 ? 5 : 8);
    return u32(0).u32(0).u32(0);
}

PictBuilder& PictBuilder::directBits(const Rect& bounds, int rowBytes, int packType, int pixelSize,
                                     int cmpCount)
{
    align().u16(0x009A).u32(0xFF);
    pixMap(0x8000 | rowBytes, bounds, packType, pixelSize, cmpCount);
    return rect(bounds).rect(bounds).u16(srcCopy);
}

PicHandle PictBuilder::handle() const
{
    Handle h = nullptr;
    PtrToHand(m_bytes.data(), &h, long(m_bytes.size()));
    return reinterpret_cast<PicHandle>(h);
}

std::vector<uint8_t> pictureBytes(PicHandle picture)
{
    const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
    const auto* p = reinterpret_cast<const uint8_t*>(*picture);
    return std::vector<uint8_t>(p, p + size);
}

} // namespace qdtest
