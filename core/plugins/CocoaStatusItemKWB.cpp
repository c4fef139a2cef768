/*
 * Proxy of a status bar item. create makes a registered CocoaStatusItemKWB object, and each method
 * forwards to one binding with its handle first. StringArgument holds the title, RTF or image data
 * only for the call. Booleans cross as integers through booleanArgument and booleanResult. Menu
 * adopts the returned handle as a new CocoaMenuKWB wrapper.
 */
#include "CocoaStatusItemKWB.h"

#include "CocoaMenuKWB.h"
#include "PluginBindings.h"
#include "PluginCall.h"
#include "PluginObject.h"

namespace brenvik {

fw::Ref<CocoaStatusItemKWB> CocoaStatusItemKWB::create()
{
    return newPluginObject<CocoaStatusItemKWB>("CocoaStatusItemKWB");
}

CocoaStatusItemKWB::CocoaStatusItemKWB(const fw::ClassInfo& cls) : fw::Object(cls) {}

CocoaStatusItemKWB::CocoaStatusItemKWB(FrameworkObject existing) : fw::Object(existing) {}

bool CocoaStatusItemKWB::Available() const
{
    // The accessor's constant is 0.
    return booleanResult(callBinding<int32_t(FrameworkObject, int32_t)>(Binding::StatusItemAvailableGet, handle(), 0));
}

void CocoaStatusItemKWB::CreateMenu()
{
    callBinding<void(FrameworkObject)>(Binding::StatusItemCreateMenu, handle());
}

bool CocoaStatusItemKWB::SetAttributedTitle(const fw::String& rtfdata)
{
    // The RTF text is passed whole as one runtime string. The binding's integer answer becomes the
    // returned bool.
    StringArgument data(rtfdata);
    return booleanResult(
        callBinding<int32_t(FrameworkObject, RuntimeString*)>(Binding::StatusItemSetAttributedTitle, handle(), data.get()));
}

fw::String CocoaStatusItemKWB::Title() const
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::StatusItemTitle, handle()));
}

void CocoaStatusItemKWB::setTitle(const fw::String& title)
{
    StringArgument text(title);
    callBinding<void(FrameworkObject, RuntimeString*)>(Binding::StatusItemTitleSet, handle(), text.get());
}

fw::Ref<CocoaMenuKWB> CocoaStatusItemKWB::Menu() const
{
    // Each call wraps the handle anew, so two calls give two distinct proxies of one menu.
    return fw::adoptHandle<CocoaMenuKWB>(callBinding<FrameworkObject(FrameworkObject)>(Binding::StatusItemMenu, handle()));
}

void CocoaStatusItemKWB::setMenu(const fw::Ref<CocoaMenuKWB>& menu)
{
    // A null menu is sent as a null handle.
    callBinding<void(FrameworkObject, FrameworkObject)>(Binding::StatusItemMenuSet, handle(),
                                                        menu ? menu->handle() : nullptr);
}

void CocoaStatusItemKWB::SetImageWithData(const fw::String& imagedata)
{
    StringArgument data(imagedata);
    // The image data is passed as a String, like the other text arguments, and no result is
    // returned.
    callBinding<void(FrameworkObject, RuntimeString*)>(Binding::StatusItemSetImageWithData, handle(), data.get());
}

bool CocoaStatusItemKWB::HighlightMode() const
{
    return booleanResult(callBinding<int32_t(FrameworkObject)>(Binding::StatusItemHighlightMode, handle()));
}

void CocoaStatusItemKWB::setHighlightMode(bool on)
{
    callBinding<void(FrameworkObject, int32_t)>(Binding::StatusItemHighlightModeSet, handle(), booleanArgument(on));
}

void CocoaStatusItemKWB::Close()
{
    callBinding<void(FrameworkObject)>(Binding::StatusItemClose, handle());
}

} // namespace brenvik
