/*
 * Builds one process-wide test host and gives tests a small kit around it. The constructor starts
 * a private session bus, a GUI session and a main-queue pump, then starts the framework runtime
 * and loads exactly one plug-in from a temporary folder. It then declares the two program
 * subclasses that receive events, and binds one table of every member declaration. The host also
 * records the thread that built it, so later checks can compare against that thread. entry() maps
 * a declaration key to its table index, and the subclasses only count or record the events they
 * get. TestString and takeText each pair one runtime string with one unlock.
 */
#include "TraywickHost.h"

#include "ClassTable.h"
#include "GuiSession.h"
#include "MainQueuePump.h"
#include "PrivateSessionBus.h"
#include "ProgramClass.h"
#include "Runtime.h"
#include "StringServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

// Set once in the constructor; until then it holds the default id, which matches no running
// thread.
std::thread::id TraywickHost::s_mainThread;

namespace {

// A folder holding only Traywick, so the host loads nothing else.
std::filesystem::path pluginFolder()
{
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing one folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("brenvik-traywick-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // create_symlink throws if the path already exists, so any leftover link is removed first;
    // remove just returns false when nothing is there.
    std::filesystem::remove(folder / "Traywick.so");
    std::filesystem::create_symlink(TRAYWICK_LIBRARY, folder / "Traywick.so");
    return folder;
}

} // namespace

// Each key is the class name, a dot, then the declaration exactly as written, e.g.
// "CocoaMenuKWB.CreateMenu"; the order of these arrays becomes the table's index order that
// entry() walks.
std::vector<std::string> TraywickHost::declarations()
{
    const char* const statusItem[] = {
        "Left as integer", "Top as integer", "Width as integer", "Height as integer",
        "SendActionOn(mode as integer)", "SetAttributedTitle(rtfdata as string) as boolean",
        "CreateMenu", "CreateMenu(length as single)", "CreateMenuRight(length as single)",
        "Title as String", "Title as String.Set", "Length as single", "Length as single.Set",
        "ToolTip as String", "ToolTip as String.Set", "Menu as CocoaMenuKWB",
        "Menu as CocoaMenuKWB.Set", "Enabled as boolean", "Enabled as boolean.Set",
        "SetImageWithData(imagedata as string)", "SetImageWithURL(imageurl as string)",
        "HighlightMode as boolean", "HighlightMode as boolean.Set",
        "SetImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)",
        "SetAlternateImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)",
        "SetAlternateImageWithURL(imageurl as string)",
        "SetAlternateImageWithData(imagedata as string)", "Close", "Available.Get", "__exit"};
    const char* const menu[] = {
        "AddItem(m as CocoaMenuItemKWB)", "InsertItem(m as CocoaMenuItemKWB, index as integer)",
        "CountItems as integer", "CreateMenu", "Close", "Title as String", "Title as String.Set",
        "RemoveItem(m as CocoaMenuItemKWB)", "RemoveItemAtIndex(index as integer)",
        "Item(index as integer) as CocoaMenuItemKWB", "__exit"};
    const char* const menuItem[] = {
        "CreateMenuItem(name as String, charcode as String)", "CreateSeparator",
        "Title as String", "Title as String.Set", "KeyEquivalent as String",
        "KeyEquivalent as String.Set", "KeyEquivalentModifierMask as integer",
        "KeyEquivalentModifierMask as integer.Set", "Tag as variant", "Tag as variant.Set",
        "ID as integer", "ID as integer.Set", "State as integer", "State as integer.Set",
        "Enabled as boolean", "Enabled as boolean.Set", "HasSubmenu as boolean",
        "IsSeparatorItem as boolean", "Submenu as CocoaMenuKWB", "Submenu as CocoaMenuKWB.Set",
        "SetImageWithData(imagedata as string)", "SetImageWithURL(imageurl as string)",
        "SetImageWithMemoryBlock(mem as memoryblock, width as integer, height as integer)",
        "Close", "__exit"};
    std::vector<std::string> keys;
    for (const char* d : statusItem)
        keys.push_back(std::string("CocoaStatusItemKWB.") + d);
    for (const char* d : menu)
        keys.push_back(std::string("CocoaMenuKWB.") + d);
    for (const char* d : menuItem)
        keys.push_back(std::string("CocoaMenuItemKWB.") + d);
    return keys;
}

TraywickHost::TraywickHost() : m_bindings(declarations())
{
    s_mainThread = std::this_thread::get_id();
    // EXPECT rather than ASSERT: gtest does not allow fatal assertions in constructors, so a
    // failure is recorded and setup goes on.
    EXPECT_TRUE(PrivateSessionBus::start());
    fw::GuiSession::ensure();
    // A function-local static, so the pump is made once and outlives this constructor for the rest
    // of the process.
    static fw::MainQueuePump pump;
    fw::Runtime::start();
    const auto folder = pluginFolder();
    // The folder holds only the one link, so the count of loaded plug-ins must be exactly 1.
    EXPECT_EQ(fw::Runtime::loadPlugins({folder}), 1);
    // The folder and its link are deleted once loading has returned.
    std::filesystem::remove_all(folder);
    // Declared after loadPlugins, so the parent class named here can be found; the subclass's
    // Action(id as integer) event goes to MyMenuItem::Event_Action.
    auto menuItem = fw::declareProgramClass(
        {"MyCocoaMenuItemKWB",
         "CocoaMenuItemKWB",
         {{"Action(id as integer)", fw::eventFunction<&MyMenuItem::Event_Action>()}},
         nullptr});
    EXPECT_TRUE(menuItem.ok()) << menuItem.error().message;
    auto statusItem = fw::declareProgramClass(
        {"MyCocoaStatusItemKWB",
         "CocoaStatusItemKWB",
         {{"Action", fw::eventFunction<&MyStatusItem::Event_Action>()},
          {"DoubleAction", fw::eventFunction<&MyStatusItem::Event_DoubleAction>()}},
         nullptr});
    EXPECT_TRUE(statusItem.ok()) << statusItem.error().message;
    // Binding comes last, once the plug-in is loaded and both subclasses are declared.
    m_bindings.bind();
}

TraywickHost& TraywickHost::instance()
{
    // Built on the first call and thread-safe under C++11 static initialisation; every later call
    // returns the same host.
    static TraywickHost host;
    return host;
}

std::size_t TraywickHost::entry(std::string_view key) const
{
    // A linear search; if a key appeared twice, the first index would win.
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings.key(i) == key)
            return i;
    }
    // On a miss the test is marked failed but keeps running, and size() is returned as an index
    // one past the last entry.
    ADD_FAILURE() << "no declaration " << key;
    return m_bindings.size();
}

