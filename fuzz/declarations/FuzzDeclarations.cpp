// Hostile plug-in records and declaration strings handed to registration, the program-class
// declaration, the binder and property access. Every refusal must be clean: no crash, no
// out-of-bounds read, no leak.
#include "BindingTable.h"
#include "ClassTable.h"
#include "Declaration.h"
#include "PluginRegistrar.h"
#include "ProgramClass.h"
#include "PropertyAccess.h"
#include "Runtime.h"
#include "RuntimeServices.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <deque>
#include <string>
#include <vector>

// Implemented in the C stubs file; their addresses fill the method, accessor and hook slots of the
// records.
extern "C" int32_t fuzzAnyMethod(void* object);
extern "C" void fuzzAnyHook(void* object);

namespace {

using namespace fw;

void* const anyMethodAddress = reinterpret_cast<void*>(&fuzzAnyMethod);

// Accepted records are used in place for the rest of the process, so every record is kept.
// Past the limit only parsing and binding are fuzzed, which keeps memory bounded.
constexpr std::size_t kMaxRecords = 20000;

// Storage for one registration. The deque keeps each text's c_str valid as more texts are added,
// and the vectors back the arrays the definition points into.
struct Record {
    std::deque<std::string> texts;
    std::vector<PluginPropertyDefinition> properties;
    std::vector<PluginMethodDefinition> methods;
    std::vector<PluginMethodDefinitionLegacy> legacyMethods;
    std::vector<PluginEventDefinition> events;
    PluginClassDefinition definition{};
    PluginMethodDefinition global{};
};

std::deque<Record>& records()
{
    // Allocated and never freed, so accepted records stay valid for the whole process, including
    // static destruction at exit.
    static auto* all = new std::deque<Record>;
    return *all;
}

const char* text(FuzzedDataProvider& data, Record& r)
{
    // Roughly one call in sixteen returns null, testing how each consumer handles a missing name.
    if (data.ConsumeIntegralInRange(0, 15) == 0)
        return nullptr;
    static const char* kKnown[] = {"MemoryBlock", "Object", "Integer", "String", "Title as String",
                                   "Action(id as integer)", "Boolean", "Double", "Ptr", "Picture"};
    // Half of the remaining calls use known type names, so declarations sometimes resolve. The
    // rest are random strings of up to 300 bytes, kept in the record.
    if (data.ConsumeBool())
        return kKnown[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kKnown) - 1)];
    return r.texts.emplace_back(data.ConsumeRandomLengthString(300)).c_str();
}

void* accessor(FuzzedDataProvider& data)
{
    // Each accessor slot gets null, the field-access marker, or a real function address.
    switch (data.ConsumeIntegralInRange(0, 2)) {
    case 0: return nullptr;
    case 1: return kPluginFieldAccess;
    default: return anyMethodAddress;
    }
}

int32_t count(FuzzedDataProvider& data)
{
    // Mostly honest small counts; sometimes a lie that registration must refuse before reading.
    return data.ConsumeIntegralInRange(0, 7) == 0 ? data.ConsumeIntegral<int32_t>() : data.ConsumeIntegralInRange(0, 6);
}

template <class T> T* arrayFor(FuzzedDataProvider& data, std::vector<T>& storage, int32_t n)
{
    // Storage is sized only for counts in 1..kMaxCount, so a lying count leaves it empty and the
    // pointer null. One time in ten the pointer is null even when the count is honest.
    if (n > 0 && n <= PluginRegistrar::kMaxCount)
        storage.resize(static_cast<std::size_t>(n));
    if (data.ConsumeIntegralInRange(0, 9) == 0 || storage.empty())
        return nullptr;
    return storage.data();
}

