/*
 * Sets up the test plug-in once per process. It builds a temporary folder holding the built
 * plug-in beside files that are not plug-ins, then starts the runtime, loads plug-ins and binds a
 * fixed table of entry points. The work happens in static initialisers, so every caller after the
 * first gets the same folder and count.
 */
#include "TestPluginFixture.h"

#include "Runtime.h"

#include <fstream>
#include <unistd.h>

namespace {

fw::BindingTable& table()
{
    // Keys the tests look up after loading, in class-dot-declaration form, with .Get and .Set for
    // accessors.
    static fw::BindingTable t{
        "TestWidgetKWB.__init",
        "TestWidgetKWB.__exit",
        "TestWidgetKWB.Add(n as integer) as integer",
        "TestWidgetKWB.Name as String",
        "TestWidgetKWB.Name as String.Set",
        "TestWidgetKWB.Fire(id as integer) as integer",
        "TestWidgetKWB.Ask(text as String) as integer",
        "TestWidgetKWB.Clone as TestWidgetKWB",
        "TestWidgetKWB.Doubled.Get",
        "TestWidgetKWB.Doubled.Set",
        "TestWidgetKWB.Available.Get",
        "TestWidgetKWB.Mode.Set",
        "TestWidgetKWB.Count.Get",
        "TestGadgetKWB.Level as integer",
        "TestGadgetKWB.Add(n as integer) as integer",
        "MemoryBlock.SumBytesKWB as integer",
        "TestLogKWB as String",
        "TestDestroyedKWB as integer",
        "TestWidgetRecordKWB as Ptr",
        "TestSumCountsKWB(items() as TestWidgetKWB) as integer",
        "TestShowMessageKWB(text as String)",
        "TestWidgetKWB.Missing(x as integer)",
        "TestWidgetKWB.add(n as integer) as integer",
    };
    return t;
}

} // namespace

std::filesystem::path TestPlugin::folder()
{
    static const std::filesystem::path path = [] {
        // The process id keeps concurrent runs from sharing a folder.
        auto dir = std::filesystem::temp_directory_path() / ("brenvik-runtime-plugins-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // A .so that is not a library and a text file sit beside the plug-in, so loading must skip
        // them.
        std::ofstream(dir / "a_not_a_library.so") << "no ELF here";
        std::ofstream(dir / "readme.txt") << "ignored";
        // create_symlink fails if the path already exists, so any leftover link is removed first.
        std::filesystem::remove(dir / "brenvik_test_plugin.so");
        std::filesystem::create_symlink(std::filesystem::path(BRENVIK_TEST_PLUGIN_DIR) / "brenvik_test_plugin.so",
                                        dir / "brenvik_test_plugin.so");
        return dir;
    }();
    return path;
}

int TestPlugin::load()
{
    static const int loaded = [] {
        fw::Runtime::start();
        // The count of loaded plug-ins is kept; the folder is deleted once loading returns.
        const int count = fw::Runtime::loadPlugins({folder()});
        std::filesystem::remove_all(folder());
        // Binding comes after loading, so the table can find the plug-in's entries.
        table().bind();
        return count;
    }();
    return loaded;
}

const fw::BindingTable& TestPlugin::bindings()
{
    // Calling load first makes sure the table is bound before it is returned.
    load();
    return table();
}
