/*
 * With the framework version set to 5.5 before the test plugin loads, the plugin's widget class
 * record must hold method records in the three-word legacy layout. Their entries must match the
 * plugin's own binding table, and their functions must be callable on a new instance.
 */
#include "TestPluginFixture.h"

#include "ClassTable.h"
#include "Runtime.h"
#include "RuntimeServices.h"

#include <gtest/gtest.h>

namespace {

using namespace fw;
using E = TestPlugin::Entry;

// A framework that reports 5.5 receives the three-word method records.
class LegacyRecordsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before load, so the plugin sees 5.5 when it builds its records.
        Runtime::setFrameworkVersion(5.5);
        ASSERT_EQ(TestPlugin::load(), 1);
    }
};

TEST_F(LegacyRecordsTest, WordNinePointsAtThreeWordRecordsAndTheyBind)
{
    auto* record = reinterpret_cast<PluginClassDefinition*>(TestPlugin::bindings().call<intptr_t()>(E::WidgetRecord));
    ASSERT_NE(record, nullptr);
    // Indexing as legacy records steps three words at a time, so indices 1 and 4 land on the right
    // declarations only if the plugin wrote that layout.
    const auto* legacy = reinterpret_cast<const PluginMethodDefinitionLegacy*>(record->methods);
    ASSERT_EQ(record->methodCount, 5);
    EXPECT_STREQ(legacy[1].declaration, "Name as String");
    EXPECT_STREQ(legacy[4].declaration, "Clone as TestWidgetKWB");
    EXPECT_EQ(TestPlugin::bindings().entry(E::WidgetNameGet), legacy[1].function);
    EXPECT_EQ(TestPlugin::bindings().entry(E::WidgetNameSet), legacy[1].setterFunction);
    EXPECT_EQ(TestPlugin::bindings().entry(E::MemorySum) != nullptr, true);

    // A fresh widget given 3 by WidgetAdd returns 3; the object is released with unlockObject
    // afterwards.
    FrameworkObject widget = pluginNewInstance("TestWidgetKWB");
    EXPECT_EQ(TestPlugin::bindings().call<int32_t(FrameworkObject, int32_t)>(E::WidgetAdd, widget, 3), 3);
    unlockObject(widget);
}

} // namespace
