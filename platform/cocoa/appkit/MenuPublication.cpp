#include "MenuPublication.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace cocoa {

namespace {

std::atomic<uint64_t> s_changes{0};
std::atomic<bool> s_scheduled{false};

struct Publisher {
    std::function<void()> publish;
    uint64_t published = 0; // the count of changes it has published
};

std::map<const void*, Publisher>& publishers()
{
    static std::map<const void*, Publisher> map;
    return map;
}

} // namespace

void MenuPublication::changed()
{
    s_changes.fetch_add(1);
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
}

} // namespace cocoa
