/*
 * Tests that PluginServices looks services up through whichever TestHost is alive, remembers the
 * ones it found and asks again for missing ones, and registers classes, extensions, methods and
 * the plug-in version through the host. Each test creates a TestHost before any call, so lookups
 * and registrations reach it and can be counted. ClassRecord supplies a two-method table. For a
 * framework older than 5.9, or when there is no version service, registerClass replaces
 * definition.methods with a legacy block, and a later registration passes that block on unchanged.
 */
#include "PluginServices.h"
#include "TestHost.h"

#include <Carbon/MacMemory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Separate empty functions whose addresses the tests compare with the function and setter pointers
// that reach the host.
void first() {}
void second() {}
void setter() {}

// A class record of two methods, as a plug-in keeps it in its static data.
struct ClassRecord {
    // Only the second entry has a setter, so the conversion is checked with both a null and a
    // non-null setterFunction.
    PluginMethodDefinition methods[2] = {
        {reinterpret_cast<void*>(&first), nullptr, "First as Integer", 0},
        {reinterpret_cast<void*>(&second), reinterpret_cast<void*>(&setter), "Second as String", 0},
    };
    // Filled in by the constructor so that methods points at this object's own array; a default
    // copy of ClassRecord would still point at the source's array.
    PluginClassDefinition definition{};

    ClassRecord()
    {
        definition.version = kPluginInterfaceVersion;
        definition.name = "RecordKWB";
        definition.methods = methods;
        definition.methodCount = 2;
    }
};

// BuildString is found, so the host is asked once for two lookups; LockObject is missing, so each
// lookup asks again and the count reaches 2.
TEST(PluginServices, KeepsFoundServicesAndAsksAgainForMissingOnes)
{
    TestHost host;
    ASSERT_NE(PluginServices::lookup(kServiceBuildString), nullptr);
    ASSERT_NE(PluginServices::lookup(kServiceBuildString), nullptr);
    EXPECT_EQ(host.lookups(kServiceBuildString), 1);

    EXPECT_EQ(PluginServices::lookup(kServiceLockObject), nullptr);
    EXPECT_EQ(PluginServices::lookup(kServiceLockObject), nullptr);
    EXPECT_EQ(host.lookups(kServiceLockObject), 2);

    host.withdraw(kServiceGetStringEncoding);
    // With the encoding service withdrawn, stringEncoding gives 0.
    EXPECT_EQ(PluginServices::stringEncoding(nullptr), 0u);
    host.restore(kServiceGetStringEncoding);
    EXPECT_NE(PluginServices::lookup(kServiceGetStringEncoding), nullptr)
        << "a service that appears later is found at its next use";
}

// Services are remembered by the address of the name asked with: a buffer that names another
// service, and a new resolver, must each be answered afresh.
TEST(PluginServices, AReusedNameBufferOrANewResolverIsNeverAnsweredFromMemory)
{
    // Declared outside the host's scope so the same buffer can be looked up again with no
    // resolver, and then with a new one.
    char name[64];
    {
        TestHost host;
        std::strcpy(name, kServiceBuildString);
        void* const build = PluginServices::lookup(name);
        ASSERT_NE(build, nullptr);
        // The buffer address is unchanged but now names another service; a cache keyed only by the
        // address would give back build here.
        std::strcpy(name, kServiceGetStringEncoding);
        void* const encoding = PluginServices::lookup(name);
        EXPECT_NE(encoding, build);
        EXPECT_EQ(encoding, PluginServices::lookup(kServiceGetStringEncoding));
    }
    EXPECT_EQ(PluginServices::lookup(name), nullptr) << "no resolver: nothing is remembered";
    TestHost next;
    EXPECT_NE(PluginServices::lookup(name), nullptr);
    EXPECT_EQ(next.lookups(kServiceGetStringEncoding), 1) << "the new resolver is asked";
}

TEST(PluginServices, MethodsGoOverUnchangedFromVersion59)
{
    // NaN is included: the test expects it to be treated like 5.9 and 6.0, with the table passed
    // on as is.
    for (const double version : {5.9, 6.0, std::nan("")}) {
        SCOPED_TRACE(version);
        TestHost host;
        host.setFrameworkVersion(version);
        ClassRecord record;
        ASSERT_TRUE(PluginServices::registerClass(&record.definition));
        ASSERT_EQ(host.registrations().size(), 1u);
        EXPECT_EQ(host.registrations()[0].methods, record.methods);
    }
}

