/*
 * Acts as a panel toward a status item, each instance on its own named session-bus connection.
 * Every request is a QDBusMessage sent through call(). Properties are read with
 * org.freedesktop.DBus.Properties.Get at kItemPath, and menu methods go to whatever path the Menu
 * property names. After watch, onSignal tallies incoming signals by member name. The free
 * functions search a menu layout and turn pixmaps into images.
 */
#include "PanelClient.h"

#include "TestApplication.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QtEndian>

#include <cstdlib>

namespace {

// Numbers each client's connection name. Qt hands back an existing connection for a name already
// in use, so the counter keeps two clients from sharing one connection.
int s_panelCount = 0;
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Compound D-Bus values arrive as QDBusArgument and are streamed into T. A missing value, or one
// that is not a QDBusArgument, gives nullopt.
template <class T> std::optional<T> demarshal(const std::optional<QVariant>& value)
{
    if (!value || !value->canConvert<QDBusArgument>())
        return std::nullopt;
    T result;
    value->value<QDBusArgument>() >> result;
    return result;
}

} // namespace

PanelClient::PanelClient()
{
    m_connectionName = QStringLiteral("test-panel-%1").arg(++s_panelCount);
    // The returned connection is not kept; every method looks it up again by m_connectionName.
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
}

PanelClient::~PanelClient()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<QDBusMessage> PanelClient::call(const QDBusMessage& message)
{
    QDBusConnection connection(m_connectionName);
    // The D-Bus timeout of 5000 ms runs out before the 6000 ms wait, so a silent item normally
    // ends as an error reply rather than a failed wait.
    QDBusPendingCallWatcher watcher(connection.asyncCall(message, 5000));
    if (!TestApplication::waitUntil([&] { return watcher.isFinished(); }, 6000))
        return std::nullopt;
    const QDBusMessage reply = watcher.reply();
    // Error replies, timeouts included, give nullopt, the same as a wait that ran out.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

std::optional<QVariant> PanelClient::property(const QString& service, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, QString::fromLatin1(kItemPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    // Get takes the interface first and then the property name.
    get << kItemInterface << name;
    const auto reply = call(get);
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // Get wraps its value in a QDBusVariant, which is unwrapped here.
    return reply->arguments().first().value<QDBusVariant>().variant();
}

QString PanelClient::text(const QString& service, const QString& name)
{
    // A missing property or a failed call gives an empty string.
    return property(service, name).value_or(QVariant()).toString();
}

std::optional<IconPixmapList> PanelClient::iconPixmap(const QString& service)
{
    return demarshal<IconPixmapList>(property(service, QStringLiteral("IconPixmap")));
}

std::optional<StatusNotifierToolTip> PanelClient::toolTip(const QString& service)
{
    return demarshal<StatusNotifierToolTip>(property(service, QStringLiteral("ToolTip")));
}

QString PanelClient::menuPath(const QString& service)
{
    // The Menu property holds an object path. If it is missing, the path is empty.
    return property(service, QStringLiteral("Menu")).value_or(QVariant())
        .value<QDBusObjectPath>()
        .path();
}

QString PanelClient::serviceWithTitle(const QStringList& services, const QString& title)
{
    for (const QString& service : services) {
        // Each service costs one round trip, and the first with a matching Title is returned.
        if (text(service, QStringLiteral("Title")) == title)
            return service;
    }
    return {};
}

std::optional<PanelClient::Layout> PanelClient::layout(const QString& service, int parentId,
                                                       int depth)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, menuPath(service), kMenuInterface,
                                                      QStringLiteral("GetLayout"));
    // The arguments are the parent id, the depth (-1 by default) and an empty list of property
    // names.
    get << parentId << depth << QStringList();
    const auto reply = call(get);
    // A usable reply has exactly two arguments, the revision and the layout tree. Any other count
    // gives nullopt.
    if (!reply || reply->arguments().size() != 2)
        return std::nullopt;
    Layout result;
    result.revision = reply->arguments().at(0).toUInt();
    reply->arguments().at(1).value<QDBusArgument>() >> result.root;
    return result;
}

