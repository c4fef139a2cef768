/*
 * Finds a file's icon pixels through two framework services: first a bundle's own PNG under
 * Contents/Resources, then the theme icon for the path. fetch looks the service up on every call
 * and allocates a kSide x kSide buffer. It returns that buffer only when the service reports
 * success.
 */
#include "IconSource.h"

#include "Host.h"
#include "RunningProgram.h"

#include <sys/stat.h>

namespace vendor
{

namespace
{

bool isFolder(const std::string& path)
{
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

template <class Proc> std::shared_ptr<const IconPixels> fetch(const char* service, const std::string& path)
{
    auto source = Host::get<Proc>(service);
    if (!source || path.empty())
        return nullptr;
    auto pixels = std::make_shared<IconPixels>(static_cast<std::size_t>(IconSource::kSide) * IconSource::kSide);
    return source(path.c_str(), IconSource::kSide, pixels->data()) ? pixels : nullptr;
}

} // namespace

std::string IconSource::bundleIconPath(const std::string& posixPath)
{
    std::string path = posixPath;
    // Trailing slashes are dropped, keeping a lone "/". If bundleBaseName gives "Foo" for
    // "Foo.app", then "/Apps/Foo.app/" leads to "/Apps/Foo.app/Contents/Resources/Foo.png".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::string baseName = RunningProgram::bundleBaseName(path.substr(path.find_last_of('/') + 1));
    if (baseName.empty() || !isFolder(path))
        return {};
    return path + "/Contents/Resources/" + baseName + ".png";
}

std::shared_ptr<const IconPixels> IconSource::pixelsFor(const std::string& posixPath)
{
    if (auto own = fetch<ImageFilePixelsProc>(kServiceImageFilePixels, bundleIconPath(posixPath)))
        return own;
    return fetch<ThemeIconPixelsProc>(kServiceThemeIconPixels, posixPath);
}

} // namespace vendor
