/*
 * Loads plug-in shared libraries with dlopen and runs each library's init entry with the service
 * resolver. The library is recorded first and marked as initialising while init runs, so the
 * registration services can find it.
 */
#include "PluginHost.h"

#include "PluginSDK.h"
#include "Runtime.h"
#include "ServiceRegistry.h"

#include <algorithm>
#include <dlfcn.h>

namespace fw {

PluginHost& PluginHost::instance()
{
    static PluginHost host;
    return host;
}

std::vector<std::filesystem::path> PluginHost::libraryFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop just
    // ends.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".so" && it->is_regular_file(error))
            files.push_back(it->path());
    }
    // Sorting gives the same load order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

bool PluginHost::load(const std::filesystem::path& path)
{
    std::error_code error;
    // Comparing canonical paths catches the same library reached through a different spelling or a
    // symlink.
    const auto canonical = std::filesystem::canonical(path, error);
    if (error) {
        Runtime::warn("no plug-in library at " + path.string());
        return false;
    }
    for (const auto& library : m_libraries) {
        if (library.path == canonical) {
            Runtime::warn("the plug-in library " + canonical.string() + " is loaded already");
            return false;
        }
    }
    // RTLD_NOW resolves every symbol now, so an unresolved one fails the load here instead of at a
    // later call.
    void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Runtime::warn("the plug-in library " + canonical.string() + " did not load: " + (why ? why : "?"));
        return false;
    }
    auto init = reinterpret_cast<PluginInitProc>(dlsym(handle, kPluginInitSymbol));
    if (!init) {
        Runtime::warn("the plug-in library " + canonical.string() + " has no " + kPluginInitSymbol);
        dlclose(handle);
        return false;
    }
    // The record is added before init runs so initialising() can point at it. It stays, and load
    // returns true, even when init throws.
    m_libraries.push_back({canonical, handle, 0});
    m_initialising = &m_libraries.back();
    try {
        init(&ServiceRegistry::resolve);
    } catch (...) {
        Runtime::warn("the plug-in library " + canonical.string() + " threw from " + kPluginInitSymbol);
    }
    m_initialising = nullptr;
    return true;
}

} // namespace fw
