// The Component Manager's C entry points over the fixed registry.
#include "ComponentInstanceBase.h"
#include "ComponentRegistry.h"
#include "GraphicsExporter.h"
#include "GraphicsImporter.h"
#include "Guarded.h"
#include "HandleBytes.h"
#include "LiveSet.h"

#include <cstring>
#include <memory>

using namespace qtime;

namespace qtime {

namespace {

// The open instances are kept in a function-local static built on first use. OpenAComponent adds
// each instance it makes and CloseComponent removes it, so liveInstance can tell an open instance
// from a stale or foreign address.
LiveSet<ComponentInstanceRecord>& instances()
{
    static LiveSet<ComponentInstanceRecord> set;
    return set;
}

// Writes a length byte and then at most 255 characters, the most one byte can count: a
// 300-character name is stored as 255 and its first 255 characters. A null handle means the item
// is not wanted and is not an error.
OSErr putPascal(Handle h, const std::string& text)
{
    if (!h)
        return noErr;
    std::vector<uint8_t> bytes;
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    bytes.push_back(uint8_t(length));
    bytes.insert(bytes.end(), text.begin(), text.begin() + long(length));
    return setHandleBytes(h, bytes);
}

} // namespace

ComponentInstanceRecord* liveInstance(ComponentInstance instance)
{
    return instances().find(instance);
}

void addInstance(ComponentInstanceRecord* instance)
{
    instances().add(instance);
}

bool removeInstance(ComponentInstanceRecord* instance)
{
    return instances().remove(instance);
}

} // namespace qtime

extern "C" {

// Walks the table from just after aComponent, or from the start when it is null, and returns the
// next record that matches. A null description matches every record. Because a Component is a
// record's address, subtraction gives its index: previous at table.data() + 3 starts the search at
// index 4. An address that is not a record ends the walk with null.
Component FindNextComponent(Component aComponent, ComponentDescription* looking)
{
    const std::span<const ComponentRecord> table = ComponentRegistry::components();
    std::size_t start = 0;
    if (aComponent) {
        const ComponentRecord* previous = ComponentRegistry::find(aComponent);
        if (!previous)
            return nullptr;
        start = std::size_t(previous - table.data()) + 1;
    }
    for (std::size_t i = start; i < table.size(); ++i) {
        if (!looking || ComponentRegistry::matches(table[i], *looking))
            return const_cast<ComponentRecord*>(&table[i]);
    }
    return nullptr;
}

long CountComponents(ComponentDescription* looking)
{
    long count = 0;
    // Counts with the same iteration callers use, so the count always agrees with what
    // FindNextComponent returns.
    for (Component c = FindNextComponent(nullptr, looking); c; c = FindNextComponent(c, looking))
        ++count;
    return count;
}

OSErr GetComponentInfo(Component aComponent, ComponentDescription* cd, Handle componentName,
                       Handle componentInfo, Handle componentIcon)
{
    return guardedCall([&]() -> OSErr {
        const ComponentRecord* record = ComponentRegistry::find(aComponent);
        if (!record)
            return invalidComponentID;
        // The copy of the record's description has its mask zeroed, so the caller gets the
        // record's flags with no mask.
        if (cd) {
            *cd = record->description;
            cd->componentFlagsMask = 0;
        }
        // The name is written before the info; a failure on the name returns without touching
        // componentInfo. componentIcon is never written.
        if (const OSErr error = putPascal(componentName, record->name); error != noErr)
            return error;
        return putPascal(componentInfo, record->info);
    });
}

OSErr OpenAComponent(Component aComponent, ComponentInstance* ci)
{
    return guardedCall([&]() -> OSErr {
        if (!ci)
            return paramErr;
        *ci = nullptr;
        const ComponentRecord* record = ComponentRegistry::find(aComponent);
        if (!record)
            return invalidComponentID;
        // The record's exporter flag picks the type: exporter records give a GraphicsExporter, all
        // others a GraphicsImporter. The unique_ptr owns the instance until it is in the live set
        // and handed out, so an exception from addInstance frees it.
        std::unique_ptr<ComponentInstanceRecord> instance;
        if (record->exporter)
            instance = std::make_unique<GraphicsExporter>(*record);
        else
            instance = std::make_unique<GraphicsImporter>(*record);
        addInstance(instance.get());
        *ci = instance.release();
        return noErr;
    });
}

ComponentInstance OpenComponent(Component aComponent)
{
    ComponentInstance ci = nullptr;
    // The error is dropped, and a null result marks failure, because OpenAComponent sets *ci to
    // null before any check that can fail.
    OpenAComponent(aComponent, &ci);
    return ci;
}

OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci)
{
    if (!ci)
        return paramErr;
    *ci = nullptr;
    // Zero manufacturer, flags and mask are wildcards, so the first registry record with this type
    // and subtype is used.
    ComponentDescription looking = {componentType, componentSubType, 0, 0, 0};
    Component found = FindNextComponent(nullptr, &looking);
    return found ? OpenAComponent(found, ci) : OSErr(invalidComponentID);
}

ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType)
{
    ComponentInstance ci = nullptr;
    OpenADefaultComponent(componentType, componentSubType, &ci);
    return ci;
}

OSErr CloseComponent(ComponentInstance aComponentInstance)
{
    // Only an address in the live set is deleted, so a second close or a pointer never opened gets
    // badComponentInstance. Removal comes before the delete, so no lookup can find a freed
    // instance.
    if (!removeInstance(aComponentInstance))
        return OSErr(badComponentInstance);
    delete aComponentInstance;
    return noErr;
}

ComponentResult CallComponentCanDo(ComponentInstance ci, SInt16 ftnNumber)
{
    ComponentInstanceRecord* instance = liveInstance(ci);
    // A closed or unknown instance answers 0, not an error code.
    if (!instance)
        return 0;
    // Selectors from version to open are answered by every component; all others are left to the
    // instance's canDo.
    if (ftnNumber >= kComponentVersionSelect && ftnNumber <= kComponentOpenSelect)
        return 1;
    return instance->canDo(ftnNumber) ? 1 : 0;
}

ComponentResult GetComponentVersion(ComponentInstance ci)
{
    return liveInstance(ci) ? ComponentRegistry::kVersion : badComponentInstance;
}

} // extern "C"
