#pragma once

#include "App.h"
#include "CoreTestSupport.h"
#include "MsgBoxRecorder.h"
#include "PrefWin.h"
#include "ToolkitFixture.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The accessors App() and PrefWin() hide their class names.
using AppObject = class brenvik::App;
using PrefWindow = class brenvik::PrefWin;

namespace fw {
class RectControl;
}

// The program as far as the preferences window needs it, started once per process: the
// offscreen platform with one 1440 x 900 screen, the runtime with the real plug-in libraries of
// the build's bundle, the program's classes and bindings, the resource file and one App with a
// main status item and test volumes. The preference file goes to a private XDG_CONFIG_HOME.
//
// Each test starts from the same settings (SetUp), with the warning windows replaced by
// recorders, message boxes recorded and no window left open behind it.
class PrefWinFixture : public ToolkitFixture {
public:
    // A click on the control's widget, as the user makes it.
    static void click(PrefWindow& window, const char* control);

protected:
    static void SetUpTestSuite();
    // Gives up the cached pictures, as the program's finaliser does.
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static AppObject& app();
    // The volumes the tick reads: by default the startup volume "File System" with 500 GB free.
    static FakeVolumeSource& volumes();
    // The file in which writePrefs stores the preferences.
    static std::filesystem::path preferenceFile();
    static std::filesystem::path artifactFolder();

    // The preferences window through its accessor, as the menu opens it.
    static fw::Ref<PrefWindow> open();

    static bool isEnabled(PrefWindow& window, const char* control);
    static std::string text(PrefWindow& window, const char* control);
    static void setText(PrefWindow& window, const char* control, const char* value);
    static bool isChecked(PrefWindow& window, const char* control);
    static void setChecked(PrefWindow& window, const char* control, bool value);
    static std::vector<std::string> rows(PrefWindow& window);
    // The message boxes shown since SetUp (or messages.clear()), as UTF-8.
    std::vector<std::string> messageTexts() const;

    fw::MsgBoxRecorder messages;
    int varningShown = 0;
    std::vector<std::string> varning2Volumes;
};
