/*
 * Streams IconPixmap and StatusNotifierToolTip to and from QtDBus arguments as structures, and
 * registers both with Qt's type system once. A bus structure is positional, so each reader must
 * take the fields in exactly the order its writer puts them.
 */
#include "StatusNotifierTypes.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap)
{
    argument.beginStructure();
    // This order gives the (iiay) signature. The reader below must keep the same order, or width,
    // height and bytes land in the wrong fields.
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip)
{
    argument.beginStructure();
    // The pixmap list is streamed through the IconPixmap operators, which must already be
    // registered.
    argument << toolTip.iconName << toolTip.iconPixmap << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.iconPixmap >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

void registerStatusNotifierTypes()
{
    // A function-local static runs the lambda once, even when the function is called repeatedly.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<IconPixmapList>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        // Registers the alias under its own name, so the type can also be found by that string.
        qRegisterMetaType<IconPixmapList>("IconPixmapList");
        return true;
    }();
    (void)registered;
}
