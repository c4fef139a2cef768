/*
 * Starts test processes that receive a signal when the test process dies, stops them with SIGTERM
 * before SIGKILL, and runs tools to completion. dieWithTest sets the parent-death signal in the
 * child between fork and exec; run uses it with SIGKILL and returns the exit code and standard
 * output only after a normal exit.
 */
#include "ChildProcess.h"

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

namespace
{

constexpr int kStopWaitMs = 5000;

} // namespace

void ChildProcess::dieWithTest(QProcess& process, int signal)
{
    // The modifier runs in the child after fork and before exec, so the signal setting belongs to
    // the started program.
    process.setChildProcessModifier([signal] { prctl(PR_SET_PDEATHSIG, signal); });
}

void ChildProcess::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Killed only if it has not ended within 5 s of the SIGTERM.
    if (!process.waitForFinished(kStopWaitMs)) {
        process.kill();
        process.waitForFinished(kStopWaitMs);
    }
}

std::optional<ChildProcess::Result> ChildProcess::run(const QString& program,
                                                      const QStringList& arguments,
                                                      const QProcessEnvironment& environment,
                                                      int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    dieWithTest(process, SIGKILL);
    process.start(program, arguments);
    // Also false when the program never started, which makes run return nothing.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(timeoutMs);
        return std::nullopt;
    }
    // A crash gives nothing, while a normal exit with a non-zero code is still returned.
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Result{process.exitCode(), process.readAllStandardOutput()};
}
