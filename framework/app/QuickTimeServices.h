#pragma once

#include "PluginSDK.h"

#include <cstdint>

namespace fw
{

// The framework services of QuickTime that the picture plug-in library asks for, with the
// exact signatures of PluginSDK.h. None throws.
//
// StartMovieToolbox: loads QuickTime.framework from the system's frameworks folder by name
// (the framework never links it) and starts it (EnterMovies), once for the process; 1 when
// that worked, 0 otherwise, the same answer every time.
// FSSpecFromFolderItem: 1 with the FSSpec of a folder item's path, 0 (and the FSSpec zeroed)
// for null, a dead object, another class or a path that does not fit.
// FolderItemFromFSSpec: a new folder item of an FSSpec's path, one reference for the caller;
// null for a null FSSpec or an empty or unterminated path.
class QuickTimeServices
{
public:
    static int32_t startMovieToolbox() noexcept;
    static uint8_t fsSpecFromFolderItem(void* fsSpecOut, FrameworkObject folderItem) noexcept;
    static FrameworkObject folderItemFromFSSpec(const void* fsSpec) noexcept;

    // Adds the services above to the service registry; calling it again does nothing. It runs
    // before the plug-ins load: the picture library starts QuickTime while it registers.
    static void install();
};

} // namespace fw
