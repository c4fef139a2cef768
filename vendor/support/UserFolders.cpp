/*
 * Finds the user's home and configuration folders and creates chains of folders. home prefers
 * $HOME and falls back to the password database, configHome builds on home, and makeFolders
 * creates each prefix of an absolute path in turn.
 */
#include "UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vendor
{

namespace
{

bool isAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string passwordHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, so 16384 bytes are used in that case.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {
    };
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        isAbsolute(found->pw_dir))
        return found->pw_dir;
    return "/";
}

} // namespace

std::string UserFolders::home()
{
    const char* home = std::getenv("HOME");
    return isAbsolute(home) ? std::string(home) : passwordHome();
}

std::string UserFolders::configHome()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (isAbsolute(config))
        return config;
    const std::string base = home();
    // A home of "/" would give "//.config"; dropping the base gives "/.config" instead.
    return (base == "/" ? std::string() : base) + "/.config";
}

VendorError UserFolders::makeFolders(const std::string& path, mode_t mode)
{
    if (!isAbsolute(path.c_str()))
        return VendorError::make(VendorErrorCode::InvalidArgument, "folder \"" + path + "\" is not absolute");
    // Starting after the leading slash, each prefix is made in turn: for "/x/y", first "/x" is
    // made, then, at npos, the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return VendorError::make(VendorErrorCode::WriteFailed, part + ": " + std::strerror(errno));
        if (slash == std::string::npos)
            break;
    }
    // EEXIST also comes from an existing file, so the end of the chain is checked to be a folder.
    struct stat info {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return VendorError::make(VendorErrorCode::WriteFailed, path + ": not a folder");
    return {};
}

} // namespace vendor
