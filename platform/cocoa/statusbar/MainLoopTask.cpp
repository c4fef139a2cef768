/*
 * Wraps the work in a lambda queued on the event loop of context's thread, so post returns before
 * the work runs; the lambda catches any exception the work throws.
 */
#include "MainLoopTask.h"

#include <QMetaObject>

#include <cstdio>
#include <exception>

void MainLoopTask::post(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        context,
        [work = std::move(work)] {
            try {
                work();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "Cocoa status bar: an action failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "Cocoa status bar: an action failed\n");
            }
        },
        Qt::QueuedConnection);
}
