/*
 * Coordinates quitting through shared atomics. request records the code and queues run at most
 * once at a time. run raises CancelClose and Close on the current Application and exits the event
 * loop. reset starts a new generation, so a run queued earlier does nothing.
 */
#include "QuitSequence.h"

#include "Application.h"
#include "Ref.h"

#include <QCoreApplication>

#include <atomic>

namespace fw
{

namespace
{

std::atomic<int32_t> g_exitCode{0};
std::atomic<bool> g_pending{false};
std::atomic<bool> g_quitting{false};
std::atomic<int> g_generation{0}; // a request queued in an earlier run is not this run's

} // namespace

void QuitSequence::request(int32_t code)
{
    g_exitCode = code;
    // The code is stored even when no new run is queued, so the latest request's code is the one
    // used.
    if (g_quitting || g_pending.exchange(true))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    const int generation = g_generation;
    if (!app || !QMetaObject::invokeMethod(
                    app,
                    [generation] {
                        if (generation == g_generation)
                            run();
                    },
                    Qt::QueuedConnection))
        g_pending = false;
}

int32_t QuitSequence::exitCode()
{
    return g_exitCode;
}

void QuitSequence::reset()
{
    ++g_generation;
    g_exitCode = 0;
    g_pending = false;
    g_quitting = false;
}

void QuitSequence::run()
{
    g_pending = false;
    if (g_quitting)
        return;
    if (Application* app = Application::current()) {
        // The reference keeps the application alive through its handlers only when it is already
        // counted.
        Ref<Application> keepAlive(app->referenceCount() > 0 ? app : nullptr);
        if (app->CancelClose.raise())
            return;
        g_quitting = true;
        app->Close.raise();
    }
    g_quitting = true;
    QCoreApplication::exit(g_exitCode);
}

} // namespace fw
