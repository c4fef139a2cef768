// What Vellumport registers: every member under its declaration, the classes with their
// properties and events, in the order of the records.
#include "PictureHost.h"

#include "ClassTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// After the constructor's bind(), every key from PictureHost::declarations must resolve to a
// plug-in entry point; a failure prints the unresolved key.
TEST(Registration, EveryDeclarationBinds)
{
    const fw::BindingTable& bindings = PictureHost::instance().bindings();
    for (std::size_t i = 0; i < bindings.size(); ++i)
        EXPECT_TRUE(bindings.isAvailable(i)) << bindings.key(i);
}

// Expected shape of one registered class: its name and how many properties and events it declares.
struct ClassCase {
    const char* name;
    std::size_t properties;
    std::size_t events;
};

class Classes : public ::testing::TestWithParam<ClassCase> {};

TEST_P(Classes, HaveTheirPropertiesAndEvents)
{
    // Called only for its side effect: creating the host loads the plug-ins, and so registers the
    // classes before they are looked up.
    PictureHost::instance();
    const fw::ClassInfo* cls = fw::ClassTable::instance().find(GetParam().name);
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->definition(), nullptr);
    EXPECT_EQ(std::size_t(cls->definition()->propertyCount), GetParam().properties);
    EXPECT_EQ(std::size_t(cls->definition()->eventCount), GetParam().events);
    // None of the four classes names a superclass.
    EXPECT_EQ(cls->definition()->superclassName, nullptr);
    EXPECT_EQ(cls->definition()->version, kPluginInterfaceVersion);
}

// One case per class registered by Vellumport, with the property and event counts its definition
// must report.
INSTANTIATE_TEST_SUITE_P(Vellumport, Classes,
                         ::testing::Values(ClassCase{"QTGraphicsImporterMatrixKWB", 0, 0},
                                           ClassCase{"QTGraphicsImporterKWB", 23, 3},
                                           ClassCase{"QTGraphicsExporterKWB", 18, 3},
                                           ClassCase{"QTGraphicsImporterImageDescriptionKWB", 14, 0}));

// Registration order must follow the records: the class table lists classes in the order they were
// registered.
TEST(Registration, ClassesComeInTheirOrder)
{
    PictureHost::instance();
    std::vector<std::string> order;
    for (const fw::ClassInfo* cls : fw::ClassTable::instance().classes()) {
        const std::string& name = cls->name();
        // rfind at position 0 is a starts-with test; it drops the test objects and the program
        // subclasses TestImporter and TestExporter.
        if (name.rfind("QTGraphics", 0) == 0)
            order.push_back(name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"QTGraphicsImporterMatrixKWB", "QTGraphicsImporterKWB",
                                               "QTGraphicsExporterKWB", "QTGraphicsImporterImageDescriptionKWB"}));
}

} // namespace
