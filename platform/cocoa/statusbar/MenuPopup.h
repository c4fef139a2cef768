#pragma once

#include "DBusMenuTypes.h"

#include <functional>

class QMenu;

// The published menu of a status item as a Qt popup menu, for hosts that ask the item to show
// its menu itself (ContextMenu, or Activate on an item that is a menu). It shows what dbusmenu
// publishes, entry for entry; choosing an entry hands its dbusmenu id to `choose`, the same
// road a panel's "clicked" event takes. Needs a QApplication; main thread only.
class MenuPopup {
public:
    // A new menu that deletes itself once closed; null without a QApplication.
    static QMenu* create(const DBusMenuLayoutItem& root, const std::function<void(int id)>& choose);
};
