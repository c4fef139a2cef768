#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The built program, started as a process of its own with a temporary HOME (XDG_CONFIG_HOME,
// XDG_CACHE_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR inside it), the test's session bus, the C
// locale and, when given, an X display. Nothing else of the test's environment that names a
// desktop reaches it. The object stops the program when it goes; the program also dies with
// the test process. Two objects may share a home: two starts of the same user's session.
class ProgramUnderTest
{
public:
    struct Options {
        QString display; // empty: no display, the program runs offscreen
        // Non-empty: a 5 MB tmpfs on /media/<name>, seen only by the program (needs root).
        QString tmpfsVolume;
        // Set for the program on top of the clean environment it gets.
        QMap<QString, QString> variables;
        // Started as it is, without BRENVIK_E2E_WRAPPER: a run the test kills (crash()), or a
        // launcher script, on which a tool around it could not report.
        bool unwrapped = false;
        // Empty: the built program (programPath()).
        QString program;
    };

    ProgramUnderTest();
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    static QString programPath();
    static QString mediaMountPoint(const QString& volume)
    {
        return QStringLiteral("/media/") + volume;
    }
    // Another start of the same user: a program with this one's home (and runtime folder).
    std::unique_ptr<ProgramUnderTest> sameUser() const;

    QString home() const { return m_home->path(); }
    QString runtimeFolder() const;
    QString configHome() const;
    QString preferencePath() const;
    QString autostartFolder() const;

    // Standard output and error of every run go to this file (appended).
    void setLogFile(const QString& path) { m_logFile = path; }
    QString log() const;

    bool start(const Options& options);
    QString startError() const { return m_startError; }
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Waits for the program to end by itself; false on time-out.
    bool waitForExit(int timeoutMs);
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

    // Asks the program to quit (SIGTERM), then kills it when it does not.
    void stop();
    // Ends it as a crash would (SIGKILL) and waits until it is gone.
    void crash();

private:
    explicit ProgramUnderTest(std::shared_ptr<QTemporaryDir> home);

    std::shared_ptr<QTemporaryDir> m_home;
    QProcess m_process;
    QString m_logFile;
    QString m_startError;
};
