#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vendor
{

// The pixels of a file's icon, kSide x kSide, each 0xAARRGGBB, rows top-down.
using IconPixels = std::vector<uint32_t>;

// Where a file's icon comes from: an application bundle "<Name>.app" shows its own icon,
// <bundle>/Contents/Resources/<Name>.png (the file the program's build puts there); any other
// file, or a bundle without that file, shows the desktop icon theme's icon for its type.
class IconSource
{
public:
    static constexpr int32_t kSide = 128;

    // The bundle's icon file, or empty when the path names no bundle.
    static std::string bundleIconPath(const std::string& posixPath);
    // The icon, or nothing when neither source gives one (or the framework offers neither).
    static std::shared_ptr<const IconPixels> pixelsFor(const std::string& posixPath);
};

} // namespace vendor
