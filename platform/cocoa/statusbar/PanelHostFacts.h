#pragma once

#include "PanelLook.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// A process on the session bus that has to do with status items, as /proc tells of it.
struct PanelProcess {
    QString command;    // /proc/PID/comm (at most 15 characters)
    QString executable; // /proc/PID/exe; empty where it cannot be read
    bool operator==(const PanelProcess&) const = default;
};

// What the session bus tells about the panels that show status items, and the look that suits
// all of them. A host that is not known to show labels gets the text in the icon, and so does a
// bus where nothing is known.
class PanelHostFacts {
public:
    enum class Kind { Unknown, WatcherOnly, XfceTray, GnomeShell, Plasma, Waybar, Swaybar };

    // The owners of the org.kde.StatusNotifierHost-* and org.freedesktop.StatusNotifierHost-*
    // names; a name whose process could not be found stands as an unknown process.
    std::vector<PanelProcess> hosts;
    // The owner of org.kde.StatusNotifierWatcher, when there is one.
    std::optional<PanelProcess> watcher;
    // Xfce's tray plug-ins by number: whether each shows labels, where that is set.
    std::map<int, bool> xfceLabels;

    static Kind kindOf(const PanelProcess& process);
    // The number of an Xfce panel plug-in process ("panel-7-sntray"); none for other processes.
    static std::optional<int> xfcePluginOf(const PanelProcess& process);

    // The processes that draw the items: the hosts, and the watcher's owner where it draws
    // them itself (or where nothing else is known).
    std::vector<PanelProcess> drawingProcesses() const;
    bool showsLabels(const PanelProcess& process) const;
    bool hasXfceTray() const;
    PanelLook look() const;

    bool operator==(const PanelHostFacts&) const = default;
};
