#include "MenuPublication.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <map>

namespace cocoa {

namespace {

std::atomic<bool> s_dirty{false};
std::atomic<bool> s_scheduled{false};

std::map<const void*, std::function<void()>>& publishers()
{
    static std::map<const void*, std::function<void()>> map;
    return map;
}

} // namespace

void MenuPublication::changed()
{
    s_dirty = true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || s_scheduled.exchange(true))
        return;
    QMetaObject::invokeMethod(
        application,
        [] {
            s_scheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void MenuPublication::refresh()
{
    if (!s_dirty.exchange(false))
        return;
    // A publication may add or remove items: work on a copy.
    const auto current = publishers();
    for (const auto& [key, publish] : current) {
        if (publishers().contains(key))
            publish();
    }
}

void MenuPublication::add(const void* key, std::function<void()> publish)
{
    publishers()[key] = std::move(publish);
}

void MenuPublication::remove(const void* key)
{
    publishers().erase(key);
}

} // namespace cocoa
