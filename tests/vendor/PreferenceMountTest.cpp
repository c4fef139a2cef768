/*
 * Runs the preference store's save against a folder that is a small tmpfs of its own, so that a
 * save can be made to fail by remounting the folder read-only or by filling it. SetUp mounts the
 * folder, points XDG_CONFIG_HOME at it and makes a fresh store object. storeAndSync sets one value
 * through the bound entries and then saves. The tests check that a failed save leaves the earlier
 * file byte for byte and leaves no ".tmp-" file behind. When the mount cannot be made, the test is
 * skipped, not failed.
 */
#include "TmpfsMount.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using E = VendorPlugins::Entry;
namespace fs = std::filesystem;

// The preference folder is a tmpfs of its own, so that it can be made read-only or full.
class PreferencesOnTmpfs : public testing::Test {
protected:
    void SetUp() override
    {
        VendorPlugins::load();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own domain from its name, so each writes its own file.
        domain = std::string("org.brenvik.mounted.") + info->name();
        std::string why;
        // The 64k size lets the filling loop below reach a full file system after a few blocks;
        // `why` receives the reason a mount failed, and it is shown with the skip.
        if (!config.mount(VendorPlugins::scratch(info->name()) / "config", "size=64k,mode=0700", why))
            GTEST_SKIP() << why;
        // Kept so that TearDown can put the earlier value back.
        saved = std::getenv("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", config.point().c_str(), 1);
        // Made after XDG_CONFIG_HOME is set, so the store sees the tmpfs as its folder.
        store = VendorPlugins::newObject("CFPreferencesKWB");
    }

    void TearDown() override
    {
        if (!saved.empty())
            ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }

    // Sets one string value and saves it, giving whether the save reported success.
    bool storeAndSync(const std::string& name, const std::string& value)
    {
        const auto& b = VendorPlugins::bindings();
        RuntimeString* keyText = fw::String(name).toRuntime();
        RuntimeString* valueText = fw::String(value).toRuntime();
        RuntimeString* app = fw::String(domain).toRuntime();
        // The string objects are adopted, so they are released when the method returns; the
        // runtime strings are unlocked by hand once every call that uses them is done.
        auto k = fw::OwnedHandle::adopt(b.call<FrameworkObject(RuntimeString*)>(E::NewString, keyText));
        auto v = fw::OwnedHandle::adopt(b.call<FrameworkObject(RuntimeString*)>(E::NewString, valueText));
        b.call<void(FrameworkObject, FrameworkObject, FrameworkObject, RuntimeString*)>(E::SetAppValue, store.get(),
                                                                                        k.get(), v.get(), app);
        // Only the low byte of the result counts as the answer: a result of 0x100 reads as false.
        const bool written = (b.call<int32_t(FrameworkObject, RuntimeString*)>(E::AppSynchronize, store.get(), app) & 0xFF) != 0;
        for (RuntimeString* s : {keyText, valueText, app})
            fw::unlockString(s);
        return written;
    }

    fs::path file() const { return config.point() / (domain + ".plist"); }

    // Looks for a ".tmp-" name anywhere in the mounted folder; such a name would be left by a save
    // that stopped halfway.
    bool leftTemporaryFiles() const
    {
        for (const auto& entry : fs::directory_iterator(config.point())) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                return true;
        }
        return false;
    }

    TmpfsMount config;
    std::string domain;
    std::string saved;
    fw::OwnedHandle store;
};

TEST_F(PreferencesOnTmpfs, AReadOnlyFolderFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(storeAndSync("EmailSMTP", "old.example.invalid"));
    const std::string before = VendorPlugins::readFile(file());
    ASSERT_TRUE(config.remountReadOnly());
    EXPECT_FALSE(storeAndSync("EmailSMTP", "new.example.invalid"));
    EXPECT_EQ(VendorPlugins::readFile(file()), before);
}

TEST_F(PreferencesOnTmpfs, AFullFileSystemFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(storeAndSync("EmailSMTP", "old.example.invalid"));
    const std::string before = VendorPlugins::readFile(file());
    {
        // Writes 4096-byte blocks until a write or flush fails, which means the tmpfs has no room
        // left.
        std::ofstream filler(config.point() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    // A 32 KiB value cannot fit in the full tmpfs, so the save must fail.
    EXPECT_FALSE(storeAndSync("EmailPassword", std::string(32 * 1024, 'p')));
    EXPECT_EQ(VendorPlugins::readFile(file()), before);
    EXPECT_FALSE(leftTemporaryFiles());
}

} // namespace
