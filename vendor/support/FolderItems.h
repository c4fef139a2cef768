#pragma once

#include "PluginSDK.h"

#include <string>

namespace vendor
{

// Folder items through the framework's services.
class FolderItems
{
public:
    // The item's POSIX path; empty for nil or something that is no folder item.
    static std::string posixPath(FrameworkObject item);
    // A new folder item for an absolute path (one reference for the caller), or null.
    static FrameworkObject fromPosixPath(const std::string& path);
};

} // namespace vendor
