#include "FolderItem.h"

#include "ClassTable.h"
#include "ColonPath.h"
#include "VolumeList.h"

#include <sys/stat.h>

namespace fw
{

namespace
{

constexpr const char* kSystemFolderPath = "/etc";

std::string lastPart(const std::string& path)
{
    return path == "/" ? std::string() : path.substr(path.find_last_of('/') + 1);
}

VolumeEntry volumeHolding(const std::string& path)
{
    return VolumeList::shared().volumeHolding(path).second;
}

} // namespace

FolderItem::FolderItem(const ClassInfo& cls, std::string normalisedPath)
    : Object(cls), m_path(std::move(normalisedPath))
{
}

Ref<FolderItem> FolderItem::fromPosixPath(const std::string& path)
{
    // Looked up once: a class stays in the table for the life of the process.
    static const ClassInfo& folderItemClass = ClassTable::instance().require("FolderItem");
    return Ref<FolderItem>(new FolderItem(folderItemClass,
                                          ColonPath::normalisePosix(path)));
}

bool FolderItem::isVolumeRoot() const
{
    return volumeHolding(m_path).mountPoint == m_path;
}

String FolderItem::Name() const
{
    const VolumeEntry volume = volumeHolding(m_path);
    return String(
        ColonPath::toColonName(volume.mountPoint == m_path ? volume.name : lastPart(m_path)));
}

String FolderItem::DisplayName() const
{
    // A path that is a mount point is that volume's root; no other path is one.
    std::optional<std::string> volumeName = VolumeList::shared().nameOfVolumeMountedAt(m_path);
    return String(volumeName ? std::move(*volumeName) : lastPart(m_path));
}

String FolderItem::AbsolutePath() const
{
    return String(ColonPath::fromPosix(volumeHolding(m_path), m_path));
}

Ref<FolderItem> FolderItem::Parent() const
{
    if (isVolumeRoot())
        return nullptr;
    return fromPosixPath(m_path.substr(0, std::max<size_t>(m_path.find_last_of('/'), 1)));
}

Ref<FolderItem> FolderItem::Child(const String& name) const
{
    const std::string colonName = name.toUtf8();
    if (colonName.empty() || colonName == "." || colonName == ".." ||
        colonName.find_first_of(std::string_view(":\0", 2)) != std::string::npos)
        return nullptr;
    return fromPosixPath((m_path == "/" ? m_path : m_path + "/") +
                         ColonPath::toPosixName(colonName));
}

bool FolderItem::Exists() const
{
    struct stat info {
    };
    return ::lstat(m_path.c_str(), &info) == 0;
}

bool FolderItem::Directory() const
{
    struct stat info {
    };
    return ::stat(m_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Ref<FolderItem> GetFolderItem(const String& path)
{
    const std::string text = path.toUtf8();
    if (text.find('\0') != std::string::npos)
        return nullptr;
    if (text.starts_with('/'))
        return FolderItem::fromPosixPath(text);
    std::optional<std::string> posix = ColonPath::toPosix(text, VolumeList::shared().volumes());
    return posix ? FolderItem::fromPosixPath(*posix) : nullptr;
}

Ref<FolderItem> SystemFolder()
{
    // Asked every tick. The item never changes (a path, read when asked) and /etc, once found,
    // stays a folder on the root file system: one item, kept for the process (never destroyed,
    // so no static destructor runs after the runtime).
    static Ref<FolderItem>& found = *new Ref<FolderItem>();
    if (!found) {
        Ref<FolderItem> folder = FolderItem::fromPosixPath(kSystemFolderPath);
        if (folder->Directory())
            found = folder;
    }
    return found;
}

int32_t VolumeCount()
{
    return VolumeList::shared().count();
}

Ref<FolderItem> Volume(int32_t index)
{
    std::optional<std::string> mountPoint = VolumeList::shared().mountPoint(index);
    return mountPoint ? FolderItem::fromPosixPath(*mountPoint) : nullptr;
}

} // namespace fw
