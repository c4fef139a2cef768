#pragma once

#include "BindingTable.h"

#include <filesystem>
#include <string>

// Loads the test plug-in library once per process (through a folder that also holds a file
// that is no library, so the host's skipping is exercised) and binds the program's table.
class TestPlugin {
public:
    enum Entry : std::size_t {
        WidgetInit,
        WidgetExit,
        WidgetAdd,
        WidgetNameGet,
        WidgetNameSet,
        WidgetFire,
        WidgetAsk,
        WidgetClone,
        WidgetDoubledGet,
        WidgetDoubledSet,
        WidgetAvailableGet,
        WidgetModeSet,
        WidgetCountGet, // a field property: never bound
        GadgetLevel,
        GadgetAdd,      // inherited from the widget
        MemorySum,
        Log,
        Destroyed,
        WidgetRecord,
        SumCounts,
        ShowMessage,
        Missing,        // nothing registers it
        WrongCase,      // differs from a registered declaration in letter case only
    };

    // The number of libraries the first load initialised (later calls return the same).
    static int load();
    static const fw::BindingTable& bindings();
    static std::filesystem::path folder();
};
