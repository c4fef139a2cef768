#pragma once

#include "PluginSDK.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw
{

// The framework services of the vendor's plug-in libraries (PluginSDK.h, the block "Services
// for the vendor's libraries"), with their exact signatures. None throws: a null, dead or
// wrong-class object, a bad path or a failing system call gives null, 0 or nothing.
// Main thread, except the two path services and the volume facts, which any thread may use.
class VendorServices
{
public:
    static constexpr int64_t kMaxImageFileBytes = 16 * 1024 * 1024;
    static constexpr double kMaxDelaySeconds = 24 * 60 * 60;

    static RuntimeString* folderItemPosixPath(FrameworkObject folderItem) noexcept;
    static FrameworkObject folderItemFromPosixPath(const char* posixPath) noexcept;
    static uint8_t volumeFacts(FrameworkObject folderItem, VolumeFacts* out) noexcept;
    static RuntimeString* systemFontName() noexcept;
    static void delayKeepingEvents(double seconds) noexcept;
    static uint8_t imageFilePixels(const char* posixPath, int32_t side, uint32_t* argbOut) noexcept;
    static uint8_t themeIconPixels(const char* posixPath, int32_t side, uint32_t* argbOut) noexcept;

    // The facts of the volume holding an absolute POSIX path (what volumeFacts gives for an
    // item of that path); nothing when the volume has not answered.
    static std::optional<VolumeFacts> factsForPath(const std::string& posixPath);

    // Adds the services above to the service registry. Calling it again does nothing.
    static void install();
};

} // namespace fw
