#pragma once

#include "String.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw {

class Object;

// The framework runtime's start-up and its hooks into the application layer.
//
// Start-up, in the order of the system (all on the main thread):
//   1. Runtime::start()                 framework classes and services
//   2. each framework area installs its factories (ClassTable::setFactory) and services
//      (registerService)
//   3. Runtime::loadPlugins(folders)    plug-in classes (PluginInit of each library)
//   4. declareProgramClass(...)         the program's classes
//   5. BindingTable::bind()             the program's declarations
// and at the end Runtime::shutdown(exitCode), whose result is the process exit code.
class Runtime {
public:
    static constexpr double kDefaultFrameworkVersion = 5.9;

    // Builds the framework classes and the service table. Calling it again does nothing.
    static void start();
    // Loads every plug-in library (*.so) of the folders, each folder's files in name order,
    // and calls its PluginInit. A library that does not load, lacks PluginInit or was loaded
    // already is skipped with a message on standard error. Returns how many were initialised.
    static int loadPlugins(const std::vector<std::filesystem::path>& folders);
    // The bundle's plug-in folder: Contents/Plugins beside the executable's Contents/MacOS.
    static std::filesystem::path bundlePluginFolder();
    // Ends the runtime: hooks are dropped. Plug-in libraries stay loaded, since their records
    // are used in place. Returns exitCode.
    static int shutdown(int exitCode);

    // The version that GetFrameworkVersion reports. Below 5.9 the host reads the plug-ins'
    // method records in their legacy three-word form.
    static void setFrameworkVersion(double version);
    static double frameworkVersion();

    // YieldToFramework: lets the event loop handle its pending events once. The application
    // layer installs it; without it the service does nothing.
    static void setYieldHook(std::function<void()> hook);
    static void yieldToFramework();
    // RuntimeMsgBox: a modal message box that returns when dismissed. Without a hook the text
    // goes to standard error.
    static void setMessageBoxHook(std::function<void(const String&)> hook);
    static void showMessage(const String& text);

    // A refusal or fault at the plug-in boundary: one line on standard error, or to the sink
    // when one is installed (tests and the fuzz targets collect or drop them).
    static void warn(const std::string& message);
    static void setWarningSink(std::function<void(const std::string&)> sink);

private:
    friend class ObjectStore;
    // Runs the C++ destructor of an object whose reference count reached 0.
    static void destroyCppPart(Object* object);
};

} // namespace fw
