#pragma once

#include "Object.h"
#include "Ref.h"
#include "String.h"

#include <cstdint>

namespace brenvik {

// Proxy of Traywick's menu item class. The program's items are of its subclass
// MyCocoaMenuItemKWB; wrappers that Traywick hands back (CocoaMenuKWB::Item) are of this one.
// Main thread.
class CocoaMenuItemKWB : public fw::Object {
public:
    explicit CocoaMenuItemKWB(const fw::ClassInfo& cls);
    explicit CocoaMenuItemKWB(FrameworkObject existing);

    void CreateMenuItem(const fw::String& name, const fw::String& charcode);
    void CreateSeparator();
    fw::String Title() const;
    int32_t ID() const;
    void setID(int32_t id);
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool IsSeparatorItem() const;
    void Close();

protected:
    ~CocoaMenuItemKWB() override = default;
};

} // namespace brenvik
