#include "MenuPublication.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace cocoa {

namespace {

std::atomic<uint64_t> s_changes{0};
std::atomic<bool> s_posted{false};

struct Publisher {
    std::function<void()> publish;
    uint64_t published = 0; // the count of changes it has published
};

std::map<const void*, Publisher>& publishers()
{
    static std::map<const void*, Publisher> map;
    return map;
}

// The main thread's pending publication goes out when the main loop next looks for work (its
// dispatcher's awake and aboutToBlock signals): no timer to start and stop, no wake-up of its
// own, and a status item which publishes its menu itself in the same turn of the loop (a tick
// that ends in -setMenu:) leaves it nothing to do. Main thread only, as `s_pending`, which spares
// the many changes of a menu being built everything but a comparison.
bool s_pending = false;
QPointer<QAbstractEventDispatcher> s_hooked;
std::atomic<Qt::HANDLE> s_mainThread{nullptr};

bool onMainThread()
{
    if (QThread::currentThreadId() == s_mainThread.load(std::memory_order_relaxed))
        return true;
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return false;
    s_mainThread = QThread::currentThreadId();
    return true;
}

void publishPending()
{
    if (!s_pending)
        return;
    s_pending = false;
    MenuPublication::refresh();
}

// The dispatcher goes with its application; a new application's is hooked again.
bool hookDispatcher()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    if (s_hooked != dispatcher) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, publishPending);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                         publishPending);
        s_hooked = dispatcher;
    }
    return true;
}

// Main thread: makes sure a publication follows on this turn of the main loop.
void schedule()
{
    if (s_pending && s_hooked)
        return;
    s_pending = QCoreApplication::instance() && hookDispatcher();
}

// Main thread: calls off the pending publication once every item has published the last change.
void unscheduleIfPublished()
{
    if (!s_pending)
        return;
    const uint64_t now = s_changes.load();
    for (const auto& [key, publisher] : publishers()) {
        if (publisher.published != now)
            return;
    }
    s_pending = false;
}

} // namespace

void MenuPublication::changed()
{
    s_changes.fetch_add(1);
    if (onMainThread())
        return schedule();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || s_posted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        application,
        [] {
            s_posted = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void MenuPublication::refresh()
{
    const uint64_t now = s_changes.load();
    std::vector<const void*> due;
    for (const auto& [key, publisher] : publishers()) {
        if (publisher.published != now)
            due.push_back(key);
    }
    // A publication may add or remove items: each is looked up again.
    for (const void* key : due) {
        const auto it = publishers().find(key);
        if (it == publishers().end() || it->second.published == now)
            continue;
        const std::function<void()> publish = it->second.publish;
        publish();
        published(key, now);
    }
}

void MenuPublication::add(const void* key, std::function<void()> publish)
{
    publishers()[key] = {std::move(publish), s_changes.load()};
}

void MenuPublication::remove(const void* key)
{
    publishers().erase(key);
}

uint64_t MenuPublication::changes()
{
    return s_changes.load();
}

void MenuPublication::published(const void* key, uint64_t changesBefore)
{
    if (const auto it = publishers().find(key); it != publishers().end())
        it->second.published = std::max(it->second.published, changesBefore);
    unscheduleIfPublished();
}

} // namespace cocoa
