/*
 * Serves an in-memory Xfconf on a session-bus connection of its own: start() exports this object
 * at /org/xfce/Xfconf and claims org.xfce.Xfconf. set() and remove() change the channel map and
 * emit the matching signal, while the exported getters read that map; m_reads counts
 * GetAllProperties calls.
 */
#include "FakeXfconf.h"

#include <QDBusConnection>

FakeXfconf::FakeXfconf() = default;

FakeXfconf::~FakeXfconf()
{
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakeXfconf::start()
{
    // The name is set before connecting, so the destructor disconnects even when start() fails.
    m_connectionName = QStringLiteral("test-xfconf");
    QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    return connection.isConnected() &&
           connection.registerObject(QStringLiteral("/org/xfce/Xfconf"), this,
                                     QDBusConnection::ExportAllSlots |
                                         QDBusConnection::ExportAllSignals) &&
           connection.registerService(QStringLiteral("org.xfce.Xfconf"));
}

void FakeXfconf::set(const QString& channel, const QString& property, const QVariant& value)
{
    m_channels[channel][property] = value;
    emit PropertyChanged(channel, property, QDBusVariant(value));
}

void FakeXfconf::remove(const QString& channel, const QString& property)
{
    m_channels[channel].remove(property);
    emit PropertyRemoved(channel, property);
}

QVariantMap FakeXfconf::GetAllProperties(const QString& channel, const QString& base)
{
    ++m_reads;
    QVariantMap result;
    // operator[] adds an empty channel the first time an unknown one is read, which then yields an
    // empty map.
    const QVariantMap& properties = m_channels[channel];
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        // A plain prefix match: base "/a" takes both "/a" and "/ab".
        if (it.key().startsWith(base))
            result.insert(it.key(), it.value());
    }
    return result;
}

QDBusVariant FakeXfconf::GetProperty(const QString& channel, const QString& property)
{
    return QDBusVariant(m_channels[channel].value(property));
}
