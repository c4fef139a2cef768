#pragma once

#include "AttributedText.h"
#include "MenuNode.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class DBusMenuExporter;
class StatusItemPrivate;

// One status item in the desktop's panel: a StatusNotifierItem named
// org.kde.StatusNotifierItem-PID-N on its own session-bus connection, with its menu as a
// com.canonical.dbusmenu. It is published from construction to destruction; setters that change
// nothing send nothing. Actions run later on the main loop, never inside a D-Bus call.
// Needs a QCoreApplication for the bus (a QGuiApplication to draw the title); without them, or
// without a bus or a watcher, it keeps its state and says once on standard error why nothing
// shows. Main thread only.
class StatusItemPublisher {
public:
    StatusItemPublisher();
    ~StatusItemPublisher();
    StatusItemPublisher(const StatusItemPublisher&) = delete;
    StatusItemPublisher& operator=(const StatusItemPublisher&) = delete;

    // The title goes to Title, XAyatanaLabel and the tool tip, and is drawn into IconPixmap.
    void setTitle(const cocoa::AttributedText& title);
    void setImage(const QImage& image);
    // An empty tool tip lets the title stand as the tool tip.
    void setToolTip(const QString& toolTip);
    // The menu to publish, or null for none.
    void setMenu(const MenuNode* root);
    // Called before a panel reads the menu, so that pending changes are handed over first.
    void setMenuRefresher(std::function<void()> refresher);
    // Activate performs `primary`, SecondaryActivate `secondary`, while the item is enabled.
    void setActions(std::function<void()> primary, std::function<void()> secondary);
    void setEnabled(bool enabled);

    QString serviceName() const;
    bool isOnBus() const;
    QImage iconImage() const;
    const DBusMenuExporter& menuExporter() const;

private:
    std::unique_ptr<StatusItemPrivate> d;
};
