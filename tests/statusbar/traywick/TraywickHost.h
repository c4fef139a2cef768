#pragma once

#include "BindingTable.h"
#include "Object.h"
#include "OwnedHandle.h"
#include "String.h"

#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

// The program's side of Traywick in a test process: a private session bus, the QApplication
// with the Carbon main queue drained on its loop, the framework runtime with Traywick loaded
// through the real plug-in host, the program's subclasses of the menu item and status item,
// and one binding table that declares every member of the three classes.
class TraywickHost {
public:
    static TraywickHost& instance();

    const fw::BindingTable& bindings() const { return m_bindings; }
    // The entry of a declaration key ("CocoaMenuKWB.CreateMenu"); fails the test when the
    // key is not in the table.
    std::size_t entry(std::string_view key) const;
    template <class Signature, class... Args> decltype(auto) call(std::string_view key, Args&&... args) const
    {
        return m_bindings.call<Signature>(entry(key), std::forward<Args>(args)...);
    }

    static std::thread::id mainThread() { return s_mainThread; }

private:
    TraywickHost();
    static std::vector<std::string> declarations();

    fw::BindingTable m_bindings;
    static std::thread::id s_mainThread;
};

// Brenvik's subclass of the menu item: it records each Action with its thread.
class MyMenuItem : public fw::Object {
public:
    MyMenuItem();
    void Event_Action(int32_t id);
    std::vector<int32_t> actions;
    std::vector<std::thread::id> threads;
    static inline int s_allActions = 0; // over every object of the class
};

// A program's subclass of the status item, recording its two events.
class MyStatusItem : public fw::Object {
public:
    MyStatusItem();
    void Event_Action();
    void Event_DoubleAction();
    int actions = 0;
    int doubleActions = 0;
};

// A framework string for one call; given up when it goes.
class TestString {
public:
    explicit TestString(const fw::String& text) : m_string(text.toRuntime()) {}
    ~TestString();
    TestString(const TestString&) = delete;
    TestString& operator=(const TestString&) = delete;
    RuntimeString* get() const { return m_string; }

private:
    RuntimeString* m_string;
};

// The text of a string a member returned, which is then given up; "<null>" for null.
std::string takeText(RuntimeString* string);
