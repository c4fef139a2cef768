/*
 * Implements three plug-in services around QuickTime and FSSpecs. startOnce loads
 * QuickTime.framework from the frameworks folder and calls EnterMovies, while the two converters
 * translate between a FolderItem's POSIX path and an FSSpec. Each body runs inside guardService
 * with its failure value, and install registers all three once through a function-local static.
 */
#include "QuickTimeServices.h"

#include "FolderItem.h"
#include "ServiceGuard.h"
#include "ServiceRegistry.h"

#include <Carbon/Files.h>
#include <Carbon/Folders.h>
#include <CoreFoundation/CoreFoundation.h>

#include <cstring>
#include <string>

namespace fw
{

namespace
{

// QuickTime.framework's bundle from the frameworks folder, its executable loaded; null when
// the folder or the bundle is missing.
CFBundleRef loadQuickTime()
{
    FSRef folder{};
    if (FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kDontCreateFolder, &folder) != noErr)
        return nullptr;
    CFURLRef folderUrl = CFURLCreateFromFSRef(kCFAllocatorDefault, &folder);
    CFURLRef url = folderUrl ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folderUrl,
                                                                    CFSTR("QuickTime.framework"), true)
                             : nullptr;
    CFBundleRef bundle = url ? CFBundleCreate(kCFAllocatorDefault, url) : nullptr;
    // Both intermediate URLs are released on every path, whether or not the bundle was created.
    for (CFTypeRef intermediate : {CFTypeRef(folderUrl), CFTypeRef(url)}) {
        if (intermediate)
            CFRelease(intermediate);
    }
    // A bundle whose executable will not load is released and treated as missing, so the caller
    // sees only loaded bundles.
    if (bundle && !CFBundleLoadExecutable(bundle)) {
        CFRelease(bundle);
        return nullptr;
    }
    return bundle;
}

int32_t startOnce()
{
    CFBundleRef bundle = loadQuickTime();
    if (!bundle)
        return 0;
    using EnterMoviesProc = OSErr (*)();
    auto enter = reinterpret_cast<EnterMoviesProc>(CFBundleGetFunctionPointerForName(bundle, CFSTR("EnterMovies")));
    // The bundle object may go: its executable stays loaded for the life of the process.
    CFRelease(bundle);
    return enter && enter() == noErr ? 1 : 0;
}

} // namespace

int32_t QuickTimeServices::startMovieToolbox() noexcept
{
    return guardService<int32_t>("StartMovieToolbox", 0, [] {
        // The function-local static runs startOnce on the first call only, so a failure is
        // remembered and returned to every later caller.
        static const int32_t started = startOnce();
        return started;
    });
}

uint8_t QuickTimeServices::fsSpecFromFolderItem(void* fsSpecOut, FrameworkObject folderItem) noexcept
{
    return guardService<uint8_t>("FSSpecFromFolderItem", 0, [&]() -> uint8_t {
        auto* spec = static_cast<FSSpec*>(fsSpecOut);
        if (!spec)
            return 0;
        // Zeroed before the object check, so every failure after the null test leaves a cleared
        // FSSpec.
        std::memset(spec, 0, sizeof *spec);
        auto* item = dynamic_cast<FolderItem*>(Object::fromHandle(folderItem));
        if (!item)
            return 0;
        const std::string& path = item->posixPath();
        return FSPathMakeFSSpec(reinterpret_cast<const UInt8*>(path.c_str()), spec, nullptr) == noErr ? 1 : 0;
    });
}

FrameworkObject QuickTimeServices::folderItemFromFSSpec(const void* fsSpec) noexcept
{
    return guardService<FrameworkObject>("FolderItemFromFSSpec", nullptr, [&]() -> FrameworkObject {
        const auto* spec = static_cast<const FSSpec*>(fsSpec);
        if (!spec)
            return nullptr;
        // strnlen stops at the buffer size, so a length equal to it means no terminator inside the
        // path field.
        const std::size_t length = strnlen(spec->path, sizeof spec->path);
        if (length == 0 || length == sizeof spec->path)
            return nullptr;
        Ref<FolderItem> item = FolderItem::fromPosixPath(std::string(spec->path, length));
        // leak hands the caller the reference the Ref held, so the object outlives this scope.
        return item ? item.leak()->handle() : nullptr;
    });
}

void QuickTimeServices::install()
{
    static const bool installed = [] {
        registerService(kServiceStartMovieToolbox, &QuickTimeServices::startMovieToolbox);
        registerService(kServiceFSSpecFromFolderItem, &QuickTimeServices::fsSpecFromFolderItem);
        registerService(kServiceFolderItemFromFSSpec, &QuickTimeServices::folderItemFromFSSpec);
        return true;
    }();
    (void)installed;
}

} // namespace fw
