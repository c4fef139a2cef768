/*
 * Maps the status menu's item IDs to actions and builds the texts of its total and volume lines
 * from SizeText.
 */
#include "StatusMenu.h"

#include "Application.h"
#include "ProgramWindows.h"
#include "SizeText.h"

namespace brenvik {

StatusMenu::Choice StatusMenu::choiceFor(int32_t id)
{
    // Every ID below 996 counts as a volume number, negative ones included, and dispatch passes it
    // unchanged to showVolymInfo. IDs above 999 fall to Ignored.
    if (id < MenuIDAbout)
        return Choice::VolumeInformation;
    switch (id) {
    case MenuIDAbout: return Choice::About;
    case MenuIDDonate: return Choice::Donate;
    case MenuIDPreferences: return Choice::Preferences;
    case MenuIDQuit: return Choice::Quit;
    default: return Choice::Ignored;
    }
}

void StatusMenu::dispatch(int32_t id)
{
    switch (choiceFor(id)) {
    case Choice::VolumeInformation: ProgramWindows::showVolymInfo(id); break;
    case Choice::About: ProgramWindows::showAboutWin(); break;
    case Choice::Donate: ProgramWindows::showDonatewin(); break;
    case Choice::Preferences: ProgramWindows::showPrefWin(); break;
    case Choice::Quit: fw::Quit(0); break;
    case Choice::Ignored: break;
    }
}

fw::String StatusMenu::totalLine(int64_t totalBytes, int32_t base)
{
    // Example: 5,000,000,000 bytes with base 1000 gives "Total Free Space 5.00 GB".
    return fw::String("Total Free Space ") + totalSizeText(totalBytes, base);
}

fw::String StatusMenu::volumeLine(const fw::String& displayName, double freeBytes, int32_t base)
{
    return displayName + " " + volumeSizeText(freeBytes, base);
}

} // namespace brenvik
