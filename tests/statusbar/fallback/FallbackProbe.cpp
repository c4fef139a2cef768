// Loads Traywick from the plug-in folder given as its argument, as the program does, makes a
// status item, a menu and a menu item through Traywick's members, and prints one "name=value"
// line for each answer (a string's text or "<null>", an object's presence as 1 or 0).
#include "BindingTable.h"
#include "GuiSession.h"
#include "OwnedHandle.h"
#include "PropertyAccess.h"
#include "Runtime.h"
#include "RuntimeServices.h"
#include "String.h"
#include "StringServices.h"

#include <Carbon/Files.h>
#include <Carbon/Folders.h>
#include <objc/runtime.h>

#include <cstdio>
#include <exception>
#include <string>
#include <variant>

namespace
{

using FO = FrameworkObject;
using fw::OwnedHandle;

// A function-local static, so it exists from the first call; probe binds it only after Traywick
// has loaded and before the first member call.
fw::BindingTable& members()
{
    static fw::BindingTable table{
        "CocoaStatusItemKWB.Available.Get",
        "CocoaStatusItemKWB.CreateMenu(length as single)",
        "CocoaStatusItemKWB.Title as String",
        "CocoaStatusItemKWB.Title as String.Set",
        "CocoaStatusItemKWB.ToolTip as String",
        "CocoaStatusItemKWB.ToolTip as String.Set",
        "CocoaStatusItemKWB.Length as single",
        "CocoaStatusItemKWB.Enabled as boolean",
        "CocoaStatusItemKWB.Enabled as boolean.Set",
        "CocoaStatusItemKWB.HighlightMode as boolean",
        "CocoaStatusItemKWB.HighlightMode as boolean.Set",
        "CocoaStatusItemKWB.SetAttributedTitle(rtfdata as string) as boolean",
        "CocoaStatusItemKWB.Menu as CocoaMenuKWB",
        "CocoaStatusItemKWB.Menu as CocoaMenuKWB.Set",
        "CocoaStatusItemKWB.Left as integer",
        "CocoaStatusItemKWB.Width as integer",
        "CocoaStatusItemKWB.Height as integer",
        "CocoaStatusItemKWB.Close",
        "CocoaMenuKWB.CreateMenu",
        "CocoaMenuKWB.Title as String",
        "CocoaMenuKWB.Title as String.Set",
        "CocoaMenuKWB.AddItem(m as CocoaMenuItemKWB)",
        "CocoaMenuKWB.CountItems as integer",
        "CocoaMenuKWB.Item(index as integer) as CocoaMenuItemKWB",
        "CocoaMenuKWB.Close",
        "CocoaMenuItemKWB.CreateMenuItem(name as String, charcode as String)",
        "CocoaMenuItemKWB.Title as String",
        "CocoaMenuItemKWB.KeyEquivalent as String",
        "CocoaMenuItemKWB.Enabled as boolean",
        "CocoaMenuItemKWB.Enabled as boolean.Set",
        "CocoaMenuItemKWB.State as integer",
        "CocoaMenuItemKWB.State as integer.Set",
        "CocoaMenuItemKWB.HasSubmenu as boolean",
        "CocoaMenuItemKWB.IsSeparatorItem as boolean",
        "CocoaMenuItemKWB.Close"};
    return table;
}

// A linear search over the keys; a key missing from the table throws FunctionNotFoundException, so
// every key the helpers below build must match an entry exactly, spaces and case included.
template <class Signature, class... Args> decltype(auto) call(const std::string& key, Args... args)
{
    const fw::BindingTable& table = members();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.key(i) == key)
            return table.call<Signature>(i, args...);
    }
    throw fw::FunctionNotFoundException(key);
}

void print(const std::string& name, const std::string& value)
{
    std::printf("%s=%s\n", name.c_str(), value.c_str());
}

void printNumber(const std::string& name, double value)
{
    // %g prints whole values without a fraction, so a float length of 30 becomes "30", the form
    // the test compares against.
    std::printf("%s=%g\n", name.c_str(), value);
}

