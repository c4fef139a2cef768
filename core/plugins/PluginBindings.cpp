/*
 * Keeps the program's declaration strings in one table ordered like Binding, so that each
 * enumerator's value is also its row index. rowsFollowTheEnum checks that order when compiling;
 * declarations copies the strings into a vector in the same order; makePluginBindings builds a
 * BindingTable from that vector; bindingDeclaration looks a string back up by enum value.
 * callBinding and isBound in the header pass the same integer index to the table, so adding a
 * member means adding an enumerator and a row at the same position in both lists.
 */
#include "PluginBindings.h"

#include <array>
#include <string>
#include <vector>

namespace brenvik {

namespace {

// Pairs a declaration with its enumerator. Only the order check reads the binding field; every
// lookup goes by array position instead.
struct BindingRow {
    Binding binding;
    // A string literal with static storage. declarations copies it into a std::string, so the
    // table built from those copies does not point into this array.
    const char* declaration;
};

// One row per declaration, in the order of Binding. Traywick's and Vellumport's strings are
// the ones they register; the vendor's are those of vendor/README.md.
constexpr BindingRow kRows[] = {
    {Binding::StatusItemLeft, "CocoaStatusItemKWB.Left as integer"},
    {Binding::StatusItemTop, "CocoaStatusItemKWB.Top as integer"},
    {Binding::StatusItemWidth, "CocoaStatusItemKWB.Width as integer"},
    {Binding::StatusItemHeight, "CocoaStatusItemKWB.Height as integer"},
    {Binding::StatusItemSendActionOn, "CocoaStatusItemKWB.SendActionOn(mode as integer)"},
    {Binding::StatusItemSetAttributedTitle, "CocoaStatusItemKWB.SetAttributedTitle(rtfdata as string) as boolean"},
    {Binding::StatusItemCreateMenu, "CocoaStatusItemKWB.CreateMenu"},
    {Binding::StatusItemCreateMenuWithLength, "CocoaStatusItemKWB.CreateMenu(length as single)"},
    {Binding::StatusItemCreateMenuRight, "CocoaStatusItemKWB.CreateMenuRight(length as single)"},
    {Binding::StatusItemTitle, "CocoaStatusItemKWB.Title as String"},
    {Binding::StatusItemTitleSet, "CocoaStatusItemKWB.Title as String.Set"},
    {Binding::StatusItemLength, "CocoaStatusItemKWB.Length as single"},
    {Binding::StatusItemLengthSet, "CocoaStatusItemKWB.Length as single.Set"},
    {Binding::StatusItemToolTip, "CocoaStatusItemKWB.ToolTip as String"},
    {Binding::StatusItemToolTipSet, "CocoaStatusItemKWB.ToolTip as String.Set"},
    {Binding::StatusItemMenu, "CocoaStatusItemKWB.Menu as CocoaMenuKWB"},
    {Binding::StatusItemMenuSet, "CocoaStatusItemKWB.Menu as CocoaMenuKWB.Set"},
    {Binding::StatusItemEnabled, "CocoaStatusItemKWB.Enabled as boolean"},
    {Binding::StatusItemEnabledSet, "CocoaStatusItemKWB.Enabled as boolean.Set"},
    {Binding::StatusItemSetImageWithData, "CocoaStatusItemKWB.SetImageWithData(imagedata as string)"},
    {Binding::StatusItemSetImageWithURL, "CocoaStatusItemKWB.SetImageWithURL(imageurl as string)"},
    {Binding::StatusItemHighlightMode, "CocoaStatusItemKWB.HighlightMode as boolean"},
    {Binding::StatusItemHighlightModeSet, "CocoaStatusItemKWB.HighlightMode as boolean.Set"},
    {Binding::StatusItemSetImageWithMemoryBlock,
     "CocoaStatusItemKWB.SetImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)"},
    {Binding::StatusItemSetAlternateImageWithMemoryBlock,
     "CocoaStatusItemKWB.SetAlternateImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)"},
    {Binding::StatusItemSetAlternateImageWithURL, "CocoaStatusItemKWB.SetAlternateImageWithURL(imageurl as string)"},
    {Binding::StatusItemSetAlternateImageWithData, "CocoaStatusItemKWB.SetAlternateImageWithData(imagedata as string)"},
    {Binding::StatusItemClose, "CocoaStatusItemKWB.Close"},
    {Binding::StatusItemHandleGet, "CocoaStatusItemKWB.Handle.Get"},
    {Binding::StatusItemHandleSet, "CocoaStatusItemKWB.Handle.Set"},
    {Binding::StatusItemReleaseGet, "CocoaStatusItemKWB.Release.Get"},
    {Binding::StatusItemReleaseSet, "CocoaStatusItemKWB.Release.Set"},
    {Binding::StatusItemAvailableGet, "CocoaStatusItemKWB.Available.Get"},

    {Binding::MenuAddItem, "CocoaMenuKWB.AddItem(m as CocoaMenuItemKWB)"},
    {Binding::MenuInsertItem, "CocoaMenuKWB.InsertItem(m as CocoaMenuItemKWB, index as integer)"},
    {Binding::MenuCountItems, "CocoaMenuKWB.CountItems as integer"},
    {Binding::MenuCreateMenu, "CocoaMenuKWB.CreateMenu"},
    {Binding::MenuClose, "CocoaMenuKWB.Close"},
    {Binding::MenuTitle, "CocoaMenuKWB.Title as String"},
    {Binding::MenuTitleSet, "CocoaMenuKWB.Title as String.Set"},
    {Binding::MenuRemoveItem, "CocoaMenuKWB.RemoveItem(m as CocoaMenuItemKWB)"},
    {Binding::MenuRemoveItemAtIndex, "CocoaMenuKWB.RemoveItemAtIndex(index as integer)"},
    {Binding::MenuItem, "CocoaMenuKWB.Item(index as integer) as CocoaMenuItemKWB"},
    {Binding::MenuHandleGet, "CocoaMenuKWB.Handle.Get"},
    {Binding::MenuHandleSet, "CocoaMenuKWB.Handle.Set"},
    {Binding::MenuReleaseGet, "CocoaMenuKWB.Release.Get"},
    {Binding::MenuReleaseSet, "CocoaMenuKWB.Release.Set"},

    {Binding::MenuItemCreateMenuItem, "CocoaMenuItemKWB.CreateMenuItem(name as String, charcode as String)"},
    {Binding::MenuItemCreateSeparator, "CocoaMenuItemKWB.CreateSeparator"},
    {Binding::MenuItemTitle, "CocoaMenuItemKWB.Title as String"},
    {Binding::MenuItemTitleSet, "CocoaMenuItemKWB.Title as String.Set"},
    {Binding::MenuItemKeyEquivalent, "CocoaMenuItemKWB.KeyEquivalent as String"},
    {Binding::MenuItemKeyEquivalentSet, "CocoaMenuItemKWB.KeyEquivalent as String.Set"},
    {Binding::MenuItemKeyEquivalentModifierMask, "CocoaMenuItemKWB.KeyEquivalentModifierMask as integer"},
    {Binding::MenuItemKeyEquivalentModifierMaskSet, "CocoaMenuItemKWB.KeyEquivalentModifierMask as integer.Set"},
    {Binding::MenuItemTag, "CocoaMenuItemKWB.Tag as variant"},
    {Binding::MenuItemTagSet, "CocoaMenuItemKWB.Tag as variant.Set"},
    {Binding::MenuItemID, "CocoaMenuItemKWB.ID as integer"},
    {Binding::MenuItemIDSet, "CocoaMenuItemKWB.ID as integer.Set"},
    {Binding::MenuItemState, "CocoaMenuItemKWB.State as integer"},
    {Binding::MenuItemStateSet, "CocoaMenuItemKWB.State as integer.Set"},
    {Binding::MenuItemEnabled, "CocoaMenuItemKWB.Enabled as boolean"},
    {Binding::MenuItemEnabledSet, "CocoaMenuItemKWB.Enabled as boolean.Set"},
    {Binding::MenuItemHasSubmenu, "CocoaMenuItemKWB.HasSubmenu as boolean"},
    {Binding::MenuItemIsSeparatorItem, "CocoaMenuItemKWB.IsSeparatorItem as boolean"},
    {Binding::MenuItemSubmenu, "CocoaMenuItemKWB.Submenu as CocoaMenuKWB"},
    {Binding::MenuItemSubmenuSet, "CocoaMenuItemKWB.Submenu as CocoaMenuKWB.Set"},
    {Binding::MenuItemSetImageWithData, "CocoaMenuItemKWB.SetImageWithData(imagedata as string)"},
    {Binding::MenuItemSetImageWithURL, "CocoaMenuItemKWB.SetImageWithURL(imageurl as string)"},
    {Binding::MenuItemSetImageWithMemoryBlock,
     "CocoaMenuItemKWB.SetImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)"},
    {Binding::MenuItemClose, "CocoaMenuItemKWB.Close"},
    {Binding::MenuItemHandleGet, "CocoaMenuItemKWB.Handle.Get"},
    {Binding::MenuItemHandleSet, "CocoaMenuItemKWB.Handle.Set"},
    {Binding::MenuItemReleaseGet, "CocoaMenuItemKWB.Release.Get"},
    {Binding::MenuItemReleaseSet, "CocoaMenuItemKWB.Release.Set"},

    {Binding::PictureToString,
     "PictureToStringKWB(p as picture,codec as string,quality as integer,depth as integer) as string"},

    {Binding::PreferencesCurrentApplication, "CFPreferencesKWB.kCFPreferencesCurrentApplication as String"},
    {Binding::PreferencesCopyAppValue,
     "CFPreferencesKWB.CopyAppValue(Key as CFStringKWB, ApplicationID as String) as Object"},
    {Binding::PreferencesSetAppValue,
     "CFPreferencesKWB.SetAppValue(Key as CFStringKWB, Value as Object, ApplicationID as String)"},
    {Binding::PreferencesAppSynchronize, "CFPreferencesKWB.AppSynchronize(ApplicationID as String) as Boolean"},
    {Binding::NewCFString, "NewCFStringKWB(s as String) as CFStringKWB"},
    {Binding::NewCFBoolean, "NewCFBooleanKWB(b as Boolean) as CFBooleanKWB"},
    {Binding::CFStringStr, "CFStringKWB.Str as String"},
    {Binding::CFStringOperatorConvert, "CFStringKWB.Operator_Convert as String"},
    {Binding::CFBooleanValue, "CFBooleanKWB.Value as Boolean"},

    {Binding::VolumeFreeSize, "VolumeFreeSizeKWB(f as FolderItem) as Double"},
    {Binding::VolumeFreeSizeKB, "VolumeFreeSizeKBKWB(f as FolderItem) as Int64"},
    {Binding::VolumeSizeKB, "VolumeSizeKBKWB(f as FolderItem) as Int64"},
    {Binding::VolumeInformation, "VolumeInformationKWB(f as FolderItem) as VolumeInformationKWB"},
    {Binding::Unixpath, "UnixpathKWB(f as FolderItem) as String"},

    {Binding::CountOfLoginItems, "CountOfLoginItemsKWB(allusers as Boolean) as Integer"},
    {Binding::LoginItemPropertyAtIndex,
     "LoginItemPropertyAtIndexKWB(what as Integer, index as Integer, allusers as Boolean) as String"},
    {Binding::AddLoginItem, "AddLoginItemKWB(file as FolderItem, hide as Boolean, allusers as Boolean) as Boolean"},
    {Binding::RemoveLoginItem, "RemoveLoginItemKWB(file as FolderItem, allusers as Boolean) as Boolean"},

    {Binding::ApplicationFile, "ApplicationFileKWB(app as Application) as FolderItem"},
    {Binding::ApplicationName, "ApplicationNameKWB(app as Application) as String"},
    {Binding::Computername, "ComputernameKWB as String"},
    {Binding::SystemFont, "SystemFontKWB as String"},
    {Binding::Delay, "DelayKWB(seconds as Double)"},

    {Binding::IconConstructor, "IconKWB.Constructor(f as FolderItem)"},
    {Binding::IconIconFamily, "IconKWB.IconFamily as IconFamilyKWB"},
    {Binding::IconFamilyThumbnail32BitData, "IconFamilyKWB.Thumbnail32BitData as Picture"},
};

// Walks the rows in order and requires that row k carries the enumerator whose value is k, and
// that the rows end exactly at Count. Example: if the MenuTitle and MenuTitleSet rows were
// swapped, the row at MenuTitle's index would carry a value one higher than that index, and the
// function would return false at that row.
constexpr bool rowsFollowTheEnum()
{
    std::size_t i = 0;
    for (const BindingRow& row : kRows) {
        // The current index is compared before it advances. A duplicated or missing row shifts
        // every later row by one, so the check fails at the first shifted row.
        if (static_cast<std::size_t>(row.binding) != i++)
            return false;
    }
    // Catches rows missing at the end, which the loop cannot see. If the row for the last
    // enumerator were left out, i would stop one short of Count.
    return i == static_cast<std::size_t>(Binding::Count);
}
// Runs at compile time, so a misordered table stops the build. Otherwise an index would send calls
// to another member's declaration with a mismatched signature at run time.
static_assert(rowsFollowTheEnum(), "one row per Binding, in its order");

// Returns the declaration strings in row order. Position k in the vector is therefore the
// declaration of the Binding whose value is k.
std::vector<std::string> declarations()
{
    std::vector<std::string> keys;
    // Sized once for all rows, so the loop below never reallocates.
    keys.reserve(std::size(kRows));
    for (const BindingRow& row : kRows)
        keys.emplace_back(row.declaration);
    return keys;
}

} // namespace

// Builds a fresh, separate table from the strings on every call. pluginBindings in the header
// calls it only once, to initialise its function-local static.
fw::BindingTable makePluginBindings()
{
    return fw::BindingTable(declarations());
}

const char* bindingDeclaration(Binding binding)
{
    const auto index = static_cast<std::size_t>(binding);
    // The bounds check covers Binding::Count and any out-of-range integer cast to Binding; those
    // get the empty string instead of a read past the array. The static_assert guarantees that
    // every other enumerator indexes its own row.
    return index < std::size(kRows) ? kRows[index].declaration : "";
}

} // namespace brenvik
