#pragma once

#include "TemporaryFolder.h"

#include <filesystem>
#include <string>

// The program's side in a test process, as main() sets it up: a private session bus, the
// QApplication with the Carbon main queue drained on its loop, the framework's classes and
// services, the real plug-in libraries of the build's bundle, the core's classes and the bound
// declaration table. The process's XDG_CONFIG_HOME is a fresh temporary folder, set before any
// plug-in reads it and removed when the process ends, and the resource file is the build's.
// Made once per process.
class ProgramHost {
public:
    static ProgramHost& instance();

    const std::filesystem::path& configHome() const { return m_configHome.path(); }
    // The test program's preference file and autostart folder.
    std::filesystem::path preferenceFile() const;
    // Writes that file as a property list of these entries ("<key>UG</key><string>7</string>"...).
    // The store takes it only when nothing read it in this process yet.
    void writePreferenceFile(const std::string& entries) const;
    std::filesystem::path autostartFolder() const { return configHome() / "autostart"; }
    // True when the bundle holds that plug-in library (e.g. "Vellumport.so").
    static bool hasPlugin(const std::string& fileName);

    // Marks the preference store as read in this process (the vendor reads a domain once).
    static bool preferencesTouched();
    static void touchPreferences();

private:
    ProgramHost();
    TemporaryFolder m_configHome{"brenvik-core-config"};
};
