/*
 * Reads and changes one XDG autostart folder. desktopFileNames lists the qualifying file names.
 * readEntries reads each through BoundedFile and DesktopEntry::parse into Entry records, and both
 * entries and removeNamed sit on top of it. write stores a whole file through AtomicFile after
 * making the folder. Nothing but the folder path is kept between calls.
 */
#include "AutostartFolder.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "DesktopEntry.h"
#include "RuntimeText.h"
#include "UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace vendor
{

namespace
{

constexpr std::string_view kExtension = ".desktop";

bool isDesktopFileName(const std::string& name)
{
    // Something must come before the extension and the name must not start with a dot, so
    // ".desktop" itself and names like ".x.desktop" are skipped.
    return name.size() > kExtension.size() && name.front() != '.' && name.ends_with(kExtension);
}

bool isPlainFileName(const std::string& name)
{
    // Refuses names that would leave the folder or name it, such as "", ".", ".." or "a/b".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

AutostartFolder AutostartFolder::forUser()
{
    return AutostartFolder(UserFolders::configHome() + "/autostart");
}

AutostartFolder AutostartFolder::forAllUsers()
{
    return AutostartFolder(kAllUsersPath);
}

std::vector<std::string> AutostartFolder::desktopFileNames() const
{
    std::vector<std::string> names;
    DIR* folder = ::opendir(m_path.c_str());
    if (!folder)
        return names;
    while (const dirent* item = ::readdir(folder)) {
        std::string name = item->d_name;
        if (isDesktopFileName(name))
            names.push_back(std::move(name));
        // The scan stops after kMaxFileNames matches, before sorting, so in a larger folder the
        // names kept depend on readdir order.
        if (names.size() >= kMaxFileNames)
            break;
    }
    ::closedir(folder);
    // Sorted by byte value, so entries come in a stable file-name order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<AutostartFolder::Entry> AutostartFolder::readEntries(bool includeHidden) const
{
    std::vector<Entry> entries;
    for (const std::string& fileName : desktopFileNames()) {
        Result<std::string> text = BoundedFile::read(m_path + "/" + fileName, DesktopEntry::kMaxBytes);
        // A file that BoundedFile cannot read is skipped without error.
        if (!text)
            continue;
        DesktopEntry::Fields fields = DesktopEntry::parse(*text);
        if (fields.hidden && !includeHidden)
            continue;
        if (fields.name.empty())
            fields.name = fileName.substr(0, fileName.size() - kExtension.size());
        entries.push_back({fileName, std::move(fields.name), std::move(fields.exec)});
        if (entries.size() >= kMaxEntries)
            break;
    }
    return entries;
}

std::vector<AutostartFolder::Entry> AutostartFolder::entries() const
{
    return readEntries(false);
}

VendorError AutostartFolder::write(const std::string& fileName, const std::string& contents) const
{
    if (!isPlainFileName(fileName))
        return VendorError::make(VendorErrorCode::InvalidArgument, "\"" + fileName + "\" is no file name");
    // The folder is made with mode 0700 when missing; an error here stops the write.
    if (VendorError error = UserFolders::makeFolders(m_path, 0700))
        return error;
    return AtomicFile::write(m_path + "/" + fileName, contents, kEntryMode);
}

VendorError AutostartFolder::removeNamed(const std::string& name) const
{
    VendorError failure;
    // Passes true so that Hidden entries with the name are removed too; the kMaxEntries cap in
    // readEntries also limits which files are seen.
    for (const Entry& entry : readEntries(true)) {
        if (!RuntimeText::equalIgnoringCase(entry.name, name))
            continue;
        const std::string path = m_path + "/" + entry.fileName;
        // A file already gone counts as removed. Any other failure is recorded while the loop
        // carries on, and only the last one is returned.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            failure = VendorError::make(VendorErrorCode::WriteFailed, path + ": " + std::strerror(errno));
    }
    return failure;
}

} // namespace vendor
