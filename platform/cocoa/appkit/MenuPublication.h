#pragma once

#include <cstdint>
#include <functional>

namespace cocoa {

// Keeps the panels' view of the status menus in step with the Cocoa menus. Any change to a
// menu or an item asks for one publication on the main loop; several changes in a row (a menu
// built item by item) make one. Each status item in the bar publishes its menu then, unless it
// has published since the last change (-setMenu: publishes at once, and when that leaves
// nothing to publish the loop is not woken for it), and an unchanged menu costs the bus nothing
// (the publisher compares). Main thread only, except changed(), which
// any thread may call.
class MenuPublication {
public:
    static void changed();
    // Publishes at once what changed since each item's last publication.
    static void refresh();
    static void add(const void* key, std::function<void()> publish);
    static void remove(const void* key);

    // The count of changes so far; an item that publishes by itself takes it before and hands
    // it to published() after, so that changes made meanwhile are published again.
    static uint64_t changes();
    static void published(const void* key, uint64_t changesBefore);
};

} // namespace cocoa
