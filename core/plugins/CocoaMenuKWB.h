#pragma once

#include "Object.h"
#include "Ref.h"

#include <cstdint>

namespace brenvik {

class CocoaMenuItemKWB;

// Proxy of Traywick's menu class: one menu of the status bar. Main thread.
class CocoaMenuKWB : public fw::Object {
public:
    static fw::Ref<CocoaMenuKWB> create();
    explicit CocoaMenuKWB(const fw::ClassInfo& cls);
    explicit CocoaMenuKWB(FrameworkObject existing);

    void CreateMenu();
    void AddItem(const fw::Ref<CocoaMenuItemKWB>& item);
    int32_t CountItems() const;
    // A new wrapper of the item at that index, or null.
    fw::Ref<CocoaMenuItemKWB> Item(int32_t index) const;
    void Close();

protected:
    ~CocoaMenuKWB() override = default;
};

} // namespace brenvik
