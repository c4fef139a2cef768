#pragma once

#include "PluginSDK.h"

#include <Carbon/CarbonEvents.h>
#include <MacTypes.h>
#include <objc/runtime.h>

#include <cstdint>

// The shapes Traywick shares between its files: Cocoa's geometry as a 64-bit Cocoa lays it
// out, the instance data of its three classes, the record a menu item's tag points at, and the
// Carbon events that carry Cocoa's actions to the host. The Objective-C header is used for its
// types only: every runtime function is called through a pointer found by name (CocoaBridge).

using CGFloat = double;
using NSInteger = intptr_t;

struct NSPoint {
    CGFloat x = 0;
    CGFloat y = 0;
};

struct NSSize {
    CGFloat width = 0;
    CGFloat height = 0;
};

struct NSRect {
    NSPoint origin;
    NSSize size;
};

constexpr CGFloat NSVariableStatusItemLength = -1.0;

// CocoaStatusItemKWB's instance data.
struct StatusItemData {
    EventHandlerRef actionHandler;
    EventHandlerUPP actionProc;
    EventHandlerRef doubleActionHandler;
    EventHandlerUPP doubleActionProc;
    id handle; // the NSStatusItem
    uint8_t release;
};

// CocoaMenuKWB's and CocoaMenuItemKWB's instance data.
struct MenuData {
    EventHandlerRef choiceHandler;
    EventHandlerUPP choiceProc;
    id handle; // the NSMenu or NSMenuItem
    uint8_t release;
};

// What a menu item's tag points at: its ID, the object through which it was made (not a
// counted reference; cleared when that object closes) and its Tag value (one reference).
struct MenuItemTagRecord {
    int32_t id;
    FrameworkObject owner;
    FrameworkObject tag;
};

// The Carbon events of Cocoa's actions.
constexpr UInt32 kEventClassTraywick = fourCC("KWBP");
constexpr UInt32 kEventMenuItemChosen = fourCC("KwBm");
constexpr UInt32 kEventStatusItemAction = fourCC("KwBa");
constexpr UInt32 kEventStatusItemDoubleAction = fourCC("KwBd");
constexpr EventParamName kParamItemID = fourCC("stID");     // typeLongInteger, 4 bytes
constexpr EventParamName kParamReference = fourCC("stRF");  // typePtr, pointer-sized
