#pragma once

#include <string>

namespace vendor
{

// A program file and the application bundle it belongs to: the bundle is the folder
// "<Name>.app" when the program lies in <Name>.app/Contents/MacOS.
class RunningProgram
{
public:
    static constexpr std::size_t kMaxInfoPlistBytes = 1024 * 1024;

    explicit RunningProgram(std::string executablePath);
    // The process's own program (/proc/self/exe).
    static RunningProgram current();

    const std::string& executablePath() const { return m_executable; }
    // The bundle folder, or empty when the program lies in no bundle.
    const std::string& bundleFolder() const { return m_bundle; }
    // The bundle's name without ".app"; without a bundle, the program file's name.
    std::string applicationName() const;
    // CFBundleIdentifier of the bundle's Contents/Info.plist; when the bundle, the file or the
    // key is missing or unreadable, the application name.
    std::string bundleIdentifier() const;

    // "Name.app" (letter case ignored in the extension) gives "Name"; anything else, empty.
    static std::string bundleBaseName(const std::string& folderName);

private:
    std::string m_executable;
    std::string m_bundle;
};

} // namespace vendor
