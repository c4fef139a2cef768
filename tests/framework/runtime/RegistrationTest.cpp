/*
 * Checks how the registrar accepts or refuses plug-in class, extension, global method and program
 * class records. Each hostile case copies one valid Record, breaks a single field and registers it
 * with stderr captured. It then expects a refusal message, no ClassTable entry, and offset and
 * slot fields left untouched. The positive tests register records and look up their entry points
 * through ClassTable::resolveBinding. The keys have the form class name, dot, declaration, with
 * ".Set" appended for a setter. Registered classes stay in the shared ClassTable for the whole
 * run, so each test uses its own class names.
 */
#include "ClassTable.h"
#include "PluginRegistrar.h"
#include "ProgramClass.h"
#include "Runtime.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace {

using namespace fw;

// someMethod and someSetter only need distinct addresses; the tests compare resolved bindings
// against them and never call them.
int32_t someMethod(FrameworkObject) { return 1; }
void someSetter(FrameworkObject, int32_t) {}

// One valid class whose copies each case breaks in one way. Records stay alive for the run,
// since an accepted record is used in place.
struct Record {
    // Owns the class name; definition.name points into it, so a Record must not be copied or moved
    // once built.
    std::string name;
    // Count is an integer field at offset 0 with field-access getter and setter; Total is a
    // read-only Double at offset 8, whose 8 bytes end exactly at the 16-byte data size.
    PluginPropertyDefinition properties[2] = {
        {0, "Count", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, 0, {}},
        {0, "Total", "Double", 0, kPluginFieldAccess, nullptr, 8, {}},
    };
    // The second method carries a setter, which only a declaration without a parameter list may
    // have; the SetterOnMethod case depends on that.
    PluginMethodDefinition methods[2] = {
        {reinterpret_cast<void*>(&someMethod), nullptr, "Size as integer", 0},
        {reinterpret_cast<void*>(&someMethod), reinterpret_cast<void*>(&someSetter), "Width as integer", 0},
    };
    // The slot starts at 0 and is written by the registrar only when the class is accepted.
    PluginEventDefinition events[1] = {{"Action(id as integer)", 0}};
    PluginClassDefinition definition{};

    explicit Record(std::string className) : name(std::move(className))
    {
        // Filled in the body so that name is already built and c_str and the array pointers refer
        // to this object. The fields are version, name, no superclass, 16 bytes of data and offset
        // 0, then the three arrays with their counts.
        definition = {kPluginInterfaceVersion, name.c_str(), nullptr, 16, 0, nullptr, nullptr,
                      properties, 2, methods, 2, events, 1, {}};
    }
};

Record& newRecord(const std::string& name)
{
    // A deque keeps earlier elements in place on emplace_back, so references handed out stay
    // valid; the container is never deleted, so records also outlive static destruction.
    static auto* records = new std::deque<Record>;
    return records->emplace_back(name);
}

// Runs a registration and returns what it wrote to stderr, where the registrar reports refusals.
std::string registerCapturingErrors(const std::function<void()>& registration)
{
    testing::internal::CaptureStderr();
    registration();
    return testing::internal::GetCapturedStderr();
}

struct HostileCase {
    const char* name;
    // Mutates a fresh valid Record so that exactly one rule is broken.
    std::function<void(Record&)> breakIt;
    const char* message; // a part of the refusal
};

// Lets gtest print a case by its name rather than dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}


