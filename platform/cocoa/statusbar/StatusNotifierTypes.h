#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

// The structures of org.kde.StatusNotifierItem, as they travel on the bus.

// (iiay): ARGB32 pixels in network byte order, row after row.
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    bool operator==(const IconPixmap&) const = default;
};

using IconPixmapList = QList<IconPixmap>;

// (sa(iiay)ss)
struct StatusNotifierToolTip {
    QString iconName;
    IconPixmapList iconPixmap;
    QString title;
    QString description;
    bool operator==(const StatusNotifierToolTip&) const = default;
};

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

// Registers the types with QtDBus; idempotent, main thread.
void registerStatusNotifierTypes();

Q_DECLARE_METATYPE(IconPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)
