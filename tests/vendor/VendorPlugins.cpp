/*
 * Loads the vendor plug-ins once per process and gives tests small helpers around them. load()
 * runs a one-time lambda: it points XDG_CONFIG_HOME at the scratch folder, starts the runtime and
 * its services, registers factsWithFakes as the volume-facts service, loads the libraries linked
 * into a scratch plug-in folder and binds the declaration table. Tests reach the table through
 * bindings(), which calls load() first. The scratch root and the fake-volume map are process-wide
 * state; setFakeVolume fills the map that factsWithFakes reads before it falls back to the
 * framework's own volume facts.
 */
#include "VendorPlugins.h"

#include "GuiSession.h"
#include "ObjectStore_p.h"
#include "PictureServices.h"
#include "Runtime.h"
#include "RuntimeServices.h"
#include "ServiceRegistry.h"
#include "String.h"
#include "StringServices.h"
#include "VendorServices.h"
#include "ClassInfo.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace {

// Each name is symlinked from the build tree's plug-in folder, so the folder the runtime loads
// holds exactly these links.
constexpr const char* kLibraries[] = {"VendorFacts.so", "VendorIcons.so", "VendorLoginItems.so",
                                      "VendorPreferences.so", "VendorQuickTimeObjects.so", "VendorVolumes.so"};

// Call sites pass Entry values from VendorPlugins.h, which name these strings by position:
// VolumeSizeKB is 12 and the thirteenth string is VolumeSizeKBKWB. A string added or moved needs
// its Entry moved with it.
fw::BindingTable& table()
{
    // A function-local static is built on the first call; binding waits until load() has loaded
    // the plug-ins.
    static fw::BindingTable t{
        "CFPreferencesKWB.kCFPreferencesCurrentApplication as String",
        "CFPreferencesKWB.CopyAppValue(Key as CFStringKWB, ApplicationID as String) as Object",
        "CFPreferencesKWB.SetAppValue(Key as CFStringKWB, Value as Object, ApplicationID as String)",
        "CFPreferencesKWB.AppSynchronize(ApplicationID as String) as Boolean",
        "CFStringKWB.Str as String",
        "CFStringKWB.Operator_Convert as String",
        "CFBooleanKWB.Value as Boolean",
        "CFNumberKWB.Value as Double",
        "NewCFStringKWB(s as String) as CFStringKWB",
        "NewCFBooleanKWB(b as Boolean) as CFBooleanKWB",
        "VolumeFreeSizeKWB(f as FolderItem) as Double",
        "VolumeFreeSizeKBKWB(f as FolderItem) as Int64",
        "VolumeSizeKBKWB(f as FolderItem) as Int64",
        "VolumeInformationKWB(f as FolderItem) as VolumeInformationKWB",
        "UnixpathKWB(f as FolderItem) as String",
        "CountOfLoginItemsKWB(allusers as Boolean) as Integer",
        "LoginItemPropertyAtIndexKWB(what as Integer, index as Integer, allusers as Boolean) as String",
        "AddLoginItemKWB(file as FolderItem, hide as Boolean, allusers as Boolean) as Boolean",
        "RemoveLoginItemKWB(file as FolderItem, allusers as Boolean) as Boolean",
        "ApplicationFileKWB(app as Application) as FolderItem",
        "ApplicationNameKWB(app as Application) as String",
        "ComputernameKWB as String",
        "SystemFontKWB as String",
        "DelayKWB(seconds as Double)",
        "IconKWB.Constructor(f as FolderItem)",
        "IconKWB.IconFamily as IconFamilyKWB",
        "IconFamilyKWB.Thumbnail32BitData as Picture",
    };
    return t;
}

