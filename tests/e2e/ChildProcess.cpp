#include "ChildProcess.h"

#include <QProcess>

#include <sys/prctl.h>

namespace
{

constexpr int kStopWaitMs = 5000;

} // namespace

void ChildProcess::dieWithTest(QProcess& process, int signal)
{
    process.setChildProcessModifier([signal] { prctl(PR_SET_PDEATHSIG, signal); });
}

void ChildProcess::stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStopWaitMs)) {
        process.kill();
        process.waitForFinished(kStopWaitMs);
    }
}
