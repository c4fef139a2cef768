/*
 * Gives the QuickTime API tests owning wrappers and small helpers. unique_ptr types with custom
 * deleters close component instances, dispose GWorlds and dispose handles when they leave scope.
 * Byte helpers copy a span into a new handle and copy a handle's contents back into a vector.
 * Further helpers open the default component of a type and subtype, encode an image through the
 * library's own encoder, build an FSSpec from a path, and draw an importer's picture into a
 * temporary 32-bit GWorld so its pixels can be compared.
 */
#pragma once

#include "ByteReader.h"
#include "FormatTable.h"
#include "TemporaryFolder.h"
#include "TestImages.h"

#include <Carbon/MacMemory.h>
#include <QuickTime/QuickTime.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qttest {

struct InstanceCloser {
    void operator()(ComponentInstanceRecord* ci) const { CloseComponent(ci); }
};
using Instance = std::unique_ptr<ComponentInstanceRecord, InstanceCloser>;

struct WorldDisposer {
    void operator()(GrafPort* world) const { DisposeGWorld(world); }
};
using World = std::unique_ptr<GrafPort, WorldDisposer>;

struct HandleDisposer {
    void operator()(char** h) const { DisposeHandle(h); }
};
using OwnedHandle = std::unique_ptr<char*, HandleDisposer>;

// The new handle is exactly bytes.size() long, and the caller owns it through the returned
// OwnedHandle.
inline OwnedHandle handleOf(std::span<const uint8_t> bytes)
{
    Handle h = nullptr;
    PtrToHand(bytes.data(), &h, long(bytes.size()));
    return OwnedHandle(h);
}

// Copies GetHandleSize bytes from the handle's block at once, so later changes to the handle do
// not reach the vector.
inline std::vector<uint8_t> bytesOf(Handle h)
{
    const Size size = GetHandleSize(h);
    return {reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + size};
}

// The OSErr is dropped: when no component matches, ci stays nullptr and the returned Instance is
// empty, so callers test it with ASSERT_TRUE.
inline Instance open(OSType type, OSType subtype)
{
    ComponentInstance ci = nullptr;
    OpenADefaultComponent(type, subtype, &ci);
    return Instance(ci);
}

// A file of our encoder in the given format.
inline std::vector<uint8_t> encodedFile(OSType fileType, const qtime::PixelImage& image,
                                        const qtime::EncodeOptions& options = {})
{
    std::vector<uint8_t> bytes;
    qtime::formatForFileType(fileType)->makeEncoder()->encode(image.view(), options, bytes, nullptr);
    return bytes;
}

inline FSSpec specOf(const std::string& path)
{
    FSSpec spec{};
    FSPathMakeFSSpec(reinterpret_cast<const UInt8*>(path.c_str()), &spec, nullptr);
    return spec;
}

// Draws what the importer holds into a new transparent GWorld of its bounds.
inline qtime::PixelImage drawn(ComponentInstance importer, int width, int height)
{
    // Rect is ordered top, left, bottom, right, so height comes before width.
    const Rect bounds = {0, 0, short(height), short(width)};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    // Owning the world here disposes it when the function returns, after pixelsOf has read the
    // drawn pixels for the return value.
    World owned(world);
    GraphicsImportSetGWorld(importer, world, nullptr);
    GraphicsImportDraw(importer);
    return pixelsOf(world);
}

} // namespace qttest