// The scratch folder; removed when the process ends.
struct Scratch {
    // The process id keeps concurrent test processes out of each other's folders.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("brenvik-vendor-test-" + std::to_string(::getpid()));
    ~Scratch()
    {
        // The error_code overload keeps a failed removal from throwing while statics are being
        // destroyed.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

// load(), pluginFolder() and scratch() all share this one folder, created on first use.
Scratch& scratchRoot()
{
    static Scratch s;
    return s;
}

std::mutex gFakeMutex;
// Keyed by the exact POSIX path that folderItemPosixPath returns for an item; entries are never
// removed.
std::map<std::string, VolumeFacts> gFakeVolumes;

// Registered as the volume-facts service: a path in gFakeVolumes gets its stored facts and the
// result 1; any other path, or a null out, goes to the framework's real service. For example,
// after setFakeVolume("/fake/3TiB", …) an item for that path reports those facts without touching
// the disk.
uint8_t factsWithFakes(FrameworkObject item, VolumeFacts* out) noexcept
{
    // take() converts the returned string and gives up its reference.
    const std::string path = VendorPlugins::take(fw::VendorServices::folderItemPosixPath(item));
    {
        std::lock_guard lock(gFakeMutex);
        // With a null out the map is skipped, so a lookup never writes through null.
        if (auto it = gFakeVolumes.find(path); it != gFakeVolumes.end() && out) {
            *out = it->second;
            return 1;
        }
    }
    return fw::VendorServices::volumeFacts(item, out);
}

// Called only from load()'s one-time lambda; a second call would throw, because create_symlink
// fails when the links already exist.
std::filesystem::path pluginFolder()
{
    const auto folder = scratchRoot().root / "plugins";
    std::filesystem::create_directories(folder);
    for (const char* library : kLibraries)
        std::filesystem::create_symlink(std::filesystem::path(BRENVIK_BUILD_DIR) / "Brenvik.app/Contents/Plugins" / library,
                                        folder / library);
    return folder;
}

} // namespace

// The static's initialiser runs the lambda exactly once; later calls do nothing. If the lambda
// throws, the next call tries again.
void VendorPlugins::load()
{
    static const bool loaded = [] {
        // The variable is overwritten before the runtime starts, so configuration the plug-ins
        // write lands in scratch and is removed with it.
        std::filesystem::create_directories(scratchRoot().root / "config");
        ::setenv("XDG_CONFIG_HOME", (scratchRoot().root / "config").c_str(), 1);
        fw::GuiSession::ensure();
        fw::Runtime::start();
        fw::installGraphics();
        fw::VendorServices::install();
        // Registered after install(); factsWithFakes still forwards every path without a fake to
        // VendorServices::volumeFacts.
        fw::registerService(kServiceVolumeFactsForFolderItem, &factsWithFakes);
        fw::Runtime::loadPlugins({pluginFolder()});
        // Binding comes last, after the plug-ins that provide the declared members are loaded.
        table().bind();
        return true;
    }();
    (void)loaded;
}

// Calling load() here gives every user a bound table even when no test called load() first.
const fw::BindingTable& VendorPlugins::bindings()
{
    load();
    return table();
}

std::filesystem::path VendorPlugins::scratch(const std::string& name)
{
    const auto folder = scratchRoot().root / "cases" / name;
    // Removing first makes a reused name start empty; both calls throw on failure.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string VendorPlugins::readFile(const std::filesystem::path& path)
{
    // When the file cannot be opened, nothing is read and the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string VendorPlugins::take(RuntimeString* string)
{
    if (!string)
        return "<null>";
    // The text is copied out before unlockString gives up the caller's reference.
    std::string text = fw::String::fromRuntime(string).toUtf8();
    fw::unlockString(string);
    return text;
}

fw::OwnedHandle VendorPlugins::folderItem(const std::filesystem::path& path)
{
    // adopt takes over the reference the service returns, so the handle releases it.
    return fw::OwnedHandle::adopt(fw::VendorServices::folderItemFromPosixPath(path.c_str()));
}

fw::OwnedHandle VendorPlugins::newObject(const char* className)
{
    return fw::OwnedHandle::adopt(fw::pluginNewInstance(className));
}

std::string VendorPlugins::className(FrameworkObject object)
{
    const fw::ObjectHeader* header = fw::ObjectStore::liveHeader(object);
    // liveHeader gives null for an object that is no longer live, which yields the empty string.
    return header ? header->cls->name() : std::string();
}

void VendorPlugins::setFakeVolume(const std::string& posixPath, const VolumeFacts& facts)
{
    std::lock_guard lock(gFakeMutex);
    // A second call for the same path replaces the earlier facts.
    gFakeVolumes[posixPath] = facts;
}
