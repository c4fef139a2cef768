/*
 * Finds <root>/System/Library/Frameworks, creating it and any missing parents when asked, and
 * turns it into an FSRef through FSPathMakeRef, which resolves symbolic links. An empty root is
 * fnfErr, and a failed directory check counts as missing.
 */
#include "Files/FrameworksFolder.h"

#include <filesystem>
#include <system_error>

OSErr FrameworksFolder::find(const std::string& root, bool create, FSRef* out)
{
    if (root.empty())
        return fnfErr;
    try {
        const std::string folder = root + "/System/Library/Frameworks";
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            if (!create)
                return fnfErr;
            std::filesystem::create_directories(folder, error);
            if (error)
                return ioErr;
        }
        return OSErr(FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), out, nullptr));
    } catch (...) {
        return memFullErr;
    }
}
