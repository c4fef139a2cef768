#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The test SMTP server (smtp_test_server.py, on 127.0.0.1 and a free port) in a process of its
// own for the life of this object. What the server saw comes back from its log: one JSON object
// per accepted mail ("event": "mail") and per closed connection ("event": "connection").
class SmtpTestServer {
public:
    explicit SmtpTestServer(const QStringList& options = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool isRunning() const { return m_port != 0; }
    int port() const { return m_port; }
    QString startError() const { return m_startError; }

    QList<QJsonObject> events(const QString& kind) const;
    QList<QJsonObject> mails() const { return events(QStringLiteral("mail")); }
    QList<QJsonObject> connections() const { return events(QStringLiteral("connection")); }
    // The message of a mail event as it arrived.
    static QByteArray data(const QJsonObject& mail);

    // Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_startError;
};
