#pragma once

#include "DBusMenuTypes.h"
#include "StatusNotifierTypes.h"

#include <QColor>
#include <QDBusMessage>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// What a panel does with a status item, on a connection of its own: it reads the item's
// properties, reads its menu with GetLayout, sends menu events and activations, and counts the
// signals the item and its menu send. Every call is asynchronous and waited for with the event
// loop running, so an item in the same process can answer.
class PanelClient : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kItemPath = "/StatusNotifierItem";

    PanelClient();
    ~PanelClient() override;

    std::optional<QVariant> property(const QString& service, const QString& name);
    QString text(const QString& service, const QString& name);
    std::optional<IconPixmapList> iconPixmap(const QString& service);
    std::optional<StatusNotifierToolTip> toolTip(const QString& service);
    QString menuPath(const QString& service);
    // The one of `services` whose Title is `title`; empty when none is.
    QString serviceWithTitle(const QStringList& services, const QString& title);

    struct Layout {
        uint revision = 0;
        DBusMenuLayoutItem root;
    };
    std::optional<Layout> layout(const QString& service, int parentId = 0, int depth = -1);
    bool sendEvent(const QString& service, int id, const QString& eventId = "clicked");
    std::optional<bool> aboutToShow(const QString& service, int id);
    bool activate(const QString& service, bool secondary = false);
    bool contextMenu(const QString& service, int x, int y);

    // Counts from now on the signals of the item and of its menu, at the item's Menu path or,
    // for an item whose menu is still to come, at `menuPath`.
    void watch(const QString& service, const QString& menuPath = {});
    int signalCount(const QString& name) const { return m_signalCounts.value(name); }
    QList<QVariant> lastArguments(const QString& name) const { return m_lastArguments.value(name); }

private slots:
    void onSignal(const QDBusMessage& message);

private:
    std::optional<QDBusMessage> call(const QDBusMessage& message);

    QString m_connectionName;
    QMap<QString, int> m_signalCounts;
    QMap<QString, QList<QVariant>> m_lastArguments;
};

// The id of the first entry with this label in a layout, or -1.
int findMenuEntry(const DBusMenuLayoutItem& item, const QString& label);

// An IconPixmap (ARGB32 in network byte order) as the image a panel draws.
QImage imageOf(const IconPixmap& pixmap);
// How many opaque pixels of the image are within 12 of `color` in each channel.
int pixelsNear(const QImage& image, const QColor& color);
