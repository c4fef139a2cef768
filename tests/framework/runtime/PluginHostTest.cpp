/*
 * Tests loading the test plug-in library and using its classes from the host. TestPlugin::load
 * loads it for the suite, and bindings() resolves the plug-in's functions by declaration text.
 * Entries such as Log and Destroyed let tests watch the plug-in's constructors and destructors.
 * MyWidget is a program subclass of the plug-in's TestWidgetKWB, declared once per process, whose
 * Action and Query handlers receive the events the plug-in raises. The tests cover library
 * loading, class order, binding, properties by name, reference counts held by string and object
 * fields, event dispatch, and the message-box and yield hooks.
 */
#include "TestPluginFixture.h"

#include "ClassTable.h"
#include "FrameworkClasses.h"
#include "MemoryBlock.h"
#include "ObjectArray.h"
#include "PluginHost.h"
#include "ProgramClass.h"
#include "PropertyAccess.h"
#include "Runtime.h"
#include "RuntimeServices.h"
#include "StringFunctions.h"
#include "StringServices.h"

#include <gtest/gtest.h>

namespace {

using namespace fw;
using E = TestPlugin::Entry;

const BindingTable& bindings()
{
    return TestPlugin::bindings();
}

// Log returns a string reference the caller must give back; it is turned into a String first, then
// released.
String logText()
{
    RuntimeString* s = bindings().call<RuntimeString*()>(E::Log);
    String text = String::fromRuntime(s);
    unlockString(s);
    return text;
}

// The plug-in's running count of destroyed widgets. It keeps growing across tests, so tests
// compare before and after.
int32_t destroyedCount()
{
    return bindings().call<int32_t()>(E::Destroyed);
}

// The program's subclass of the plug-in's widget, as the program's menu item class is.
class MyWidget : public Object {
public:
    // Builds an object of the declared program class MyWidgetKWB.
    MyWidget() : Object(ClassTable::instance().require("MyWidgetKWB")) {}

    void Event_Action(int32_t id) { actions.push_back(id); }
    // Returns the number of characters in the text the plug-in passed, as Query's result.
    int32_t Event_Query(RuntimeString* text) { return Len(String::fromRuntime(text)); }

    // Asks the plug-in to raise the Action event on this widget. The tests expect 1 when a handler
    // received it and 0 when none did.
    int32_t fire(int32_t id) { return bindings().call<int32_t(FrameworkObject, int32_t)>(E::WidgetFire, handle(), id); }

    std::vector<int32_t> actions;
};

class PluginHostTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // load returns how many plug-ins it loaded; exactly one is expected.
        ASSERT_EQ(TestPlugin::load(), 1);
        // The static flag keeps the declaration to a single time per process, even if
        // SetUpTestSuite runs again.
        static bool declared = false;
        if (!declared) {
            declared = true;
            auto result = declareProgramClass({"MyWidgetKWB", "TestWidgetKWB",
                                               {{"Action(id as integer)", eventFunction<&MyWidget::Event_Action>()},
                                                {"Query(text as String) as Integer", eventFunction<&MyWidget::Event_Query>()}}});
            ASSERT_TRUE(result.ok()) << result.error().message;
        }
    }

    // The OwnedHandle takes over pluginNewInstance's reference and gives it back when destroyed.
    static OwnedHandle newWidget(const char* cls = "TestWidgetKWB")
    {
        return OwnedHandle::adopt(pluginNewInstance(cls));
    }
};

TEST_F(PluginHostTest, LoadsEachLibraryOnceAndSkipsWhatIsNoPlugin)
{
    const auto& libraries = PluginHost::instance().libraries();
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0].path.filename(), "brenvik_test_plugin.so");
    EXPECT_EQ(libraries[0].announcedVersion, kPluginInterfaceVersion);
    testing::internal::CaptureStderr();
    // A second load of the same path fails and writes "loaded already" to stderr. A folder that
    // does not exist loads nothing.
    EXPECT_FALSE(PluginHost::instance().load(libraries[0].path));
    EXPECT_EQ(Runtime::loadPlugins({"/nonexistent/plugins"}), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("loaded already"), std::string::npos) << errors;
}

