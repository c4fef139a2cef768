/*
 * Marshals the dbusmenu structures to and from QDBusArgument and registers them with QtDBus. Each
 * operator pair writes and reads the fields in the order of the signature given in the header.
 * Layouts recurse through child variants, and reading stops keeping children past a depth cap.
 * registerDBusMenuTypes must run before the types travel, and it does its work only once.
 */
#include "DBusMenuTypes.h"

#include <QDBusMetaType>

namespace {

// A hostile peer could nest layouts without end; nobody's menu is this deep.
constexpr int kMaxLayoutDepth = 32;

void readLayout(const QDBusArgument& argument, DBusMenuLayoutItem& item, int depth)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    // Cleared so that an item read into a second time keeps no old children.
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant wrapped;
        argument >> wrapped;
        // Each child variant is still read so that the array is consumed to its end; beyond the
        // cap, children are dropped. The root reads at depth 0, so items down to depth 32 are
        // kept, and those at 32 have no children.
        if (depth >= kMaxLayoutDepth)
            continue;
        const QVariant value = wrapped.variant();
        // A variant that holds no compound argument is skipped.
        if (value.canConvert<QDBusArgument>()) {
            DBusMenuLayoutItem child;
            readLayout(value.value<QDBusArgument>(), child, depth + 1);
            item.children.append(child);
        }
    }
    argument.endArray();
    argument.endStructure();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // Giving the element type lets an empty child list still carry the signature av.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item)
{
    readLayout(argument, item, 0);
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys)
{
    argument.beginStructure();
    argument << keys.id << keys.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys)
{
    argument.beginStructure();
    argument >> keys.id >> keys.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

void registerDBusMenuTypes()
{
    // A function-local static runs its initialiser once, so repeated calls register nothing twice.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        // The lists are registered too, so that they can travel as method arguments and signal
        // values.
        qDBusRegisterMetaType<DBusMenuItemList>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        qDBusRegisterMetaType<DBusMenuIdList>();
        // Signals are relayed by the names their signatures spell.
        qRegisterMetaType<DBusMenuItemList>("DBusMenuItemList");
        qRegisterMetaType<DBusMenuItemKeysList>("DBusMenuItemKeysList");
        qRegisterMetaType<DBusMenuEventList>("DBusMenuEventList");
        qRegisterMetaType<DBusMenuIdList>("DBusMenuIdList");
        return true;
    }();
    (void)registered;
}
