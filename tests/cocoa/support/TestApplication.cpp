/*
 * Creates the process's single QApplication and runs its event loop in short slices, until a
 * condition holds or a time is up.
 */
#include "TestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <cstdlib>

void TestApplication::ensure()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "brenvik-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process; widgets for popup menus
}

bool TestApplication::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is checked before the deadline, so a condition met late still returns
        // true.
        if (timer.elapsed() > timeoutMs)
            return false;
        // Events are processed for at most 20 ms per pass, and the 1 ms sleep keeps the loop from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void TestApplication::settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}