TEST(PluginServices, OlderFrameworksGetLegacyRecords)
{
    // A version of 5.5 and an empty optional (no version service at all) both take the legacy
    // path.
    for (const std::optional<double> version :
         {std::optional<double>(5.5), std::optional<double>()}) {
        SCOPED_TRACE(version ? "5.5" : "no version service");
        TestHost host;
        host.setFrameworkVersion(version);
        ClassRecord record;
        ASSERT_TRUE(PluginServices::registerClass(&record.definition));
        ASSERT_EQ(host.registrations().size(), 1u);
        auto* legacy = static_cast<PluginMethodDefinitionLegacy*>(host.registrations()[0].methods);
        ASSERT_NE(static_cast<void*>(legacy), static_cast<void*>(record.methods));
        // The host receives a new block, and definition.methods is pointed at it.
        EXPECT_EQ(static_cast<void*>(record.definition.methods), static_cast<void*>(legacy));
        EXPECT_EQ(sizeof(PluginMethodDefinitionLegacy), 3 * sizeof(void*));
        // The block size must equal methodCount legacy records: 2 × 3 pointers, which is 48 bytes
        // with 8-byte pointers.
        EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(legacy)),
                  Size(2 * sizeof(PluginMethodDefinitionLegacy)))
            << "a Memory Manager block of exactly two legacy records";
        EXPECT_EQ(legacy[0].function, reinterpret_cast<void*>(&first));
        EXPECT_EQ(legacy[0].setterFunction, nullptr);
        EXPECT_STREQ(legacy[0].declaration, "First as Integer");
        EXPECT_EQ(legacy[1].function, reinterpret_cast<void*>(&second));
        EXPECT_EQ(legacy[1].setterFunction, reinterpret_cast<void*>(&setter));
        EXPECT_STREQ(legacy[1].declaration, "Second as String");

        // Registering the same record again must not convert the legacy block a second time.
        ASSERT_TRUE(PluginServices::registerClass(&record.definition));
        // definition.methods already points at the legacy block, so the second registration hands
        // over that same address.
        EXPECT_EQ(host.registrations()[1].methods, static_cast<void*>(legacy));
    }
}

// Extensions are converted as classes are and go to the extension service; registerMethod passes
// the address of the single entry through unconverted.
TEST(PluginServices, ExtensionsAreConvertedAlikeAndSingleMethodsNever)
{
    TestHost host;
    host.setFrameworkVersion(5.5);
    ClassRecord record;
    record.definition.name = "MemoryBlock";
    ASSERT_TRUE(PluginServices::registerClassExtension(&record.definition));
    ASSERT_EQ(host.registrations().size(), 1u);
    EXPECT_EQ(host.registrations()[0].service, kServicePluginRegisterClassExtension);
    EXPECT_NE(host.registrations()[0].methods, static_cast<void*>(record.methods));

    ClassRecord global;
    ASSERT_TRUE(PluginServices::registerMethod(&global.methods[0]));
    ASSERT_EQ(host.registeredMethods.size(), 1u);
    EXPECT_EQ(host.registeredMethods[0], &global.methods[0]);
}

// When services are missing, each call returns false and the failed lookup is not remembered, so
// the restored service is found on the next call (count 2).
TEST(PluginServices, AMissingRegistrationServiceRegistersAndChangesNothing)
{
    TestHost host;
    host.setFrameworkVersion(5.5);
    host.withdraw(kServicePluginRegisterClass);
    host.withdraw(kServiceRegisterPluginVersion);
    ClassRecord record;
    EXPECT_FALSE(PluginServices::registerClass(&record.definition));
    // The table is not swapped for a legacy block when registration cannot happen.
    EXPECT_EQ(record.definition.methods, record.methods);
    EXPECT_FALSE(PluginServices::registerPluginVersion(9));
    EXPECT_TRUE(host.registrations().empty());
    EXPECT_EQ(host.lookups(kServicePluginRegisterClass), 1);
    host.restore(kServicePluginRegisterClass);
    EXPECT_TRUE(PluginServices::registerClass(&record.definition));
    EXPECT_EQ(host.lookups(kServicePluginRegisterClass), 2);
}

} // namespace
