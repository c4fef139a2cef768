/*
 * Keeps the runtime's process-wide state: a start-once flag, the framework version, and the
 * application's yield, message box and warning hooks. Each hook is replaced under one mutex. Each
 * caller copies the hook under the lock and calls the copy after releasing it, so a hook may
 * install hooks itself without deadlocking, and a replacement cannot destroy a hook while it runs.
 */
#include "Runtime.h"

#include "ClassTable.h"
#include "MemoryBlock.h"
#include "Object.h"
#include "ObjectArray.h"
#include "PluginHost.h"
#include "ServiceRegistry.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace fw {

namespace {

struct Hooks {
    std::mutex mutex;
    std::function<void()> yield;
    std::function<void(const String&)> messageBox;
    std::function<void(const std::string&)> warningSink;
};

// A function-local static, built on first use.
Hooks& hooks()
{
    static Hooks h;
    return h;
}

std::atomic<double>& versionSlot()
{
    static std::atomic<double> version{Runtime::kDefaultFrameworkVersion};
    return version;
}

bool& startedFlag()
{
    static bool started = false;
    return started;
}

} // namespace

void Runtime::start()
{
    if (startedFlag())
        return;
    startedFlag() = true;
    ClassTable& table = ClassTable::instance();
    (void)table.setFactory("MemoryBlock", &MemoryBlock::createForClass);
    (void)table.setFactory("ObjectArray", &ObjectArray::createForClass);
    (void)ServiceRegistry::instance();
}

int Runtime::loadPlugins(const std::vector<std::filesystem::path>& folders)
{
    // start runs first, so the framework classes exist before any plug-in registers its own.
    start();
    int loaded = 0;
    for (const auto& folder : folders) {
        for (const auto& file : PluginHost::libraryFiles(folder)) {
            if (PluginHost::instance().load(file))
                ++loaded;
        }
    }
    return loaded;
}

std::filesystem::path Runtime::bundlePluginFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    // Two levels above the executable: for /a/b/bin/app the result is /a/b/Plugins. An unreadable
    // link gives an empty path.
    return executable.parent_path().parent_path() / "Plugins";
}

int Runtime::shutdown(int exitCode)
{
    // The warning sink stays installed, so later warnings still reach it.
    std::lock_guard lock(hooks().mutex);
    hooks().yield = nullptr;
    hooks().messageBox = nullptr;
    return exitCode;
}

void Runtime::setFrameworkVersion(double version)
{
    versionSlot().store(version);
}

double Runtime::frameworkVersion()
{
    return versionSlot().load();
}

void Runtime::setYieldHook(std::function<void()> hook)
{
    std::lock_guard lock(hooks().mutex);
    hooks().yield = std::move(hook);
}

void Runtime::yieldToFramework()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(hooks().mutex);
        hook = hooks().yield;
    }
    if (hook)
        hook();
}

void Runtime::setMessageBoxHook(std::function<void(const String&)> hook)
{
    std::lock_guard lock(hooks().mutex);
    hooks().messageBox = std::move(hook);
}

void Runtime::showMessage(const String& text)
{
    std::function<void(const String&)> hook;
    {
        std::lock_guard lock(hooks().mutex);
        hook = hooks().messageBox;
    }
    if (hook) {
        hook(text);
        return;
    }
    // Without a hook, the text goes to standard error as UTF-8 and the call returns at once.
    std::fprintf(stderr, "%s\n", text.toUtf8().c_str());
}

void Runtime::warn(const std::string& message)
{
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(hooks().mutex);
        sink = hooks().warningSink;
    }
    if (sink)
        sink(message);
    else
        std::fprintf(stderr, "runtime: %s\n", message.c_str());
}

void Runtime::setWarningSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard lock(hooks().mutex);
    hooks().warningSink = std::move(sink);
}

void Runtime::destroyCppPart(Object* object)
{
    delete object;
}

} // namespace fw
