#include "Exceptions.h"
#include "PluginSDK.h"
#include "ProgramHost.h"
#include "plugins/PluginBindings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brenvik::Binding;

bool isFieldProperty(const std::string& key)
{
    for (const char* field : {".Handle.", ".Release."}) {
        if (key.find(field) != std::string::npos)
            return true;
    }
    return false;
}

// Every declaration binds to what the plug-ins registered, except the field properties, which
// the framework reads and writes itself (they have no function to bind).
TEST(PluginBindings, EveryDeclarationBindsToItsPlugin)
{
    ProgramHost::instance();
    const bool vellumport = ProgramHost::hasPlugin("Vellumport.so");
    for (std::size_t i = 0; i < static_cast<std::size_t>(Binding::Count); ++i) {
        const auto binding = static_cast<Binding>(i);
        const std::string key = brenvik::bindingDeclaration(binding);
        bool expected = !isFieldProperty(key);
        if (binding == Binding::PictureToString && !vellumport)
            expected = false;
        EXPECT_EQ(brenvik::isBound(binding), expected) << key;
    }
}

TEST(PluginBindings, ACallThroughAnUnboundEntryRaisesTheFrameworksException)
{
    ProgramHost::instance();
    EXPECT_THROW((brenvik::callBinding<void(FrameworkObject, intptr_t)>(Binding::StatusItemHandleSet, nullptr, 0)),
                 fw::FunctionNotFoundException);
}

} // namespace
