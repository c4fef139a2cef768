/*
 * Replaces files whole and renames them aside without overwriting anything, using POSIX calls.
 * write creates a hidden temporary file beside the target and passes it to fillTemporary, which
 * fills, syncs and closes it. write then renames the temporary over the path and syncs the folder
 * so the rename itself lasts. setAside renames through renameNoReplace and syncs the folder the
 * same way, while finalTarget follows a chain of symbolic links with lstat and readlink, resolving
 * relative ones through folderOf. Every failure becomes a WriteFailed error that carries strerror
 * text.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendor
{

namespace
{

constexpr int kMaxSetAsideAttempts = 1000;
constexpr int kMaxLinksInARow = 40; // as the kernel follows them

VendorError writeFailure(const std::string& what, int error)
{
    return VendorError::make(VendorErrorCode::WriteFailed, what + ": " + std::strerror(error));
}

bool writeAll(int fd, std::string_view bytes)
{
    // Loops because write may store fewer bytes than asked; EINTR retries, and a result of 0
    // counts as failure so the loop cannot spin forever.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

VendorError syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return writeFailure(folder, errno);
    const bool synced = ::fsync(fd) == 0;
    // errno is kept before close, which could overwrite it.
    const int error = errno;
    ::close(fd);
    return synced ? VendorError{} : writeFailure(folder, error);
}

// Fills, syncs and closes the temporary file: 0, or the errno of the first failure.
int fillTemporary(int fd, std::string_view bytes, mode_t mode)
{
    int error = 0;
    // Cleared so that a writeAll failure that set no errno (a write returning 0) is reported as
    // EIO rather than as a stale value.
    errno = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno != 0 ? errno : EIO;
    // close runs on every path, so the descriptor is released whatever failed; its error counts
    // only when nothing failed before.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// rename without replacing; file systems without RENAME_NOREPLACE get link and unlink.
int renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the kernel or file system lacks RENAME_NOREPLACE; any other errno,
    // EEXIST included, goes back to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // link fails with EEXIST when the target exists, so the fallback never replaces a file either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    return ::unlink(from.c_str());
}

} // namespace

Result<std::string> AtomicFile::finalTarget(const std::string& path)
{
    std::string current = path;
    // Runs 41 times: a chain of 40 links resolves, and a 41st gives ELOOP.
    for (int links = 0; links <= kMaxLinksInARow; ++links) {
        struct stat info {
        };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current; // no link (or nothing at all): writing goes here
        // st_size is the length of the link text, so the extra byte shows whether readlink filled
        // the whole buffer; a size of 0 falls back to PATH_MAX.
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0)
            return writeFailure(current, errno);
        if (static_cast<std::size_t>(length) == target.size())
            return writeFailure(current, ENAMETOOLONG); // the link changed while it was read
        target.resize(static_cast<std::size_t>(length));
        // Example: a link /a/b holding c/d leads to /a/c/d, while one holding /x leads to /x.
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
    }
    return writeFailure(path, ELOOP);
}

std::string AtomicFile::folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

VendorError AtomicFile::write(const std::string& path, std::string_view bytes, mode_t mode)
{
    const std::string folder = folderOf(path);
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // Example: /a/b.txt gives /a/.b.txt.tmp-XXXXXX, whose X's mkostemp replaces with a unique
    // suffix; staying in the same folder keeps the rename on one file system.
    std::string temporary = folder + "/." + name + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return writeFailure(folder, errno);
    int error = fillTemporary(fd, bytes, mode);
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return writeFailure(path, error);
    }
    // Synced after the rename so that the new directory entry survives a crash.
    return syncFolder(folder);
}

Result<std::string> AtomicFile::setAside(const std::string& path, const std::string& suffix)
{
    for (int attempt = 1; attempt <= kMaxSetAsideAttempts; ++attempt) {
        // Example with suffix bak: x.bak first, then x.bak-2, x.bak-3 and so on up to x.bak-1000.
        std::string target = path + "." + suffix;
        if (attempt > 1)
            target += "-" + std::to_string(attempt);
        if (renameNoReplace(path, target) == 0) {
            if (VendorError error = syncFolder(folderOf(path)))
                return error;
            return target;
        }
        // Only a taken name moves on to the next candidate.
        if (errno != EEXIST)
            return writeFailure(path, errno);
    }
    return VendorError::make(VendorErrorCode::WriteFailed, path + ": no free name to set it aside");
}

} // namespace vendor
