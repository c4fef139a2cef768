#pragma once

#include "Object.h"
#include "Ref.h"
#include "String.h"

namespace brenvik {

class CocoaMenuKWB;

// Proxy of Traywick's status item class: one item of the system status bar. Every member calls
// through the program's binding table. Main thread.
class CocoaStatusItemKWB : public fw::Object {
public:
    static fw::Ref<CocoaStatusItemKWB> create();
    explicit CocoaStatusItemKWB(const fw::ClassInfo& cls);
    explicit CocoaStatusItemKWB(FrameworkObject existing);

    bool Available() const;
    void CreateMenu();
    bool SetAttributedTitle(const fw::String& rtfdata);
    fw::String Title() const;
    void setTitle(const fw::String& title);
    fw::Ref<CocoaMenuKWB> Menu() const;
    void setMenu(const fw::Ref<CocoaMenuKWB>& menu);
    void SetImageWithData(const fw::String& imagedata);
    bool HighlightMode() const;
    void setHighlightMode(bool on);
    void Close();

protected:
    ~CocoaStatusItemKWB() override = default;
};

} // namespace brenvik
