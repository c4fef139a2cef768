/*
 * Describes the running executable and, when it sits inside an application bundle, that bundle.
 * The constructor walks three folders up from the executable path. applicationName and
 * bundleIdentifier then prefer the bundle, reading the identifier from its Info.plist through
 * BoundedFile and PropertyList and falling back to the name.
 */
#include "RunningProgram.h"

#include "BoundedFile.h"
#include "PropertyList.h"

#include <filesystem>
#include <strings.h>
#include <system_error>

namespace vendor
{

namespace
{

std::string lastPart(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // Unlike AtomicFile::folderOf, a bare name also gives "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

RunningProgram::RunningProgram(std::string executablePath) : m_executable(std::move(executablePath))
{
    const std::string macOS = parentOf(m_executable);
    const std::string contents = parentOf(macOS);
    const std::string bundle = parentOf(contents);
    // Example: /Apps/Foo.app/Contents/MacOS/foo yields the bundle /Apps/Foo.app; any other layout
    // leaves m_bundle empty.
    if (lastPart(macOS) == "MacOS" && lastPart(contents) == "Contents" && !bundleBaseName(lastPart(bundle)).empty())
        m_bundle = bundle;
}

RunningProgram RunningProgram::current()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read the path is empty, giving no bundle and an empty
    // applicationName.
    return RunningProgram(error ? std::string() : self.string());
}

std::string RunningProgram::bundleBaseName(const std::string& folderName)
{
    constexpr std::size_t kExtension = 4; // ".app"
    // The extension matches in any case, and a name of only ".app" gives an empty base, so it
    // counts as no bundle.
    if (folderName.size() <= kExtension ||
        ::strcasecmp(folderName.c_str() + folderName.size() - kExtension, ".app") != 0)
        return {};
    return folderName.substr(0, folderName.size() - kExtension);
}

std::string RunningProgram::applicationName() const
{
    return m_bundle.empty() ? lastPart(m_executable) : bundleBaseName(lastPart(m_bundle));
}

std::string RunningProgram::bundleIdentifier() const
{
    if (!m_bundle.empty()) {
        if (auto text = BoundedFile::read(m_bundle + "/Contents/Info.plist", kMaxInfoPlistBytes)) {
            if (auto info = PropertyList::readDictionary(*text)) {
                std::string identifier = info->text("CFBundleIdentifier").value_or("");
                if (!identifier.empty())
                    return identifier;
            }
        }
    }
    // Reached when there is no bundle, when Info.plist is unreadable or malformed, or when the
    // identifier is missing, empty or not text.
    return applicationName();
}

} // namespace vendor
