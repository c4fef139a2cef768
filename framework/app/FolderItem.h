#pragma once

#include "ClassInfo.h"
#include "Object.h"
#include "Ref.h"
#include "String.h"

#include <cstdint>
#include <string>

namespace fw
{

// The framework's file reference (class "FolderItem"): a POSIX path, absolute and normalised,
// that need not exist. Its volume is the listed volume whose mount point holds the path
// (VolumeList), looked up when asked, so it follows mounts and unmounts.
//
//   Name          the item's name as colon paths show it (a ":" of the POSIX name reads "/");
//                 a volume's root gives the volume's name
//   DisplayName   what a file manager shows: the POSIX name; a volume's root, its name
//   AbsolutePath  the colon path: "Backup:Photos:2023"; a volume's root "Backup:"
//   Parent        the folder that holds it; nil for a volume's root
//   Child(name)   the item of that name inside it (a Name, so "/" stands for ":"); nil for an
//                 empty, "." or ".." name or one holding ":"
class FolderItem : public Object
{
public:
    // The item of a POSIX path; a relative path counts from the working folder.
    static Ref<FolderItem> fromPosixPath(const std::string& path);

    String Name() const;
    String DisplayName() const;
    String AbsolutePath() const;
    Ref<FolderItem> Parent() const;
    Ref<FolderItem> Child(const String& name) const;
    bool Exists() const;    // the path names something, a dangling link included
    bool Directory() const; // a folder, or a link to one

    // For the framework itself (plug-ins receive it through a service).
    const std::string& posixPath() const { return m_path; }
    bool isVolumeRoot() const;

protected:
    FolderItem(const ClassInfo& cls, std::string normalisedPath);

private:
    std::string m_path;
};

// The colon path (or, when it starts with "/", the POSIX path) as a folder item; nil when the
// volume is unknown or the path is malformed (see ColonPath). The item need not exist.
Ref<FolderItem> GetFolderItem(const String& path);
// The system folder on the startup volume: /etc, which the system keeps on the root file
// system; nil if it is missing.
Ref<FolderItem> SystemFolder();
// The mounted volumes (VolumeList): volume 0 is "/". Volume(i) is nil outside 0..count-1.
int32_t VolumeCount();
Ref<FolderItem> Volume(int32_t index);

} // namespace fw
