#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>

namespace fw
{

// One program per user session: a name that one process of the session holds at a time. Where
// the session has a bus, the name is a well-known name on it (DO_NOT_QUEUE); the bus lets go of
// it when the connection closes, so when the process ends however it ends. Where there is no
// bus (or it does not answer), it is an flock on "<name>.lock" in the user's runtime folder,
// which the kernel lets go of in the same way; the file itself stays, for the next start to
// lock. Without either nothing is checked. The lock's descriptor is never inherited by programs
// the process starts. Main thread.
class SessionClaim
{
public:
    enum class Result {
        Claimed,       // this process holds the name now (or held it already)
        HeldElsewhere, // another process of the session holds it
        NotChecked,    // neither a bus nor a runtime folder to claim it in
    };

    // Claims `name` on `bus` when that is connected and answers, else in the folder that
    // `runtimeFolder` gives (asked only then; none when empty).
    SessionClaim(const QString& name, const QDBusConnection& bus,
                 const std::function<QString()>& runtimeFolder);
    // Gives up what the claim took: the name it acquired on the bus, the lock.
    ~SessionClaim();
    SessionClaim(const SessionClaim&) = delete;
    SessionClaim& operator=(const SessionClaim&) = delete;

    // The session's own: Qt's connection to the session bus (which Qt itself uses on X11 too,
    // so the claim costs no connection of its own there) and the runtime folder Qt finds
    // (XDG_RUNTIME_DIR).
    static std::unique_ptr<SessionClaim> forSession(const QString& name);

    Result result() const { return m_result; }
    // The lock file it used or tried; empty when the claim was decided on the bus or not made.
    QString lockPath() const { return m_lockPath; }
    // The line for a start that finds `program` running already, saying where it was found.
    QString heldElsewhereText(const QString& program) const;

    static constexpr int kBusTimeoutMs = 5000;

private:
    bool claimOnBus();
    Result claimWithLock(const QString& runtimeFolder);

    QString m_name;
    QDBusConnection m_bus;
    QString m_lockPath;
    Result m_result = Result::NotChecked;
    bool m_acquiredOnBus = false;
    int m_lock = -1;
};

} // namespace fw
