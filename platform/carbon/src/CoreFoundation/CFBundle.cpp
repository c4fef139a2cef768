// CFBundle: the "NSCFBundle" class and the C interface.
#include <CoreFoundation/CFBundle.h>

#include "CoreFoundation/CFClasses.h"
#include "CoreFoundation/CFObject.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace
{

// A bundle folder and its executable. The executable is never unloaded: code and data taken
// from it may outlive the bundle object.
class BundleStorage
{
public:
    BundleStorage(std::string folder, std::string executable)
        : m_folder(std::move(folder)), m_executable(std::move(executable))
    {
    }

    const std::string& folder() const { return m_folder; }

    // The lock ensures dlopen runs once when threads load together. A failed attempt leaves
    // m_handle null, so a later call tries again.
    bool load()
    {
        std::lock_guard lock(m_mutex);
        if (!m_handle) {
            m_handle = dlopen(m_executable.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!m_handle)
                std::fprintf(stderr, "CFBundle: cannot load %s: %s\n", m_executable.c_str(),
                             dlerror());
        }
        return m_handle != nullptr;
    }

    bool isLoaded() const
    {
        std::lock_guard lock(m_mutex);
        return m_handle != nullptr;
    }

    // load() takes and releases the lock itself, and std::mutex is not recursive, so the lock is
    // taken only after it returns; m_handle never changes once set.
    void* symbol(const char* name)
    {
        if (!name || !load())
            return nullptr;
        std::lock_guard lock(m_mutex);
        return dlsym(m_handle, name);
    }

private:
    // Mutable so that the const isLoaded can lock it.
    mutable std::mutex m_mutex;
    std::string m_folder;
    std::string m_executable;
    // Stays null until a dlopen succeeds; no dlclose is ever made.
    void* m_handle = nullptr;
};

using BundleObject = CFObject<BundleStorage>;

BundleStorage* storage(CFBundleRef bundle)
{
    return BundleObject::get(bundle, cfBundleClass());
}

// "Cocoa.framework" -> "Cocoa"; a name without extension stays as it is.
std::string executableName(const std::string& folder)
{
    // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole string is kept:
    // "/x/Cocoa.framework" gives "Cocoa.framework".
    const std::string name = folder.substr(folder.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension is cut: "Brenvik.app" gives "Brenvik", "a.b.c" gives "a.b". A
    // leading dot, as in ".app", keeps the name whole.
    return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

void* symbolOf(CFBundleRef bundle, CFStringRef name)
{
    BundleStorage* s = storage(bundle);
    // A null pointer from CFStringGetCStringPtr (for example a NULL name) makes symbol() return
    // null without loading.
    return s ? s->symbol(CFStringGetCStringPtr(name, kCFStringEncodingUTF8)) : nullptr;
}

std::string describeBundle(CFTypeRef object)
{
    // The const_cast is needed because CFBundleRef points to non-const while the description
    // callback gets a const CFTypeRef.
    BundleStorage* s = storage(static_cast<CFBundleRef>(const_cast<void*>(object)));
    if (!s)
        return std::string();
    return "CFBundle <" + s->folder() + "> (" + (s->isLoaded() ? "loaded" : "not loaded") + ")";
}

} // namespace

Class cfBundleClass()
{
    static const Class cls = BundleObject::registerClass("NSCFBundle", describeBundle);
    return cls;
}

extern "C" {

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    // A path that does not fit in 4096 bytes makes the conversion fail, so the bundle is not
    // created.
    char path[4096];
    struct stat info;
    // stat follows symbolic links. Only the folder is checked here; a missing executable shows up
    // later, when load() fails.
    if (!CFURLGetFileSystemRepresentation(bundleURL, true, reinterpret_cast<UInt8*>(path),
                                          sizeof path) ||
        stat(path, &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    try {
        std::string folder(path);
        // For the folder "/x/Cocoa.framework" this gives "/x/Cocoa.framework/Cocoa".
        std::string executable = folder + "/" + executableName(folder);
        return reinterpret_cast<CFBundleRef>(
            BundleObject::create(cfBundleClass(), std::move(folder), std::move(executable)));
    } catch (...) {
        return nullptr;
    }
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle)
{
    BundleStorage* s = storage(bundle);
    // A non-bundle gives false without touching the loader.
    return s && s->load();
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle)
{
    BundleStorage* s = storage(bundle);
    return s && s->isLoaded();
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    return symbolOf(bundle, functionName);
}

void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName)
{
    return symbolOf(bundle, symbolName);
}

} // extern "C"
