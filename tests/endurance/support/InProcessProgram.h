#pragma once

#include "App.h"
#include "Ref.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The program inside a test or benchmark process, set up as main() sets it up: the Qt
// application (offscreen without a display), the Carbon main queue drained on its loop, the
// framework's classes, the real plug-in libraries of the build's bundle, the program's classes
// (the windows too, when the process links brenvik_program whole), the bound declaration table
// and the bundle's resource file. The process gets a temporary XDG_CONFIG_HOME, set before any
// plug-in reads it. Made once per process; main thread only.
//
// The session bus is the caller's choice: start one (PrivateSessionBus) before the first call.
class InProcessProgram {
public:
    // The build tree the process was built in (its Brenvik.app).
    static InProcessProgram& start(const std::filesystem::path& buildDir);
    static InProcessProgram& instance();

    const std::filesystem::path& configHome() const { return m_configHome; }
    std::filesystem::path preferenceFile() const;

    // Writes a preference file that starts quietly: no first-run window, no warning, no sound,
    // no e-mail, no uptime item, no login item; `changes` replace or add entries, each a key
    // and its value as property-list XML ("<true/>", "<string>1</string>"). Call before open().
    using PreferenceEntries = std::vector<std::pair<std::string, std::string>>;
    void writeQuietPreferences(const PreferenceEntries& changes = {}) const;

    // Makes the application object and opens it as the event loop would (App's Open). The timer
    // of the tick is switched off: the caller drives the ticks.
    fw::Ref<class brenvik::App> open();
    // What the program does after its event loop: the windows still open close, the resource
    // caches are given up and the application object is let go.
    void finish();

    // One tick as the timer gives it: App.tempUpdate, then the turn of the event loop in which
    // the status item publishes what changed.
    static void tick();
    // A few turns of the event loop, so that what was queued is delivered.
    static void settle();

private:
    explicit InProcessProgram(const std::filesystem::path& buildDir);

    std::filesystem::path m_bundle;
    std::filesystem::path m_configHome;
    fw::Ref<class brenvik::App> m_app;
};
