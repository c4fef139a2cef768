#pragma once

#include "VendorError.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace vendor
{

// Files that are replaced whole, never left half-written: after a crash or a failure the path
// holds either its old content or the new one.
class AtomicFile
{
public:
    // Writes a temporary file in the path's folder with that mode, syncs it, renames it over
    // the path and syncs the folder. On any failure (a folder in the file's place, a folder
    // that cannot be written, a full file system) the temporary file is removed, the old file
    // is untouched, and WriteFailed names the cause.
    static VendorError write(const std::string& path, std::string_view bytes, mode_t mode);

    // Renames the file to "<path>.<suffix>" (or "<path>.<suffix>-2", "-3"... when taken),
    // never replacing anything, and syncs the folder. Gives the new path.
    static Result<std::string> setAside(const std::string& path, const std::string& suffix);

    // The path of the file that a chain of symbolic links starting at `path` finally names (a
    // relative link counts from the link's own folder); `path` itself when it is no link. The
    // file need not exist: a dangling link gives the path it names. Errors: WriteFailed for a
    // link that cannot be read, and for more than 40 links in a row (a loop).
    static Result<std::string> finalTarget(const std::string& path);

    // The folder part of a path ("." for a bare name).
    static std::string folderOf(const std::string& path);
};

} // namespace vendor
