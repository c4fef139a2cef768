#pragma once

#include "VolumeFilter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw
{

// The framework's colon paths: the volume's name, then each folder's name, joined by ":"
// ("Backup:Photos:2023"); a volume's root is its name followed by ":" ("Backup:").
//
// A POSIX file name may hold ":" but never "/", so a name in a colon path shows each ":" as
// "/" and each "/" stands for ":" (the old system's own convention). Volume names are matched
// ignoring letter case; when two volumes share a name the first in volume order wins.
class ColonPath
{
public:
    // A POSIX name as the framework shows it in a colon path, and back.
    static std::string toColonName(std::string_view posixName);
    static std::string toPosixName(std::string_view colonName);

    // The colon path of an absolute, normalised POSIX path on `volume`.
    static std::string fromPosix(const VolumeEntry& volume, const std::string& posixPath);

    // The POSIX path a colon path names, or nothing when the volume is unknown or the path is
    // malformed: no ":" at all, an empty name inside ("Vol::x"), or a "." or ".." name that
    // would climb out of its folder. One trailing ":" (a folder's form) is allowed.
    static std::optional<std::string> toPosix(std::string_view colonPath,
                                              const std::vector<VolumeEntry>& volumes);

    // Makes a POSIX path absolute (against the working folder) and drops ".", ".." and
    // repeated or trailing "/" without touching the file system.
    static std::string normalisePosix(std::string_view path);
};

} // namespace fw
