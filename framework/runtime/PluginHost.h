#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {

// Loads the plug-in libraries and keeps them for the life of the process (their records are
// used in place). Main thread only.
class PluginHost {
public:
    struct Library {
        std::filesystem::path path;
        void* handle = nullptr;
        int32_t announcedVersion = 0; // what it passed to RegisterPluginVersion, 0 if nothing
    };

    static PluginHost& instance();

    // The *.so files of a folder, in name order; none for a missing folder.
    static std::vector<std::filesystem::path> libraryFiles(const std::filesystem::path& folder);
    // dlopen, then PluginInit with the service resolver. False, with a message on standard
    // error, for a library that does not load, has no PluginInit or was loaded already.
    bool load(const std::filesystem::path& path);

    const std::deque<Library>& libraries() const { return m_libraries; }
    // The library whose PluginInit is running, or null.
    Library* initialising() { return m_initialising; }

private:
    PluginHost() = default;
    std::deque<Library> m_libraries; // stable addresses: a PluginInit may load another library
    Library* m_initialising = nullptr;
};

} // namespace fw
