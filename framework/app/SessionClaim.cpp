/*
 * Claims a session-wide name for this process. The constructor first calls RequestName on the
 * session bus without queueing. Only when the bus is absent or gives no usable answer does it take
 * an exclusive non-blocking flock on a file in the runtime folder. The destructor releases exactly
 * what was taken: an acquired bus name, the lock descriptor.
 */
#include "SessionClaim.h"

#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw
{

namespace
{

// org.freedesktop.DBus.RequestName: its flag and answers.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kExists = 3;
constexpr uint kAlreadyOwner = 4;

QDBusMessage busCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return call;
}

} // namespace

SessionClaim::SessionClaim(const QString& name, const QDBusConnection& bus,
                           const std::function<QString()>& runtimeFolder)
    : m_name(name), m_bus(bus)
{
    if (!claimOnBus())
        m_result = claimWithLock(runtimeFolder ? runtimeFolder() : QString());
}

SessionClaim::~SessionClaim()
{
    // Released only when this process became primary owner; a name it already owned is left alone.
    if (m_acquiredOnBus)
        m_bus.call(busCall(QStringLiteral("ReleaseName"), {m_name}), QDBus::Block, kBusTimeoutMs);
    if (m_lock >= 0)
        ::close(m_lock);
}

std::unique_ptr<SessionClaim> SessionClaim::forSession(const QString& name)
{
    // Qt checks the folder (the user's own, mode 0700) and names a replacement when the session
    // has none, with a warning: only a start without a bus gets that far.
    return std::make_unique<SessionClaim>(name, QDBusConnection::sessionBus(), [] {
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    });
}

// Decides on the bus when it answers; false leaves the decision to the lock.
bool SessionClaim::claimOnBus()
{
    if (!m_bus.isConnected())
        return false;
    const QDBusMessage reply = m_bus.call(
        busCall(QStringLiteral("RequestName"), {m_name, kDoNotQueue}), QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    switch (reply.arguments().constFirst().toUInt()) {
    case kPrimaryOwner:
        m_acquiredOnBus = true;
        m_result = Result::Claimed;
        return true;
    // The name was already ours: claimed, but not released later.
    case kAlreadyOwner:
        m_result = Result::Claimed;
        return true;
    case kExists:
        m_result = Result::HeldElsewhere;
        return true;
    // Any other code, or a reply of the wrong shape, falls back to the lock file.
    default:
        return false;
    }
}

SessionClaim::Result SessionClaim::claimWithLock(const QString& runtimeFolder)
{
    // A slash would put the file outside the runtime folder, so such names, like empty ones, are
    // not checked.
    if (runtimeFolder.isEmpty() || m_name.isEmpty() || m_name.contains(QLatin1Char('/')))
        return Result::NotChecked;
    m_lockPath = runtimeFolder + QLatin1Char('/') + m_name + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::NotChecked;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_lock = fd;
        return Result::Claimed;
    }
    // Only EWOULDBLOCK means another holder; errno is read before close can change it.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Result::HeldElsewhere : Result::NotChecked;
}

QString SessionClaim::heldElsewhereText(const QString& program) const
{
    const QString where = m_lockPath.isEmpty()
                              ? QStringLiteral("it owns %1 on the session bus").arg(m_name)
                              : QStringLiteral("it holds the lock %1").arg(m_lockPath);
    return QStringLiteral("%1 is already running in this session (%2); this start ends.")
        .arg(program, where);
}

} // namespace fw
