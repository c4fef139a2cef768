/*
 * Builds the fixed component table once from the format rows and answers lookups on it. The table
 * is a function-local static vector, so its records never move and each record's address serves as
 * its Component. find checks an address against the table, and matches applies the wildcard and
 * flag-mask rules of a ComponentDescription. Per format, buildTable puts the file-type importer
 * followed by its extension importers; all exporters follow in a second pass, and
 * FindNextComponent returns records in this order.
 */
#include "ComponentRegistry.h"

#include "QuickTime/QuickTimeComponents.h"

#include <vector>

namespace qtime {

namespace {

// Bytes are taken high first and spaces are dropped, so a space-padded code reads without padding:
// 'j','p','g',' ' gives "jpg".
std::string extensionText(OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(code >> shift);
        if (c != ' ')
            text.push_back(c);
    }
    return text;
}

std::vector<ComponentRecord> buildTable()
{
    std::vector<ComponentRecord> table;
    for (const FormatRow& format : formatRows()) {
        // The file-type importer has flags 0, so a search that masks the extension flag and wants
        // it clear finds only these.
        table.push_back({{GraphicsImporterComponentType, format.fileType, ComponentRegistry::kManufacturer, 0, 0},
                         &format, false, format.name, format.importerInfo});
        for (OSType extension : format.extensions) {
            // An extension importer uses the extension as its subtype and carries
            // movieImportSubTypeIsFileExtension. Its info names the extension: importer info "X"
            // with extension 'tif ' becomes "X (.tif files)".
            table.push_back({{GraphicsImporterComponentType, extension, ComponentRegistry::kManufacturer,
                              UInt32(movieImportSubTypeIsFileExtension), 0},
                             &format, false, format.name,
                             std::string(format.importerInfo) + " (." + extensionText(extension) + " files)"});
        }
    }
    // A second pass puts every exporter after every importer.
    for (const FormatRow& format : formatRows()) {
        table.push_back({{GraphicsExporterComponentType, format.fileType, ComponentRegistry::kManufacturer, 0, 0},
                         &format, true, format.name, format.exporterInfo});
    }
    return table;
}

} // namespace

std::span<const ComponentRecord> ComponentRegistry::components()
{
    // A function-local static is initialised once, and C++ makes that initialisation thread-safe,
    // which is what makes the class thread-safe. The span stays valid for the life of the program.
    static const std::vector<ComponentRecord> table = buildTable();
    return table;
}

// Addresses are only compared, never dereferenced, so a pointer that is not a record simply gives
// null. Only the exact address of a record matches, not an address inside one.
const ComponentRecord* ComponentRegistry::find(Component component)
{
    const std::span<const ComponentRecord> table = components();
    for (const ComponentRecord& record : table) {
        if (&record == component)
            return &record;
    }
    return nullptr;
}

// A zero type, subtype or manufacturer in looking is a wildcard. Flags are compared only in the
// bits set in componentFlagsMask: a mask and flags both equal to movieImportSubTypeIsFileExtension
// select only extension importers, and a mask of 0 accepts any flags.
bool ComponentRegistry::matches(const ComponentRecord& record, const ComponentDescription& looking)
{
    const ComponentDescription& d = record.description;
    return (looking.componentType == 0 || looking.componentType == d.componentType) &&
           (looking.componentSubType == 0 || looking.componentSubType == d.componentSubType) &&
           (looking.componentManufacturer == 0 || looking.componentManufacturer == d.componentManufacturer) &&
           (d.componentFlags & looking.componentFlagsMask) == (looking.componentFlags & looking.componentFlagsMask);
}

} // namespace qtime