class HostileClassRecord : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileClassRecord, IsRefusedWholeWithAMessage)
{
    const auto& c = GetParam();
    // Prefixing the case name keeps every case's class name distinct in the ClassTable.
    Record& r = newRecord(std::string("Hostile") + c.name);
    c.breakIt(r);
    const std::string errors = registerCapturingErrors([&] { PluginRegistrar::registerClass(&r.definition); });
    EXPECT_NE(errors.find("PluginRegisterClass refused"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // Refusal is all or nothing: no class is added and no output field of the record is written.
    EXPECT_EQ(ClassTable::instance().find(r.name), nullptr);
    EXPECT_EQ(r.definition.dataOffset, 0);
    EXPECT_EQ(r.events[0].eventSlot, 0);
}

// A class name of about 270 characters, used by the LongName case.
const char* kLong = "A123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
                    "1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901"
                    "23456789012345678901234567890123456789012345678901234567890123456789012345678901234567890";

// Each case is named by its HostileCase name through the last argument. As a worked example,
// DoublePastData puts the 8-byte Total at offset 12, and 12 + 8 = 20 runs past the 16-byte data.
// The valid offset 8 ends at exactly 16.
INSTANTIATE_TEST_SUITE_P(Records, HostileClassRecord, testing::Values(
    HostileCase{"Version", [](Record& r) { r.definition.version = 8; }, "version 8"},
    HostileCase{"NullName", [](Record& r) { r.definition.name = nullptr; }, "class name"},
    HostileCase{"EmptyName", [](Record& r) { r.definition.name = ""; }, "class name"},
    HostileCase{"DottedName", [](Record& r) { r.definition.name = "Bad.Name"; }, "class name"},
    HostileCase{"LongName", [](Record& r) { r.definition.name = kLong; }, "class name"},
    HostileCase{"NegativeSize", [](Record& r) { r.definition.dataSize = -1; }, "absurd data size"},
    HostileCase{"HugeSize", [](Record& r) { r.definition.dataSize = 1 << 30; }, "absurd data size"},
    HostileCase{"NegativeCount", [](Record& r) { r.definition.propertyCount = -1; }, "absurd property count"},
    HostileCase{"HugeCount", [](Record& r) { r.definition.eventCount = 100000; }, "absurd event count"},
    HostileCase{"CountWithoutArray", [](Record& r) { r.definition.properties = nullptr; }, "with no array"},
    HostileCase{"MethodsWithoutArray", [](Record& r) { r.definition.methods = nullptr; }, "with no array"},
    HostileCase{"PropertyNullName", [](Record& r) { r.properties[1].name = nullptr; }, "property with a null"},
    HostileCase{"PropertyNullType", [](Record& r) { r.properties[0].typeName = nullptr; }, "type name"},
    HostileCase{"PropertyNoGetter", [](Record& r) { r.properties[0].getter = nullptr; }, "no getter"},
    HostileCase{"FieldBeforeData", [](Record& r) { r.properties[0].fieldOffset = -4; }, "outside the instance data"},
    HostileCase{"FieldPastData", [](Record& r) { r.properties[0].fieldOffset = 14; }, "outside the instance data"},
    HostileCase{"DoublePastData", [](Record& r) { r.properties[1].fieldOffset = 12; }, "outside the instance data"},
    HostileCase{"FieldSetterPastData", [](Record& r) {
        // The getter becomes a function, so only the field-access setter still uses fieldOffset;
        // offset 1000 must be refused for the setter alone.
        r.properties[0].getter = reinterpret_cast<void*>(&someMethod);
        r.properties[0].fieldOffset = 1000;
    }, "outside the instance data"},
    HostileCase{"DuplicateProperty", [](Record& r) { r.properties[1].name = "Count"; }, "registered twice"},
    HostileCase{"MethodNoFunction", [](Record& r) { r.methods[0].function = nullptr; }, "no function"},
    HostileCase{"MethodNullDeclaration", [](Record& r) { r.methods[0].declaration = nullptr; }, "null, empty"},
    HostileCase{"MethodOpenList", [](Record& r) { r.methods[0].declaration = "Size(n as integer"; }, "not closed"},
    HostileCase{"MethodDotted", [](Record& r) { r.methods[0].declaration = "Size.Get as integer"; }, "unexpected text"},
    HostileCase{"MethodControlChar", [](Record& r) { r.methods[0].declaration = "Size\n as integer"; }, "unexpected text"},
    HostileCase{"SetterOnMethod", [](Record& r) { r.methods[1].declaration = "Width(n as integer)"; }, "no computed property"},
    HostileCase{"DuplicateMethod", [](Record& r) { r.methods[1].declaration = "Size as integer"; }, "registered twice"},
    HostileCase{"EventNullDeclaration", [](Record& r) { r.events[0].declaration = nullptr; }, "event with a null"},
    HostileCase{"EventBadDeclaration", [](Record& r) { r.events[0].declaration = "Action(id integer)"; }, "bad parameter"},
    HostileCase{"UnknownSuperclass", [](Record& r) { r.definition.superclassName = "NoSuchClassKWB"; }, "unknown superclass"}),
    [](const auto& info) { return std::string(info.param.name); });

// An accepted record gets its dataOffset and event slot written back, a second class of the same
// name is refused, and a subclass inherits methods and places its data after the base's.
TEST(Registration, AcceptsAGoodRecordAndWritesOffsetAndSlots)
{
    Record& r = newRecord("RegGoodKWB");
    const std::string errors = registerCapturingErrors([&] { PluginRegistrar::registerClass(&r.definition); });
    EXPECT_EQ(errors, "");
    const ClassInfo* cls = ClassTable::instance().find("RegGoodKWB");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->kind(), ClassKind::Plugin);
    // The offset written into the record is the one the ClassTable keeps for the class.
    EXPECT_EQ(r.definition.dataOffset, cls->dataOffset());
    EXPECT_GT(r.definition.dataOffset, 0);
    EXPECT_GT(r.events[0].eventSlot, 0);
    // A method's setter is bound under the method's own key with .Set appended.
    EXPECT_EQ(ClassTable::instance().resolveBinding("RegGoodKWB.Width as integer.Set"), reinterpret_cast<void*>(&someSetter));

    Record& again = newRecord("RegGoodKWB");
    const std::string duplicate = registerCapturingErrors([&] { PluginRegistrar::registerClass(&again.definition); });
    EXPECT_NE(duplicate.find("exists already"), std::string::npos) << duplicate;
    // The duplicate is refused before anything is written into its record.
    EXPECT_EQ(again.definition.dataOffset, 0);

    Record& sub = newRecord("RegGoodSubKWB");
    sub.definition.superclassName = "RegGoodKWB";
    // Registered without capturing errors, since a subclass of an accepted base is expected to
    // succeed.
    PluginRegistrar::registerClass(&sub.definition);
    EXPECT_NE(sub.events[0].eventSlot, r.events[0].eventSlot); // slots are unique per event
    // Subclass data begins no earlier than the end of the base's 16 bytes.
    EXPECT_GE(sub.definition.dataOffset, r.definition.dataOffset + r.definition.dataSize);
    // The subclass's key resolves to the method declared on the base record.
    EXPECT_EQ(ClassTable::instance().resolveBinding("RegGoodSubKWB.Size as integer"), reinterpret_cast<void*>(&someMethod));
}

// Each of the three entry points reports a null record under its own name.
TEST(Registration, NullRecordsAreRefused)
{
    const std::string errors = registerCapturingErrors([] {
        PluginRegistrar::registerClass(nullptr);
        PluginRegistrar::registerClassExtension(nullptr);
        PluginRegistrar::registerMethod(nullptr);
    });
    EXPECT_NE(errors.find("PluginRegisterClass refused a null record"), std::string::npos);
    EXPECT_NE(errors.find("PluginRegisterClassExtension refused a null record"), std::string::npos);
    EXPECT_NE(errors.find("PluginRegisterMethod refused a null record"), std::string::npos);
}

// An extension may only add methods to a class that exists; an unknown target, data, properties or
// a bad method declaration are refused.
TEST(Registration, ExtensionsAddMethodsToExistingClassesOnly)
{
    struct Case {
        const char* target;
        std::function<void(Record&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"NoSuchFrameworkClass", nullptr, "no such class"},
        {"MemoryBlock", [](Record& r) { r.definition.dataSize = 4; }, "methods only"},
        {"MemoryBlock", [](Record& r) { r.definition.propertyCount = 2; }, "methods only"},
        {"MemoryBlock", [](Record& r) { r.methods[0].declaration = "Size("; }, "bad declaration"},
    };
    for (const auto& c : cases) {
        // The record name is the class to extend, since registerClassExtension takes the target
        // from definition.name.
        Record& r = newRecord(c.target);
        // Zeroing the data size and counts turns the base record into a methods-only extension, so
        // each case fails only through its own change.
        r.definition.dataSize = 0;
        r.definition.propertyCount = 0;
        r.definition.eventCount = 0;
        if (c.change)
            c.change(r);
        const std::string errors = registerCapturingErrors([&] { PluginRegistrar::registerClassExtension(&r.definition); });
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // Refusal is whole, so even cases whose Size method was valid left no binding on MemoryBlock.
    EXPECT_EQ(ClassTable::instance().resolveBinding("MemoryBlock.Size as integer"), nullptr);
}

// With the framework version set to 5.5, the registrar reads the method array as legacy records,
// passed in through a cast, and binds both getter and setter.
TEST(Registration, LegacyMethodRecordsAreReadBelowVersion59)
{
    static PluginMethodDefinitionLegacy legacy[] = {
        {reinterpret_cast<void*>(&someMethod), nullptr, "LegacyOne as integer"},
        {reinterpret_cast<void*>(&someMethod), reinterpret_cast<void*>(&someSetter), "LegacyTwo as integer"},
    };
    // Static so the record outlives the call, as an accepted record is used in place.
    static PluginClassDefinition extension = {kPluginInterfaceVersion, "MemoryBlock", nullptr, 0, 0, nullptr, nullptr,
                                              nullptr, 0, reinterpret_cast<PluginMethodDefinition*>(legacy), 2,
                                              nullptr, 0, {}};
    Runtime::setFrameworkVersion(5.5);
    const std::string errors = registerCapturingErrors([] { PluginRegistrar::registerClassExtension(&extension); });
    // Restored before the checks so that later tests run at the default version.
    Runtime::setFrameworkVersion(Runtime::kDefaultFrameworkVersion);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ClassTable::instance().resolveBinding("MemoryBlock.LegacyTwo as integer"), reinterpret_cast<void*>(&someMethod));
    EXPECT_EQ(ClassTable::instance().resolveBinding("MemoryBlock.LegacyTwo as integer.Set"), reinterpret_cast<void*>(&someSetter));
}

// The first global registration wins; a repeat, a malformed declaration or a missing function is
// each refused with its own message.
TEST(Registration, GlobalMethodsAreCheckedAndUnique)
{
    static PluginMethodDefinition good = {reinterpret_cast<void*>(&someMethod), nullptr, "RegGlobalKWB as integer", 0};
    static PluginMethodDefinition twice = good;
    static PluginMethodDefinition bad = {reinterpret_cast<void*>(&someMethod), nullptr, "Bad(", 0};
    static PluginMethodDefinition noFunction = {nullptr, nullptr, "RegNoFunctionKWB", 0};
    const std::string errors = registerCapturingErrors([] {
        PluginRegistrar::registerMethod(&good);
        PluginRegistrar::registerMethod(&twice);
        PluginRegistrar::registerMethod(&bad);
        PluginRegistrar::registerMethod(&noFunction);
    });
    EXPECT_NE(errors.find("exists already"), std::string::npos) << errors;
    EXPECT_NE(errors.find("bad declaration \"Bad(\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("has no function"), std::string::npos) << errors;
    EXPECT_EQ(ClassTable::instance().resolveBinding("RegGlobalKWB as integer"), reinterpret_cast<void*>(&someMethod));
    // A method without a function leaves no binding at all.
    EXPECT_EQ(ClassTable::instance().resolveBinding("RegNoFunctionKWB"), nullptr);
}

// declareProgramClass reports failure through an error code rather than stderr; each case breaks
// one rule, and the final call shows a matching handler is accepted.
TEST(ProgramClasses, AreRefusedForBadDeclarations)
{
    Record& base = newRecord("RegProgramBaseKWB");
    PluginRegistrar::registerClass(&base.definition);
    // Any non-null address serves as a handler here; it is never called.
    void* handler = reinterpret_cast<void*>(&someMethod);
    struct Case {
        ProgramClassDeclaration declaration;
        RuntimeErrorCode code;
    };
    const Case cases[] = {
        {{"My.Class", "RegProgramBaseKWB", {}}, RuntimeErrorCode::InvalidArgument},
        {{"MyClassA", "NoSuchBase", {}}, RuntimeErrorCode::UnknownClass},
        {{"MyClassB", "RegProgramBaseKWB", {{"Action(id as Integer)", handler}}}, RuntimeErrorCode::UnknownMember},
        {{"MyClassC", "RegProgramBaseKWB", {{"Action(id as integer)", nullptr}}}, RuntimeErrorCode::InvalidArgument},
        {{"MyClassD", "RegProgramBaseKWB", {{"Action(id as integer)", handler}, {"Action(id as integer)", handler}}},
         RuntimeErrorCode::DuplicateName},
        {{"MemoryBlock", "Object", {}}, RuntimeErrorCode::DuplicateName},
    };
    for (const auto& c : cases) {
        auto result = declareProgramClass(c.declaration);
        ASSERT_FALSE(result.ok()) << c.declaration.name;
        EXPECT_EQ(result.error().code, c.code) << result.error().message;
    }
    EXPECT_TRUE(declareProgramClass({"MyClassOk", "RegProgramBaseKWB", {{"Action(id as integer)", handler}}}).ok());
}

} // namespace
