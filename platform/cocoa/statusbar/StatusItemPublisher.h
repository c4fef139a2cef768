#pragma once

#include "AttributedText.h"
#include "MenuNode.h"
#include "PanelLook.h"
#include "StatusNotifierTypes.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DBusMenuExporter;
class StatusItemPrivate;

// One status item in the desktop's panel: a StatusNotifierItem named
// org.kde.StatusNotifierItem-PID-N on its own session-bus connection, with its menu as a
// com.canonical.dbusmenu. It is published from construction to destruction; setters that change
// nothing send nothing. Its icon takes the look that suits the panels on the bus (PanelLook).
// Actions run later on the main loop, never inside a D-Bus call; a host that asks the item to
// show its menu gets a popup menu whose choices take the dbusmenu road.
// Needs a QCoreApplication for the bus (a QGuiApplication to draw the title); without them, or
// without a bus or a watcher, it keeps its state and says once on standard error why nothing
// shows. Main thread only.
class StatusItemPublisher {
public:
    StatusItemPublisher();
    ~StatusItemPublisher();
    StatusItemPublisher(const StatusItemPublisher&) = delete;
    StatusItemPublisher& operator=(const StatusItemPublisher&) = delete;

    // The title goes to Title, XAyatanaLabel and the tool tip, and into IconPixmap where no label
    // shows.
    void setTitle(const cocoa::AttributedText& title);
    void setImage(const QImage& image);
    // An empty tool tip lets the title stand as the tool tip.
    void setToolTip(const QString& toolTip);
    // The menu to publish, or none (ItemIsMenu false, Menu /NO_DBUSMENU). Taken by value: the
    // published menu keeps each entry's action, moved rather than copied.
    void setMenu(std::optional<MenuNode> root);
    // Called before a panel reads the menu, so that pending changes are handed over first.
    void setMenuRefresher(std::function<void()> refresher);
    // Activate performs `primary`, SecondaryActivate `secondary`, while the item is enabled.
    void setActions(std::function<void()> primary, std::function<void()> secondary);
    void setEnabled(bool enabled);

    QString serviceName() const;
    bool isOnBus() const;
    IconPixmapList iconPixmaps() const;
    PanelLook look() const;
    // The width the image and the title take side by side in a menu bar.
    int menuBarWidth() const;
    const DBusMenuExporter& menuExporter() const;

private:
    std::unique_ptr<StatusItemPrivate> d;
};
