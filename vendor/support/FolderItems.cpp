/*
 * Converts between framework folder items and POSIX paths through services fetched by name, giving
 * an empty string or null when a service is missing.
 */
#include "FolderItems.h"

#include "Host.h"

namespace vendor
{

std::string FolderItems::posixPath(FrameworkObject item)
{
    auto service = Host::get<FolderItemPosixPathProc>(kServiceFolderItemPosixPath);
    RuntimeString* path = item && service ? service(item) : nullptr;
    if (!path)
        return {};
    // The service gives UTF-8, which is what POSIX paths are here.
    std::string text(reinterpret_cast<const char*>(RuntimeStringBytes(path)), static_cast<std::size_t>(path->length));
    Host::unlockString(path);
    return text;
}

FrameworkObject FolderItems::fromPosixPath(const std::string& path)
{
    auto service = Host::get<FolderItemFromPosixPathProc>(kServiceFolderItemFromPosixPath);
    // An empty path gives null without calling the service.
    return service && !path.empty() ? service(path.c_str()) : nullptr;
}

} // namespace vendor
