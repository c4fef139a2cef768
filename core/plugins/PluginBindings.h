#pragma once

#include "BindingTable.h"

#include <cstddef>

namespace brenvik {

// Every plug-in member the program declares, one entry per declaration string (the rows of
// PluginBindings.cpp, in this order). The table is bound once at start-up, after the plug-ins
// and the program's classes; a call through an entry that did not bind raises the framework's
// FunctionNotFoundException.
enum class Binding : std::size_t {
    // Traywick: CocoaStatusItemKWB
    StatusItemLeft,
    StatusItemTop,
    StatusItemWidth,
    StatusItemHeight,
    StatusItemSendActionOn,
    StatusItemSetAttributedTitle,
    StatusItemCreateMenu,
    StatusItemCreateMenuWithLength,
    StatusItemCreateMenuRight,
    StatusItemTitle,
    StatusItemTitleSet,
    StatusItemLength,
    StatusItemLengthSet,
    StatusItemToolTip,
    StatusItemToolTipSet,
    StatusItemMenu,
    StatusItemMenuSet,
    StatusItemEnabled,
    StatusItemEnabledSet,
    StatusItemSetImageWithData,
    StatusItemSetImageWithURL,
    StatusItemHighlightMode,
    StatusItemHighlightModeSet,
    StatusItemSetImageWithMemoryBlock,
    StatusItemSetAlternateImageWithMemoryBlock,
    StatusItemSetAlternateImageWithURL,
    StatusItemSetAlternateImageWithData,
    StatusItemClose,
    StatusItemHandleGet,
    StatusItemHandleSet,
    StatusItemReleaseGet,
    StatusItemReleaseSet,
    StatusItemAvailableGet,
    // Traywick: CocoaMenuKWB
    MenuAddItem,
    MenuInsertItem,
    MenuCountItems,
    MenuCreateMenu,
    MenuClose,
    MenuTitle,
    MenuTitleSet,
    MenuRemoveItem,
    MenuRemoveItemAtIndex,
    MenuItem,
    MenuHandleGet,
    MenuHandleSet,
    MenuReleaseGet,
    MenuReleaseSet,
    // Traywick: CocoaMenuItemKWB
    MenuItemCreateMenuItem,
    MenuItemCreateSeparator,
    MenuItemTitle,
    MenuItemTitleSet,
    MenuItemKeyEquivalent,
    MenuItemKeyEquivalentSet,
    MenuItemKeyEquivalentModifierMask,
    MenuItemKeyEquivalentModifierMaskSet,
    MenuItemTag,
    MenuItemTagSet,
    MenuItemID,
    MenuItemIDSet,
    MenuItemState,
    MenuItemStateSet,
    MenuItemEnabled,
    MenuItemEnabledSet,
    MenuItemHasSubmenu,
    MenuItemIsSeparatorItem,
    MenuItemSubmenu,
    MenuItemSubmenuSet,
    MenuItemSetImageWithData,
    MenuItemSetImageWithURL,
    MenuItemSetImageWithMemoryBlock,
    MenuItemClose,
    MenuItemHandleGet,
    MenuItemHandleSet,
    MenuItemReleaseGet,
    MenuItemReleaseSet,
    // Vellumport
    PictureToString,
    // Vendor: preferences
    PreferencesCurrentApplication,
    PreferencesCopyAppValue,
    PreferencesSetAppValue,
    PreferencesAppSynchronize,
    NewCFString,
    NewCFBoolean,
    CFStringStr,
    CFStringOperatorConvert,
    CFBooleanValue,
    // Vendor: volumes
    VolumeFreeSize,
    VolumeFreeSizeKB,
    VolumeSizeKB,
    VolumeInformation,
    Unixpath,
    // Vendor: login items
    CountOfLoginItems,
    LoginItemPropertyAtIndex,
    AddLoginItem,
    RemoveLoginItem,
    // Vendor: facts
    ApplicationFile,
    ApplicationName,
    Computername,
    SystemFont,
    Delay,
    // Vendor: icons
    IconConstructor,
    IconIconFamily,
    IconFamilyThumbnail32BitData,

    Count
};

// The program's table, unbound (pluginBindings() keeps the one the program uses).
fw::BindingTable makePluginBindings();

// The program's table (bound or not). Inline, so that each plug-in call costs a guard check
// rather than a call into another function.
inline fw::BindingTable& pluginBindings()
{
    static fw::BindingTable table = makePluginBindings();
    return table;
}

// The declaration string of one entry.
const char* bindingDeclaration(Binding binding);

// Calls an entry as its exact C function type, e.g.
// callBinding<RuntimeString*(FrameworkObject)>(Binding::StatusItemTitle, handle).
template <class Signature, class... Args> decltype(auto) callBinding(Binding binding, Args&&... args)
{
    return pluginBindings().call<Signature>(static_cast<std::size_t>(binding), std::forward<Args>(args)...);
}

inline bool isBound(Binding binding)
{
    return pluginBindings().isAvailable(static_cast<std::size_t>(binding));
}

} // namespace brenvik
