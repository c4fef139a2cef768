#pragma once

#include "VendorError.h"

#include <string>
#include <vector>

namespace vendor
{

// A folder of XDG autostart entries: the current user's ($XDG_CONFIG_HOME/autostart, else
// ~/.config/autostart) or the system's (/etc/xdg/autostart, which only root may change).
// Every call reads the folder afresh. An entry is a readable "*.desktop" file whose
// [Desktop Entry] is not Hidden; entries are taken in the order of their file names, at most
// kMaxEntries of them. An entry without a Name is named by its file name without ".desktop".
class AutostartFolder
{
public:
    static constexpr std::size_t kMaxEntries = 1000;
    static constexpr std::size_t kMaxFileNames = 10000;
    static constexpr const char* kAllUsersPath = "/etc/xdg/autostart";
    static constexpr mode_t kEntryMode = 0644;

    struct Entry {
        std::string fileName;
        std::string name;
        std::string exec;
    };

    explicit AutostartFolder(std::string path) : m_path(std::move(path)) {}
    static AutostartFolder forUser();
    static AutostartFolder forAllUsers();

    const std::string& path() const { return m_path; }
    std::vector<Entry> entries() const;

    // Writes "<fileName>" (a plain file name) atomically, making the folder when missing.
    VendorError write(const std::string& fileName, const std::string& contents) const;
    // Removes the file of every entry whose Name equals `name`, letter case ignored (Hidden
    // entries included). Errors: WriteFailed when one could not be removed.
    VendorError removeNamed(const std::string& name) const;

private:
    std::vector<std::string> desktopFileNames() const;
    std::vector<Entry> readEntries(bool includeHidden) const;

    std::string m_path;
};

} // namespace vendor
