/*
 * Checks how PanelHostFacts chooses between a panel label and text drawn in the icon, and the two
 * PanelHostMonitor helpers that supply its facts. Each facts value is built in this order: a list
 * of host processes, the watcher's process, and pairs of Xfce plug-in number and label setting.
 * The look follows who runs the host and the watcher, and for Xfce's tray, the setting of the
 * tray's own plug-in. The helpers turn an Xfconf property path into a plug-in number and read a
 * process's command and executable from its pid.
 */
#include "PanelHostFacts.h"
#include "PanelHostMonitor.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The executable defaults to empty, so a case can give just the command.
PanelProcess process(const char* command, const char* executable = "")
{
    return {QString::fromLatin1(command), QString::fromLatin1(executable)};
}

// Turns a look into a word so a failure prints a readable name; any look other than Label prints
// as text in icon.
const char* lookName(PanelLook look)
{
    return look == PanelLook::Label ? "label" : "text in icon";
}

} // namespace

TEST(PanelHostFacts, TheLookFollowsWhatTheBusTellsOfThePanels)
{
    // The command is the plug-in's name, panel-<number>-sntray, and the executable is the wrapper
    // it runs in; the number 7 ties it to the label settings in the cases.
    const PanelProcess xfceTray = process("panel-7-sntray", "/usr/lib/x86_64-linux-gnu/xfce4/panel/wrapper-2.0");
    struct Case {
        const char* name;
        PanelHostFacts facts;
        PanelLook look;
    };
    // Label comes out in these cases only for a gnome-shell process as host or watcher, or for
    // Xfce trays whose own settings are all on; panel-123-sntra is what a 15-character cut leaves
    // of panel-123-sntray, and it still counts as plug-in 123.
    const Case cases[] = {
        {"nothing on the bus", {}, PanelLook::TextInIcon},
        {"Xfce tray, labels at their default (hidden)", {{}, xfceTray, {}}, PanelLook::TextInIcon},
        {"Xfce tray, labels switched off", {{}, xfceTray, {{7, false}}}, PanelLook::TextInIcon},
        {"Xfce tray, labels switched on", {{}, xfceTray, {{7, true}}}, PanelLook::Label},
        {"Xfce tray, another plug-in's labels on", {{}, xfceTray, {{8, true}}}, PanelLook::TextInIcon},
        {"Xfce tray, number cut to 15 characters", {{}, process("panel-123-sntra"), {{123, true}}}, PanelLook::Label},
        {"another Xfce plug-in", {{}, process("panel-7-systray"), {{7, true}}}, PanelLook::TextInIcon},
        {"GNOME Shell's extension", {{}, process("gnome-shell", "/usr/bin/gnome-shell"), {}}, PanelLook::Label},
        {"GNOME Shell renamed, known by its executable", {{}, process("gnome-shell-x", "/usr/bin/gnome-shell"), {}}, PanelLook::Label},
        {"KDE Plasma", {{process("plasmashell")}, process("kded5"), {}}, PanelLook::TextInIcon},
        {"KDE's watcher and no host", {{}, process("kded6"), {}}, PanelLook::TextInIcon},
        {"waybar", {{process("waybar")}, process("waybar"), {}}, PanelLook::TextInIcon},
        {"swaybar", {{process("swaybar")}, process("swaybar"), {}}, PanelLook::TextInIcon},
        {"unknown watcher", {{}, process("snwatcher"), {}}, PanelLook::TextInIcon},
        {"unknown host beside GNOME Shell", {{process("")}, process("gnome-shell"), {}}, PanelLook::TextInIcon},
        {"GNOME Shell host under an unknown watcher", {{process("gnome-shell")}, process("snwatcher"), {}}, PanelLook::Label},
        {"two Xfce trays, one hides labels", {{process("panel-9-sntray")}, xfceTray, {{7, true}, {9, false}}}, PanelLook::TextInIcon},
        {"two Xfce trays, both show labels", {{process("panel-9-sntray")}, xfceTray, {{7, true}, {9, true}}}, PanelLook::Label},
    };
    // Compared as words so a failure prints the names of both looks next to the case.
    for (const Case& c : cases)
        EXPECT_STREQ(lookName(c.facts.look()), lookName(c.look)) << c.name;
}

TEST(PanelHostFacts, OnlyTheTrayPluginsOwnLabelSettingCounts)
{
    struct Case {
        const char* property;
        std::optional<int> plugin;
    };
    // Only a path whose two plug-in numbers agree and that ends exactly in show-ayatana-labels
    // gives a number; another number, another property, a shorter path or anything after the name
    // gives none.
    const Case cases[] = {
        {"/plugins/plugin-7/plugins/plugin-7/show-ayatana-labels", 7},
        {"/plugins/plugin-12/plugins/plugin-12/show-ayatana-labels", 12},
        {"/plugins/plugin-7/plugins/plugin-8/show-ayatana-labels", std::nullopt},
        {"/plugins/plugin-7/plugins/plugin-7/symbolic-icons", std::nullopt},
        {"/plugins/plugin-7", std::nullopt},
        {"/plugins/plugin-7/show-ayatana-labels/x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelHostMonitor::xfceLabelSettingOf(QString::fromLatin1(c.property)), c.plugin)
            << c.property;
}

TEST(PanelHostFacts, AProcessIsKnownByItsProcFiles)
{
    // Reads the test's own process, which surely exists; the command can be the executable's name
    // cut to 15 characters, hence the two ways to pass.
    const PanelProcess self = PanelHostMonitor::processOf(uint(getpid()));
    EXPECT_FALSE(self.command.isEmpty());
    EXPECT_TRUE(self.executable.endsWith(self.command.left(15)) ||
                self.executable.contains(self.command))
        << self.command.toStdString() << " " << self.executable.toStdString();
    // Pid 0 gives an empty command rather than an error.
    EXPECT_TRUE(PanelHostMonitor::processOf(0).command.isEmpty());
}
