/*
 * Classifies the processes behind status-item host and watcher names by command or executable
 * name. From that and the Xfce tray label settings, it decides whether panels show labels. look
 * judges only drawingProcesses: it chooses labels only when that list is non-empty and each
 * process in it shows labels.
 */
#include "PanelHostFacts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The Xfce panel runs each external plug-in in a wrapper that it names "panel-N-NAME"; the
// kernel keeps 15 characters of it.
constexpr int kCommandLength = 15;
const QString kTrayPlugin = QStringLiteral("sntray");

} // namespace

std::optional<int> PanelHostFacts::xfcePluginOf(const PanelProcess& process)
{
    // Example: "panel-7-sntray" gives 7. comm is cut at 15 characters, so "panel-123-sntray"
    // arrives as "panel-123-sntra". That is accepted because it is 15 long and "sntra" begins
    // "sntray".
    static const QRegularExpression wrapper(QStringLiteral("^panel-(\\d+)-(.+)$"));
    const QRegularExpressionMatch match = wrapper.match(process.command);
    if (!match.hasMatch())
        return std::nullopt;
    const QString plugin = match.captured(2);
    const bool named = plugin == kTrayPlugin ||
                       (process.command.size() == kCommandLength && kTrayPlugin.startsWith(plugin));
    if (!named)
        return std::nullopt;
    bool ok = false;
    // A number too large for int fails toInt and counts as no plug-in.
    const int number = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

PanelHostFacts::Kind PanelHostFacts::kindOf(const PanelProcess& process)
{
    static const std::map<QString, Kind> byCommand{
        {QStringLiteral("gnome-shell"), Kind::GnomeShell},
        {QStringLiteral("plasmashell"), Kind::Plasma},
        {QStringLiteral("kded5"), Kind::WatcherOnly},
        {QStringLiteral("kded6"), Kind::WatcherOnly},
        {QStringLiteral("waybar"), Kind::Waybar},
        {QStringLiteral("swaybar"), Kind::Swaybar},
    };
    // Checked first, because a wrapper's command name never matches the table.
    if (xfcePluginOf(process))
        return Kind::XfceTray;
    // A process may have renamed itself; its executable's name is the second witness.
    for (const QString& name : {process.command, QFileInfo(process.executable).fileName()}) {
        if (const auto it = byCommand.find(name); it != byCommand.end())
            return it->second;
    }
    return Kind::Unknown;
}

std::vector<PanelProcess> PanelHostFacts::drawingProcesses() const
{
    std::vector<PanelProcess> drawing = hosts;
    if (watcher) {
        const Kind kind = kindOf(*watcher);
        // A kded watcher only holds the name and never draws items. An unknown watcher counts only
        // when no host is known; then look finds one unknown process and picks TextInIcon.
        if (kind != Kind::WatcherOnly && (kind != Kind::Unknown || hosts.empty()))
            drawing.push_back(*watcher);
    }
    return drawing;
}

bool PanelHostFacts::showsLabels(const PanelProcess& process) const
{
    switch (kindOf(process)) {
    case Kind::GnomeShell:
        return true;
    case Kind::XfceTray: {
        // Unset is the plug-in's default: labels hidden.
        const auto it = xfceLabels.find(*xfcePluginOf(process));
        return it != xfceLabels.end() && it->second;
    }
    case Kind::Unknown:
    case Kind::WatcherOnly:
    case Kind::Plasma:
    case Kind::Waybar:
    case Kind::Swaybar:
        break;
    }
    return false;
}

bool PanelHostFacts::hasXfceTray() const
{
    const std::vector<PanelProcess> drawing = drawingProcesses();
    return std::any_of(drawing.begin(), drawing.end(), [](const PanelProcess& process) {
        return kindOf(process) == Kind::XfceTray;
    });
}

PanelLook PanelHostFacts::look() const
{
    const std::vector<PanelProcess> drawing = drawingProcesses();
    // An empty list gives TextInIcon.
    const bool labels =
        !drawing.empty() && std::all_of(drawing.begin(), drawing.end(),
                                        [this](const PanelProcess& p) { return showsLabels(p); });
    return labels ? PanelLook::Label : PanelLook::TextInIcon;
}
