#pragma once

#include <functional>

namespace cocoa {

// Keeps the panels' view of the status menus in step with the Cocoa menus. Any change to a
// menu or an item asks for one publication on the main loop; several changes in a row (a menu
// built item by item) make one. Each status item in the bar publishes its menu then, and an
// unchanged menu costs the bus nothing (the publisher compares). Main thread only, except
// changed(), which any thread may call.
class MenuPublication {
public:
    static void changed();
    // Publishes at once if anything changed since the last publication.
    static void refresh();
    static void add(const void* key, std::function<void()> publish);
    static void remove(const void* key);
};

} // namespace cocoa
