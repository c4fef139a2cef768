#pragma once

#include "String.h"

#include <cstdint>
#include <optional>

namespace brenvik {

// The status menu's IDs and what a choice of each does. An ID below MenuIDAbout is a volume
// number (0 is the startup volume).
constexpr int32_t MenuIDAbout = 996;
constexpr int32_t MenuIDDonate = 997;
constexpr int32_t MenuIDPreferences = 998;
constexpr int32_t MenuIDQuit = 999;

class StatusMenu {
public:
    enum class Choice { VolumeInformation, About, Donate, Preferences, Quit, Ignored };

    static Choice choiceFor(int32_t id);
    // Runs a choice: the matching window through ProgramWindows, or Quit(0).
    static void dispatch(int32_t id);

    // One entry of the menu below the volumes, top to bottom.
    struct FixedEntry {
        bool separator;
        const char* text;
        std::optional<int32_t> id; // items with an ID are enabled
    };
    static constexpr FixedEntry kEntriesAfterTotal[] = {
        {true, "", std::nullopt},
        {false, "Preferences", MenuIDPreferences},
        {true, "", std::nullopt},
        {false, "About Brenvik", MenuIDAbout},
        {false, "Donate", MenuIDDonate},
        {true, "", std::nullopt},
        {false, "Quit", MenuIDQuit},
    };

    // "Total Free Space " and the total in gigabytes.
    static fw::String totalLine(int64_t totalBytes, int32_t base);
    // The display name, " " and the volume's size text.
    static fw::String volumeLine(const fw::String& displayName, double freeBytes, int32_t base);
};

} // namespace brenvik
