#pragma once

#include "FormatTable.h"

#include <QuickTime/Components.h>

#include <span>
#include <string>

// A registered component: its description, and the format it imports or exports.
struct ComponentRecord {
    ComponentDescription description;
    const qtime::FormatRow* format;
    bool exporter;
    std::string name;
    std::string info;
};

namespace qtime {

// The fixed table of components, built once from the format table: per format an importer
// under its file type, one importer per file name extension (flag
// movieImportSubTypeIsFileExtension), and an exporter under its file type. Thread-safe.
class ComponentRegistry {
public:
    static constexpr OSType kManufacturer = fourCC("bnvk");
    static constexpr SInt32 kVersion = 0x00010000;

    static std::span<const ComponentRecord> components();
    // The record when the address is one of the table's, else null.
    static const ComponentRecord* find(Component component);
    static bool matches(const ComponentRecord& record, const ComponentDescription& looking);
};

} // namespace qtime