void printString(const std::string& className, const char* member, FO object)
{
    // The member key is "Class.Member as String", but the printed name drops the " as String"
    // part.
    RuntimeString* text = call<RuntimeString*(FO)>(className + "." + member + " as String", object);
    // A null string prints as "<null>", the answer the test expects from string members when Cocoa
    // is absent.
    print(className + "." + member, text ? fw::String::fromRuntime(text).toUtf8() : "<null>");
    // Handed to unlockString once its text is copied out, null included.
    fw::unlockString(text);
}

void setString(const std::string& className, const char* member, FO object, const char* text)
{
    // The runtime string made here is given to unlockString after the setter returns.
    RuntimeString* value = fw::String(text).toRuntime();
    call<void(FO, RuntimeString*)>(className + "." + member + " as String.Set", object, value);
    fw::unlockString(value);
}

void printObject(const std::string& name, FO object)
{
    // Adopted so the returned reference is held by an OwnedHandle; the line shows 1 when the
    // handle holds an object.
    const OwnedHandle owned = OwnedHandle::adopt(object);
    print(name, owned ? "1" : "0");
}

// Whether Traywick holds a Cocoa object for the framework object.
void printHandle(const std::string& className, FO object)
{
    auto handle = fw::getProperty(object, "Handle");
    // An unreadable property or a Handle of 0 prints 0; a Handle of another variant type makes
    // std::get throw std::bad_variant_access, which main turns into exit code 3.
    const bool present = handle.ok() && std::get<intptr_t>(*handle) != 0;
    print(className + ".Handle", present ? "1" : "0");
}

OwnedHandle makeMenuItem()
{
    const std::string cls = "CocoaMenuItemKWB";
    OwnedHandle item = OwnedHandle::adopt(fw::pluginNewInstance(cls.c_str()));
    RuntimeString* name = fw::String("Quit").toRuntime();
    RuntimeString* key = fw::String("q").toRuntime();
    call<void(FO, RuntimeString*, RuntimeString*)>(
        cls + ".CreateMenuItem(name as String, charcode as String)", item.get(), name, key);
    fw::unlockString(name);
    fw::unlockString(key);
    // Both set to 1 so the read-backs below show whether setters reached anything: without Cocoa
    // the test expects 0.
    call<void(FO, int32_t)>(cls + ".Enabled as boolean.Set", item.get(), 1);
    call<void(FO, int32_t)>(cls + ".State as integer.Set", item.get(), 1);
    printHandle(cls, item.get());
    printString(cls, "Title", item.get());
    printString(cls, "KeyEquivalent", item.get());
    printNumber(cls + ".Enabled", call<int32_t(FO)>(cls + ".Enabled as boolean", item.get()));
    printNumber(cls + ".State", call<int32_t(FO)>(cls + ".State as integer", item.get()));
    printNumber(cls + ".HasSubmenu", call<int32_t(FO)>(cls + ".HasSubmenu as boolean", item.get()));
    printNumber(cls + ".IsSeparatorItem",
                call<int32_t(FO)>(cls + ".IsSeparatorItem as boolean", item.get()));
    // Kept open because makeMenu adds it to the menu; probe closes it last.
    return item;
}

OwnedHandle makeMenu(FO item)
{
    const std::string cls = "CocoaMenuKWB";
    OwnedHandle menu = OwnedHandle::adopt(fw::pluginNewInstance(cls.c_str()));
    call<void(FO)>(cls + ".CreateMenu", menu.get());
    setString(cls, "Title", menu.get(), "Volumes");
    call<void(FO, FO)>(cls + ".AddItem(m as CocoaMenuItemKWB)", menu.get(), item);
    printHandle(cls, menu.get());
    printString(cls, "Title", menu.get());
    printNumber(cls + ".CountItems", call<int32_t(FO)>(cls + ".CountItems as integer", menu.get()));
    // Only whether an object came back for index 0 is printed.
    printObject(
        cls + ".Item",
        call<FO(FO, int32_t)>(cls + ".Item(index as integer) as CocoaMenuItemKWB", menu.get(), 0));
    return menu;
}

