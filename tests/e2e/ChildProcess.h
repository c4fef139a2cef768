#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

// What every process a test starts shares: it dies with the test process, however that ends,
// and stopping it asks first (SIGTERM), then kills.
class ChildProcess
{
public:
    // Before start(): the child gets `signal` when the test process goes away.
    static void dieWithTest(QProcess& process, int signal);
    static void stop(QProcess& process);

    struct Result {
        int exitCode = 0;
        QByteArray output; // standard output
    };
    // Runs a tool to its end; nothing when it could not start, crashed or did not end within
    // `timeoutMs` (it is killed then).
    static std::optional<Result> run(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& environment, int timeoutMs);
};