void fillClass(FuzzedDataProvider& data, Record& r)
{
    PluginClassDefinition& d = r.definition;
    // Each field is valid about half the time, so registration gets past its early checks often
    // enough to reach the later ones.
    d.version = data.ConsumeBool() ? kPluginInterfaceVersion : data.ConsumeIntegral<int32_t>();
    d.name = text(data, r);
    d.superclassName = data.ConsumeBool() ? nullptr : text(data, r);
    d.dataSize = data.ConsumeBool() ? data.ConsumeIntegralInRange(0, 64) : data.ConsumeIntegral<int32_t>();
    d.constructor = data.ConsumeBool() ? reinterpret_cast<void (*)(FrameworkObject)>(&fuzzAnyHook) : nullptr;
    d.destructor = data.ConsumeBool() ? reinterpret_cast<void (*)(FrameworkObject)>(&fuzzAnyHook) : nullptr;
    d.propertyCount = count(data);
    d.properties = arrayFor(data, r.properties, d.propertyCount);
    for (auto& p : r.properties)
        p = {0, text(data, r), text(data, r), 0, accessor(data), accessor(data), data.ConsumeIntegralInRange(-8, 72), {}};
    d.methodCount = count(data);
    // Before version 5.9 the methods slot points at legacy entries cast to the current type. The
    // version is chosen per input in LLVMFuzzerTestOneInput.
    const bool legacy = Runtime::frameworkVersion() < 5.9;
    d.methods = legacy ? reinterpret_cast<PluginMethodDefinition*>(arrayFor(data, r.legacyMethods, d.methodCount))
                       : arrayFor(data, r.methods, d.methodCount);
    for (auto& m : r.methods)
        m = {data.ConsumeBool() ? anyMethodAddress : nullptr, accessor(data), text(data, r), 0};
    for (auto& m : r.legacyMethods)
        m = {anyMethodAddress, accessor(data), text(data, r)};
    d.eventCount = count(data);
    d.events = arrayFor(data, r.events, d.eventCount);
    for (auto& e : r.events)
        e = {text(data, r), 0};
}

void exerciseObject(FuzzedDataProvider& data, Record& r)
{
    const char* name = text(data, r);
    // Only a name that some earlier input registered yields an object. The property and event
    // probes then use random names and indexes, and unlockObject is called on the instance
    // afterwards.
    FrameworkObject object = pluginNewInstance(name);
    if (!object)
        return;
    const std::string property = data.ConsumeRandomLengthString(40);
    (void)getProperty(object, property);
    (void)setProperty(object, property, data.ConsumeIntegral<int32_t>());
    (void)getEventInstance(object, data.ConsumeIntegral<int32_t>());
    unlockObject(object);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Warnings are discarded to keep the fuzzer's output quiet, and the runtime is started once
    // per process.
    Runtime::setWarningSink([](const std::string&) {});
    Runtime::start();
    return 0;
}

// One registration that may keep its record: fills it and hands it over.
void registerOne(FuzzedDataProvider& data, int operation)
{
    // Past the limit this returns before appending a record.
    if (records().size() >= kMaxRecords)
        return;
    // Appended before it is filled: deque emplace_back never moves existing elements, so pointers
    // into earlier records stay valid.
    Record& r = records().emplace_back();
    switch (operation) {
    case 0:
        fillClass(data, r);
        PluginRegistrar::registerClass(&r.definition);
        break;
    case 1:
        fillClass(data, r);
        PluginRegistrar::registerClassExtension(&r.definition);
        break;
    case 2:
        r.global = {data.ConsumeBool() ? anyMethodAddress : nullptr, accessor(data), text(data, r), 0};
        PluginRegistrar::registerMethod(&r.global);
        break;
    default: {
        // A null text becomes an empty declaration string.
        const char* declaration = text(data, r);
        (void)declareProgramClass({data.ConsumeRandomLengthString(40), data.ConsumeRandomLengthString(40),
                                   {{declaration ? declaration : "", anyMethodAddress}}});
        break;
    }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    // Switches fillClass between the current and the legacy method layouts for this input.
    Runtime::setFrameworkVersion(data.ConsumeBool() ? 5.9 : 5.5);
    // Each pass consumes at least the operation byte, so the loop always ends.
    while (data.remaining_bytes() > 0) {
        // Operations 0 to 2 and 5 go to registerOne, where 5 falls to its default case, a
        // program-class declaration.
        const int operation = data.ConsumeIntegralInRange(0, 6);
        if (operation == 3) {
            (void)Declaration::parse(data.ConsumeRandomLengthString(1100));
        } else if (operation == 4) {
            BindingTable table({data.ConsumeRandomLengthString(200), data.ConsumeRandomLengthString(200)});
            table.bind();
        } else if (operation == 6) {
            // The scratch record only holds this probe's texts and is dropped afterwards, since no
            // registration points into it.
            Record scratch;
            exerciseObject(data, scratch);
        } else {
            registerOne(data, operation);
        }
    }
    return 0;
}