void setUpStatusItem(const std::string& cls, FO item, FO menu)
{
    // A length of 30 is what the test expects back from Width, and from Length when
    // objc_msgSend_fpret resolves.
    call<void(FO, float)>(cls + ".CreateMenu(length as single)", item, 30.0f);
    setString(cls, "Title", item, "Brenvik");
    setString(cls, "ToolTip", item, "Free space");
    // Off, unlike a new item's state, so that a setter that does nothing shows.
    call<void(FO, int32_t)>(cls + ".Enabled as boolean.Set", item, 0);
    call<void(FO, int32_t)>(cls + ".HighlightMode as boolean.Set", item, 1);
    call<void(FO, FO)>(cls + ".Menu as CocoaMenuKWB.Set", item, menu);
    // The boolean result of SetAttributedTitle is printed as a number.
    RuntimeString* rtf =
        fw::String("{\\rtf1\\ansi {\\fonttbl\\f0 Sans;}\\f0\\fs24 9 GB}").toRuntime();
    printNumber(cls + ".SetAttributedTitle",
                call<int32_t(FO, RuntimeString*)>(
                    cls + ".SetAttributedTitle(rtfdata as string) as boolean", item, rtf));
    fw::unlockString(rtf);
}

OwnedHandle makeStatusItem(FO menu)
{
    const std::string cls = "CocoaStatusItemKWB";
    OwnedHandle item = OwnedHandle::adopt(fw::pluginNewInstance(cls.c_str()));
    // All setters run before any read, so each answer below reflects the values set there.
    setUpStatusItem(cls, item.get(), menu);
    printHandle(cls, item.get());
    printNumber(cls + ".Length", call<float(FO)>(cls + ".Length as single", item.get()));
    printString(cls, "Title", item.get());
    printString(cls, "ToolTip", item.get());
    printNumber(cls + ".Enabled", call<int32_t(FO)>(cls + ".Enabled as boolean", item.get()));
    printNumber(cls + ".HighlightMode",
                call<int32_t(FO)>(cls + ".HighlightMode as boolean", item.get()));
    printObject(cls + ".Menu", call<FO(FO)>(cls + ".Menu as CocoaMenuKWB", item.get()));
    // With the length of 30, Width is expected to answer 30 whenever Cocoa loads.
    for (const char* member : {"Left", "Width", "Height"})
        printNumber(cls + "." + member,
                    call<int32_t(FO)>(cls + "." + member + " as integer", item.get()));
    return item;
}

void printFrameworksFolder()
{
    FSRef folder;
    UInt8 path[4096] = {};
    // On failure the buffer is cleared, so the line reads "frameworks=" with no value and the
    // test's path check fails.
    if (FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, false, &folder) != noErr ||
        FSRefMakePath(&folder, path, sizeof path) != noErr)
        path[0] = 0;
    print("frameworks", reinterpret_cast<const char*>(path));
}

int probe(const char* pluginFolder)
{
    fw::GuiSession::ensure();
    fw::Runtime::start();
    // Exactly one plug-in must load; any other count ends with exit code 2 before any member is
    // bound or called.
    if (fw::Runtime::loadPlugins({pluginFolder}) != 1) {
        std::fprintf(stderr, "probe: Traywick did not load from %s\n", pluginFolder);
        return 2;
    }
    members().bind();
    printFrameworksFolder();
    printNumber("CocoaStatusItemKWB.Available",
                call<int32_t(FO, int32_t)>("CocoaStatusItemKWB.Available.Get", nullptr, 0));
    // Built in dependency order: the item goes into the menu and the menu into the status item.
    OwnedHandle item = makeMenuItem();
    OwnedHandle menu = makeMenu(item.get());
    OwnedHandle statusItem = makeStatusItem(menu.get());
    // objc_getClass returns null when no NSStatusBar class is registered, so this shows whether
    // Cocoa's classes reached the process.
    print("NSStatusBar", objc_getClass("NSStatusBar") ? "1" : "0");
    // Closed in reverse order of creation; the OwnedHandles are then destroyed on return, status
    // item first.
    call<void(FO)>("CocoaStatusItemKWB.Close", statusItem.get());
    call<void(FO)>("CocoaMenuKWB.Close", menu.get());
    call<void(FO)>("CocoaMenuItemKWB.Close", item.get());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes: 0 after a full run, 2 for wrong usage or a failed load, 3 when a std::exception
    // escapes probe.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const int status = probe(argv[1]);
        std::fflush(stdout);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "probe: %s\n", e.what());
        return 3;
    }
}