bool PanelClient::sendEvent(const QString& service, int id, const QString& eventId)
{
    QDBusMessage event = QDBusMessage::createMethodCall(service, menuPath(service), kMenuInterface,
                                                        QStringLiteral("Event"));
    // The event's data is an empty string wrapped in a variant, and its timestamp is 0.
    event << id << eventId << QVariant::fromValue(QDBusVariant(QString())) << uint(0);
    return call(event).has_value();
}

std::optional<bool> PanelClient::aboutToShow(const QString& service, int id)
{
    QDBusMessage about = QDBusMessage::createMethodCall(service, menuPath(service), kMenuInterface,
                                                        QStringLiteral("AboutToShow"));
    about << id;
    const auto reply = call(about);
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // The single boolean of the reply is returned. nullopt means the call failed or the reply was
    // empty.
    return reply->arguments().first().toBool();
}

bool PanelClient::activate(const QString& service, bool secondary)
{
    QDBusMessage activation = QDBusMessage::createMethodCall(
        service, QString::fromLatin1(kItemPath), kItemInterface,
        secondary ? QStringLiteral("SecondaryActivate") : QStringLiteral("Activate"));
    // Activate and SecondaryActivate are always sent the coordinates 10, 10.
    activation << 10 << 10;
    return call(activation).has_value();
}

bool PanelClient::contextMenu(const QString& service, int x, int y)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        service, QString::fromLatin1(kItemPath), kItemInterface, QStringLiteral("ContextMenu"));
    request << x << y;
    return call(request).has_value();
}

void PanelClient::watch(const QString& service, const QString& menuPathToCome)
{
    QDBusConnection connection(m_connectionName);
    // An item without a Menu property yet would give an empty path, so the caller can name the
    // path that is still to come.
    const QString menu = menuPathToCome.isEmpty() ? menuPath(service) : menuPathToCome;
    // An empty member subscribes to every signal of the interface at that path from that service.
    connection.connect(service, QString::fromLatin1(kItemPath), kItemInterface, QString(), this,
                       SLOT(onSignal(QDBusMessage)));
    connection.connect(service, menu, kMenuInterface, QString(), this,
                       SLOT(onSignal(QDBusMessage)));
}

void PanelClient::onSignal(const QDBusMessage& message)
{
    // Item and menu signals share one map, so members with the same name from both add up. Only
    // the newest arguments of each member are kept.
    m_signalCounts[message.member()] += 1;
    m_lastArguments[message.member()] = message.arguments();
}

// Searches depth first, checking the item before its children in order, so the first match in that
// order wins. Ids come back as they are, and -1 means none matched.
int findMenuEntry(const DBusMenuLayoutItem& item, const QString& label)
{
    if (item.properties.value(QStringLiteral("label")).toString() == label)
        return item.id;
    for (const DBusMenuLayoutItem& child : item.children) {
        const int id = findMenuEntry(child, label);
        if (id >= 0)
            return id;
    }
    return -1;
}

// Reads width x height x 4 bytes row by row. Each big-endian quad becomes the 0xAARRGGBB word that
// non-premultiplied Format_ARGB32 stores.
QImage imageOf(const IconPixmap& pixmap)
{
    QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
    const auto* in = reinterpret_cast<const uchar*>(pixmap.bytes.constData());
    for (int y = 0; y < pixmap.height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < pixmap.width; ++x, in += 4)
            row[x] = qFromBigEndian<quint32>(in);
    }
    return image;
}

int pixelsNear(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // Needs alpha above 200, and every channel difference must be strictly less than 12.
            if (p.alpha() > 200 && std::abs(p.red() - color.red()) < 12 &&
                std::abs(p.green() - color.green()) < 12 && std::abs(p.blue() - color.blue()) < 12)
                ++count;
        }
    }
    return count;
}
