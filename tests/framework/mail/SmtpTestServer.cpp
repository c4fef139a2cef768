/*
 * Runs the Python SMTP test server as a child process, learns its port from the first line the
 * server prints, and reads back what it recorded from a JSON-lines log. The log lives in a
 * temporary directory owned by the object. events filters that log by its "event" field, and
 * waitFor runs a Qt event loop so the code under test can talk to the server meanwhile.
 */
#include "SmtpTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kStartTimeoutMs = 15000;

QString logPath(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("server.log"));
}

} // namespace

SmtpTestServer::SmtpTestServer(const QStringList& options)
{
    // The system's interpreter: it is the one with the Debian package of the SMTP server.
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral(BRENVIK_SOURCE_DIR "/tests/framework/mail/smtp_test_server.py"),
                                       QStringLiteral("--log"), logPath(m_dir),
                                       QStringLiteral("--stop-on-stdin-eof")}
                           + options);
    // Server errors go straight to the test's output, while stdout stays free for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray line;
    // waitForReadyRead may hand over part of a line, so pieces are gathered until a newline
    // arrives or the 15-second deadline passes.
    while (!deadline.hasExpired() && !line.endsWith('\n')) {
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        line += m_process.readLine();
    }
    // For "PORT 12345\n", mid(5) skips "PORT " and trimmed drops the newline, giving 12345. Any
    // other line leaves m_port at 0, so isRunning reports false.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).trimmed().toInt();
    else
        m_startError = QStringLiteral("the test SMTP server did not start: ") + m_process.errorString();
}

SmtpTestServer::~SmtpTestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // terminate lets the server end on its own; kill follows only if it is still running after 5
    // seconds.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpTestServer::events(const QString& kind) const
{
    QFile file(logPath(m_dir));
    QList<QJsonObject> found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    // Each line is parsed on its own. A blank or half-written line yields an empty object whose
    // "event" matches no kind, so it is skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value(QStringLiteral("event")).toString() == kind)
            found.append(event);
    }
    return found;
}

QByteArray SmtpTestServer::data(const QJsonObject& mail)
{
    return QByteArray::fromBase64(mail.value(QStringLiteral("data")).toString().toLatin1());
}

bool SmtpTestServer::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    // A real event loop, so that deleteLater and queued calls run as they do in the program.
    QEventLoop loop;
    QTimer poll;
    QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    // Checking first means a condition that already holds returns without starting the loop. The
    // final done() call decides the result, so an expired deadline returns false.
    if (!done())
        loop.exec();
    return done();
}
