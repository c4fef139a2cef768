#pragma once

#include "ProgramWindows.h"
#include "String.h"
#include "VolumeSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Volumes a test sets: the tick, the menu and the default limit read these instead of the
// machine's. An entry or a startup figure holding nothing stands for a volume that gives no
// reading.
class FakeVolumeSource : public brenvik::VolumeSource {
public:
    std::vector<std::optional<brenvik::VolumeReading>> volumes;
    std::optional<double> startupFree = 0;
    std::optional<int64_t> startupFreeKB = 0;
    std::optional<int64_t> startupSizeKB = 0;
    int startupReads = 0;

    int32_t count() override { return static_cast<int32_t>(volumes.size()); }
    std::optional<brenvik::VolumeReading> volume(int32_t index) override;
    std::optional<double> startupFreeBytes() override;
    std::optional<int64_t> startupFreeKilobytes() override { return startupFreeKB; }
    std::optional<int64_t> startupSizeKilobytes() override { return startupSizeKB; }
    // The startup volume stops giving readings (free space, free kilobytes and size).
    void silenceStartupVolume();
};

// Installs openers that record every window the core opens, as "Varning", "Varning2:<name of
// App.volnameforotherdrive>", "InfoWin:<n>", "AboutWin", "donatewin", "PrefWin", "welcomewin";
// the previous openers come back when it goes.
class WindowRecorder {
public:
    WindowRecorder();
    ~WindowRecorder();
    WindowRecorder(const WindowRecorder&) = delete;
    WindowRecorder& operator=(const WindowRecorder&) = delete;

    std::vector<std::string> opened;

private:
    brenvik::WindowOpeners m_previous;
};

// The core's classes that need no plug-in (App, Clock, UptimeClock), declared once.
void declareCoreClassesForTests();
