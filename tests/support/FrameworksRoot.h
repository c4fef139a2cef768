#pragma once

#include "TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

// A system root of a test's own, for a child process. <root>/lib holds copies of platform
// libraries; each of them finds the system root from its own file, so a child started with
// LD_LIBRARY_PATH set to libraryPath() looks for frameworks in <root>/System/Library/Frameworks
// alone, which holds what the test puts there. The root lies under `parent`, in the build tree
// (a temporary directory may forbid running code), and goes with the object.
class FrameworksRoot {
public:
    FrameworksRoot(const std::filesystem::path& parent, const std::string& name,
                   std::initializer_list<std::filesystem::path> copiedLibraries)
        : m_folder(name, parent)
    {
        std::filesystem::create_directories(libraries());
        std::filesystem::create_directories(frameworks());
        for (const std::filesystem::path& library : copiedLibraries)
            std::filesystem::copy_file(library, libraries() / library.filename());
    }

    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path libraries() const { return path() / "lib"; }
    std::filesystem::path frameworks() const { return path() / "System" / "Library" / "Frameworks"; }

    // A bundle NAME.framework whose executable NAME is a copy of `executable`.
    void addFramework(const std::string& name, const std::filesystem::path& executable) const
    {
        const std::filesystem::path bundle = frameworks() / (name + ".framework");
        std::filesystem::create_directories(bundle);
        std::filesystem::copy_file(executable, bundle / name);
    }
    // A framework bundle of the build, linked in whole.
    void linkFramework(const std::filesystem::path& bundle) const
    {
        std::filesystem::create_directory_symlink(bundle, frameworks() / bundle.filename());
    }

    // LD_LIBRARY_PATH for the child: the root's libraries first, then what this process has.
    std::string libraryPath() const
    {
        const char* inherited = std::getenv("LD_LIBRARY_PATH");
        const std::string own = libraries().string();
        return inherited && *inherited ? own + ":" + inherited : own;
    }

private:
    TemporaryFolder m_folder;
};