// The class name must be one that TraywickHost declared, so objects can only be made after the
// host exists.
MyMenuItem::MyMenuItem() : Object(fw::ClassTable::instance().require("MyCocoaMenuItemKWB")) {}

void MyMenuItem::Event_Action(int32_t id)
{
    // Both vectors grow together, so threads[i] is where actions[i] ran; the static counter counts
    // across every object, which lets a test see an event reach an object it no longer holds.
    actions.push_back(id);
    threads.push_back(std::this_thread::get_id());
    ++s_allActions;
}

MyStatusItem::MyStatusItem() : Object(fw::ClassTable::instance().require("MyCocoaStatusItemKWB"))
{
}

void MyStatusItem::Event_Action()
{
    ++actions;
}

void MyStatusItem::Event_DoubleAction()
{
    ++doubleActions;
}

TestString::~TestString()
{
    // Gives up the reference that toRuntime took in the constructor; copying is deleted, so this
    // runs once per string.
    fw::unlockString(m_string);
}

// The UTF-8 copy is taken before the unlock, because after the unlock the runtime string may no
// longer be usable.
std::string takeText(RuntimeString* string)
{
    // A null result gives the text "<null>" and nothing to unlock, so tests can tell an absent
    // string from an empty one.
    if (!string)
        return "<null>";
    const std::string text = fw::String::fromRuntime(string).toUtf8();
    fw::unlockString(string);
    return text;
}
