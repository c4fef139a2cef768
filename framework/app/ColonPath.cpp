/*
 * Converts between POSIX paths and the framework's colon paths, and normalises POSIX paths without
 * touching the file system. A name crossing between the two forms swaps ":" and "/". fromPosix
 * strips the volume's mount point and joins the remaining names with ":". toPosix matches the
 * leading volume name against the volume list ignoring case, then appends each checked name to its
 * mount point.
 */
#include "ColonPath.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace fw
{

namespace
{

std::string swapped(std::string_view name, char from, char to)
{
    std::string out(name);
    // toColonName("a:b") gives "a/b", and toPosixName turns it back.
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// Empty parts are kept: "a::b" gives "a", "", "b", and a trailing separator gives a trailing empty
// part; toPosix relies on this to reject "Vol::x".
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Absolute, every part a real name (not empty, ".", ".."), no trailing "/": what
// normalisePosix gives back unchanged.
bool isNormalPosix(std::string_view path)
{
    if (!path.starts_with('/'))
        return false;
    if (path.size() == 1)
        return true;
    // Running start up to size() makes a trailing "/" yield an empty last name: "/a/" reads "a"
    // and then "", so it is not normal.
    for (size_t start = 1; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool sameName(std::string_view a, std::string_view b)
{
    // Compared through QString so case folding covers non-ASCII names as well as ASCII.
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

std::string workingFolder()
{
    char buffer[PATH_MAX];
    // When getcwd fails, relative paths resolve against "/".
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

} // namespace

std::string ColonPath::toColonName(std::string_view posixName)
{
    return swapped(posixName, ':', '/');
}

std::string ColonPath::toPosixName(std::string_view colonName)
{
    return swapped(colonName, '/', ':');
}

std::string ColonPath::fromPosix(const VolumeEntry& volume, const std::string& posixPath)
{
    std::string path = toColonName(volume.name) + ":";
    // Skips the mount point and its "/": with mount point "/media/backup",
    // "/media/backup/Photos/2023" leaves "Photos/2023", giving "Backup:Photos:2023"; the path
    // equal to the mount point leaves nothing, giving "Backup:".
    std::string_view rest = std::string_view(posixPath).substr(
        std::min(posixPath.size(), volume.mountPoint == "/" ? 1 : volume.mountPoint.size() + 1));
    if (rest.empty())
        return path;
    bool first = true;
    for (std::string_view name : split(rest, '/')) {
        if (!first)
            path += ':';
        path += toColonName(name);
        first = false;
    }
    return path;
}

std::optional<std::string> ColonPath::toPosix(std::string_view colonPath,
                                              const std::vector<VolumeEntry>& volumes)
{
    size_t colon = colonPath.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view volumeName = colonPath.substr(0, colon);
    // The first volume whose name matches wins when several share a name.
    auto volume = std::find_if(volumes.begin(), volumes.end(), [&](const VolumeEntry& v) {
        return sameName(toColonName(v.name), volumeName);
    });
    if (volume == volumes.end())
        return std::nullopt;
    std::string_view rest = colonPath.substr(colon + 1);
    // "Backup:" and "Backup:Photos:" lose this one ":", so a folder's form names the same path.
    if (rest.ends_with(':'))
        rest.remove_suffix(1);
    std::string posix = volume->mountPoint;
    if (rest.empty())
        return posix;
    for (std::string_view name : split(rest, ':')) {
        if (name.empty() || name == "." || name == "..")
            return std::nullopt;
        // Avoids "//" when the mount point is "/": "Root:etc" gives "/etc".
        if (posix.back() != '/')
            posix += '/';
        posix += toPosixName(name);
    }
    return posix;
}

std::string ColonPath::normalisePosix(std::string_view path)
{
    if (isNormalPosix(path))
        return std::string(path); // a mount point or an item made from one: most calls
    std::string absolute =
        path.starts_with('/') ? std::string(path) : workingFolder() + "/" + std::string(path);
    std::vector<std::string_view> kept;
    // The kept views point into absolute, which outlives them.
    for (std::string_view name : split(absolute, '/')) {
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            // ".." at the root stays at the root: "/../a" gives "/a"; with working folder
            // "/home/u", "x/./y/../z" gives "/home/u/x/z".
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(name);
    }
    std::string normal;
    for (std::string_view name : kept) {
        normal += '/';
        normal += name;
    }
    // A path that reduces to nothing, such as "/..", becomes "/".
    return normal.empty() ? std::string("/") : normal;
}

} // namespace fw