TEST_F(PluginHostTest, ClassTableKeepsTheSystemsOrder)
{
    const auto classes = ClassTable::instance().classes();
    const auto rows = frameworkClassRows();
    // Framework classes come first, in the order of their table. Plug-in classes follow, with a
    // superclass before its subclass, and the program class comes after them.
    ASSERT_GT(classes.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(classes[i]->name(), rows[i].name);
    auto position = [&](const char* name) {
        return std::find_if(classes.begin(), classes.end(), [&](auto* c) { return c->name() == name; }) - classes.begin();
    };
    EXPECT_LT(position("TestWidgetKWB"), position("TestGadgetKWB"));
    EXPECT_LT(position("TestGadgetKWB"), position("MyWidgetKWB"));
    EXPECT_EQ(ClassTable::instance().find("TestGadgetKWB")->superclass()->name(), "TestWidgetKWB");
}

TEST_F(PluginHostTest, BindsExactlyByDeclarationText)
{
    // An entry is bound only when the declaration text matches exactly. Missing names no function,
    // and WrongCase differs only in letter case.
    const std::pair<E, bool> expected[] = {
        {E::WidgetInit, true}, {E::WidgetExit, true}, {E::WidgetAdd, true}, {E::WidgetNameGet, true},
        {E::WidgetNameSet, true}, {E::WidgetDoubledGet, true}, {E::WidgetDoubledSet, true},
        {E::WidgetAvailableGet, true}, {E::WidgetModeSet, true}, {E::WidgetCountGet, false},
        {E::GadgetLevel, true}, {E::GadgetAdd, true}, {E::MemorySum, true}, {E::SumCounts, true},
        {E::Missing, false}, {E::WrongCase, false},
    };
    for (const auto& [entry, bound] : expected)
        EXPECT_EQ(bindings().isAvailable(entry), bound) << bindings().key(entry);
    // The gadget's Add resolves to the same function as the widget's.
    EXPECT_EQ(bindings().entry(E::GadgetAdd), bindings().entry(E::WidgetAdd));
    // An entry number outside the table gives null, not an exception.
    EXPECT_EQ(bindings().entry(9999), nullptr);
}

TEST_F(PluginHostTest, AnUnboundDeclarationThrowsNamingIt)
{
    OwnedHandle widget = newWidget();
    try {
        // Calling an unbound entry throws FunctionNotFoundException, whose message quotes the
        // class and the declaration.
        bindings().call<void(FrameworkObject, int32_t)>(E::Missing, widget.get(), 1);
        FAIL() << "no exception";
    } catch (const FunctionNotFoundException& e) {
        EXPECT_EQ(e.className(), "FunctionNotFoundException");
        EXPECT_NE(e.message().find("\"TestWidgetKWB.Missing(x as integer)\""), std::string::npos) << e.message();
    }
    // Asking for the raw function pointer of an unbound entry throws as well.
    EXPECT_THROW(bindings().function<void (*)()>(E::WrongCase), FunctionNotFoundException);
}

TEST_F(PluginHostTest, NewObjectsStartZeroedAndAreDestroyedOnce)
{
    const int32_t before = destroyedCount();
    {
        OwnedHandle widget = newWidget();
        ASSERT_TRUE(widget);
        // The plug-in's constructor records whether its data was zero when it ran.
        EXPECT_TRUE(std::get<bool>(*getProperty(widget.get(), "ZeroAtConstruction")));
        EXPECT_EQ(std::get<int32_t>(*getProperty(widget.get(), "Count")), 0);
        // A lock and unlock pair must not destroy the widget while the OwnedHandle holds it.
        lockObject(widget.get());
        unlockObject(widget.get());
        EXPECT_EQ(destroyedCount(), before);
    }
    // Leaving the scope releases the OwnedHandle, and the plug-in's destructor runs exactly once.
    EXPECT_EQ(destroyedCount(), before + 1);
}

TEST_F(PluginHostTest, ConstructorsRunRootFirstAndDestructorsMostDerivedFirst)
{
    const std::string start = logText().bytes();
    {
        OwnedHandle gadget = newWidget("TestGadgetKWB");
        // The widget part's constructor runs before the gadget part's.
        EXPECT_EQ(logText().bytes(), start + "widget+;gadget+;");
        EXPECT_EQ(bindings().call<int32_t(FrameworkObject)>(E::GadgetLevel, gadget.get()), 10);
        EXPECT_EQ(bindings().call<int32_t(FrameworkObject, int32_t)>(E::GadgetAdd, gadget.get(), 4), 4);
    }
    // The destructors then run in the reverse order.
    EXPECT_EQ(logText().bytes(), start + "widget+;gadget+;gadget-;widget-;");
}

TEST_F(PluginHostTest, EventsReachTheProgramSubclassAndNeverADeadObject)
{
    Ref<MyWidget> widget = makeRef<MyWidget>();
    EXPECT_EQ(widget->fire(7), 1);
    // The id reaches the handler unchanged, whatever its value.
    EXPECT_EQ(widget->fire(999), 1);
    EXPECT_EQ(widget->actions, (std::vector<int32_t>{7, 999}));
    String text("h\xC3\xA9j");
    RuntimeString* argument = text.toRuntime();
    // WidgetAsk raises Query with the string, and MyWidget's Len result, 3, comes back through the
    // plug-in.
    EXPECT_EQ(bindings().call<int32_t(FrameworkObject, RuntimeString*)>(E::WidgetAsk, widget->handle(), argument), 3);
    unlockString(argument);

    OwnedHandle plain = newWidget(); // the plug-in class itself implements no event
    // With no program subclass there is no handler, and the event gives 0.
    EXPECT_EQ(bindings().call<int32_t(FrameworkObject, int32_t)>(E::WidgetFire, plain.get(), 1), 0);

    const FrameworkObject handle = widget->handle();
    // WidgetRecord returns the plug-in's class definition as an integer, and the slot of its first
    // event is read from it.
    const int32_t slot = reinterpret_cast<PluginClassDefinition*>(
                             bindings().call<intptr_t()>(E::WidgetRecord))->events[0].eventSlot;
    EXPECT_NE(getEventInstance(handle, slot), nullptr);
    widget = nullptr;
    // Dropping the last Ref destroys the widget, after which the slot no longer resolves.
    EXPECT_EQ(getEventInstance(handle, slot), nullptr);
}

TEST_F(PluginHostTest, FieldAndAccessorPropertiesByName)
{
    OwnedHandle widget = newWidget();
    const FrameworkObject w = widget.get();
    // setProperty returns an error value, so false means the write worked; each call writes a
    // field of a different type.
    ASSERT_FALSE(setProperty(w, "Count", int32_t{-12}));
    ASSERT_FALSE(setProperty(w, "Flag", true));
    ASSERT_FALSE(setProperty(w, "Address", intptr_t{0x7fff12345678}));
    ASSERT_FALSE(setProperty(w, "Ratio", 2.5));
    ASSERT_FALSE(setProperty(w, "Scale", 0.25f));
    EXPECT_EQ(std::get<int32_t>(*getProperty(w, "Count")), -12);
    EXPECT_TRUE(std::get<bool>(*getProperty(w, "Flag")));
    EXPECT_EQ(std::get<intptr_t>(*getProperty(w, "Address")), intptr_t{0x7fff12345678});
    EXPECT_EQ(std::get<double>(*getProperty(w, "Ratio")), 2.5);
    EXPECT_EQ(std::get<float>(*getProperty(w, "Scale")), 0.25f);
    // The plug-in sees what the host wrote, at its own offsets.
    EXPECT_EQ(bindings().call<int32_t(FrameworkObject, int32_t)>(E::WidgetAdd, w, 2), -10);

    EXPECT_EQ(std::get<int32_t>(*getProperty(w, "Doubled")), -19); // count * 2 + the constant 1
    ASSERT_FALSE(setProperty(w, "Doubled", int32_t{40}));
    // Writing 40 to Doubled stored 20 in Count.
    EXPECT_EQ(std::get<int32_t>(*getProperty(w, "Count")), 20);
    EXPECT_TRUE(std::get<bool>(*getProperty(w, "Available")));
    ASSERT_FALSE(setProperty(w, "Mode", int32_t{9}));              // written by the plug-in's setter
    EXPECT_EQ(std::get<int32_t>(*getProperty(w, "Mode")), 3);      // read from the field
}

TEST_F(PluginHostTest, PropertyErrorsAreReported)
{
    OwnedHandle widget = newWidget();
    struct Case {
        FrameworkObject object;
        const char* name;
        PropertyValue value;
        RuntimeErrorCode code;
    };
    // Read-only, wrong-type, unknown-name and null-object writes each give their own error code.
    Case cases[] = {
        {widget.get(), "ZeroAtConstruction", true, RuntimeErrorCode::ReadOnly},
        {widget.get(), "Available", false, RuntimeErrorCode::ReadOnly},
        {widget.get(), "Count", 1.5, RuntimeErrorCode::WrongType},
        {widget.get(), "Label", int32_t{1}, RuntimeErrorCode::WrongType},
        {widget.get(), "NoSuchProperty", int32_t{1}, RuntimeErrorCode::UnknownMember},
        {nullptr, "Count", int32_t{1}, RuntimeErrorCode::DeadObject},
    };
    for (auto& c : cases)
        EXPECT_EQ(setProperty(c.object, c.name, c.value).code, c.code) << c.name;
    // Reading an unknown name fails with the same code as writing one.
    EXPECT_EQ(getProperty(widget.get(), "Nope").error().code, RuntimeErrorCode::UnknownMember);
}

TEST_F(PluginHostTest, StringAndObjectFieldsHoldOneReference)
{
    const int32_t before = destroyedCount();
    {
        OwnedHandle owner = newWidget();
        ASSERT_FALSE(setProperty(owner.get(), "Label", String("first")));
        // Replacing the label gives up the first string. The new one keeps its MacRoman encoding
        // and is converted to UTF-8 only when asked.
        ASSERT_FALSE(setProperty(owner.get(), "Label", String::fromBytes("\x8E", kRuntimeEncodingMacRoman)));
        const String label = std::get<String>(*getProperty(owner.get(), "Label"));
        EXPECT_EQ(label.encoding(), uint32_t(kRuntimeEncodingMacRoman));
        EXPECT_EQ(label.toUtf8(), "\xC3\xA9");

        OwnedHandle partner = newWidget();
        // retain makes a second reference for the field, so the test's own handle can be dropped.
        ASSERT_FALSE(setProperty(owner.get(), "Partner", OwnedHandle::retain(partner.get())));
        const FrameworkObject partnerHandle = partner.get();
        partner.reset();
        EXPECT_TRUE(Object::isAlive(partnerHandle)); // the field keeps it
        // Reading an object property gives an OwnedHandle to the same object.
        EXPECT_EQ(std::get<OwnedHandle>(*getProperty(owner.get(), "Partner")).get(), partnerHandle);
    }
    // The owner's destructor gave up the label and the partner: both widgets are gone.
    EXPECT_EQ(destroyedCount(), before + 2);
}

TEST_F(PluginHostTest, ComputedPropertyReadsAndAssigns)
{
    OwnedHandle widget = newWidget();
    // toRuntime gives a string with one reference, owned by the test.
    RuntimeString* name = String("Gr\xC3\xBC\xC3\x9F" "e").toRuntime();
    bindings().call<void(FrameworkObject, RuntimeString*)>(E::WidgetNameSet, widget.get(), name);
    EXPECT_EQ(name->refCount, 1); // the plug-in kept a copy, not our string
    unlockString(name);
    // The getter returns a new reference, which the test releases after reading it.
    RuntimeString* back = bindings().call<RuntimeString*(FrameworkObject)>(E::WidgetNameGet, widget.get());
    EXPECT_EQ(String::fromRuntime(back).bytes(), "Gr\xC3\xBC\xC3\x9F" "e");
    unlockString(back);
}

TEST_F(PluginHostTest, ExtensionsGlobalsAndArrays)
{
    Ref<MemoryBlock> block = *MemoryBlock::create(3);
    block->setByte(0, 1);
    block->setByte(1, 2);
    block->setByte(2, 250);
    // Each byte is read as unsigned: 1 + 2 + 250 = 253.
    EXPECT_EQ(bindings().call<int32_t(FrameworkObject)>(E::MemorySum, block->handle()), 253);

    Ref<ObjectArray> items = ObjectArray::create();
    OwnedHandle a = newWidget(), b = newWidget();
    ASSERT_FALSE(setProperty(a.get(), "Count", int32_t{5}));
    ASSERT_FALSE(setProperty(b.get(), "Count", int32_t{7}));
    items->append(a.get());
    // A nil element sits between the two widgets, and the sum over the array is still 5 + 7 = 12.
    items->append(nullptr);
    items->append(b.get());
    EXPECT_EQ(bindings().call<int32_t(FrameworkObject)>(E::SumCounts, items->handle()), 12);
    // Walking the array in the plug-in leaves the array's reference count as it was.
    EXPECT_EQ(Object::fromHandle(items->handle())->referenceCount(), 1);

    // WidgetClone returns a new object with one reference, which the OwnedHandle adopts. The clone
    // carries the original's Count.
    OwnedHandle copy = OwnedHandle::adopt(bindings().call<FrameworkObject(FrameworkObject)>(E::WidgetClone, a.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), a.get());
    EXPECT_EQ(std::get<int32_t>(*getProperty(copy.get(), "Count")), 5);
}

TEST_F(PluginHostTest, MessageBoxAndYieldGoToTheHooks)
{
    std::vector<std::string> shown;
    int yields = 0;
    // The hooks take over what ShowMessage displays and what yielding does.
    Runtime::setMessageBoxHook([&](const String& text) { shown.push_back(text.toUtf8()); });
    Runtime::setYieldHook([&] { ++yields; });
    RuntimeString* text = String("A Cocoa error was not handled").toRuntime();
    // With both hooks set, the message reaches the message hook and the yield hook runs once.
    bindings().call<void(RuntimeString*)>(E::ShowMessage, text);
    Runtime::setMessageBoxHook(nullptr);
    Runtime::setYieldHook(nullptr);
    testing::internal::CaptureStderr();
    // With the hooks cleared, the same message goes to stderr followed by a newline, and no
    // further yield is counted.
    bindings().call<void(RuntimeString*)>(E::ShowMessage, text);
    const std::string errors = testing::internal::GetCapturedStderr();
    unlockString(text);
    EXPECT_EQ(shown, std::vector<std::string>{"A Cocoa error was not handled"});
    EXPECT_EQ(yields, 1);
    EXPECT_EQ(errors, "A Cocoa error was not handled\n");
}

} // namespace
