/*
 * Checks the volume plug-in's sizes and VolumeInformationKWB fields against statvfs and statfs for
 * /etc, and checks that a missing item or a failed reading gives -1 and nil. A stat function that
 * fails stands in for a failed reading. Fake volume facts from setFakeVolume cover sizes beyond
 * Int32 and the flags that follow a device's facts. The fixture loads the plug-ins once per suite
 * and wraps each table call.
 */
#include "VendorPlugins.h"
#include "VolumeStatistics.h"

#include <gtest/gtest.h>

#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace {

using E = VendorPlugins::Entry;

class Volumes : public testing::Test {
protected:
    // Runs once, before any test in this suite.
    static void SetUpTestSuite() { VendorPlugins::load(); }
    static const fw::BindingTable& b() { return VendorPlugins::bindings(); }

    static double freeSize(FrameworkObject f) { return b().call<double(FrameworkObject)>(E::VolumeFreeSize, f); }
    static int64_t freeKB(FrameworkObject f) { return b().call<int64_t(FrameworkObject)>(E::VolumeFreeSizeKB, f); }
    static int64_t sizeKB(FrameworkObject f) { return b().call<int64_t(FrameworkObject)>(E::VolumeSizeKB, f); }
    // Adopts the returned object; the handle is empty when the plug-in returns nil.
    static fw::OwnedHandle information(FrameworkObject f)
    {
        return fw::OwnedHandle::adopt(b().call<FrameworkObject(FrameworkObject)>(E::VolumeInformation, f));
    }

    template <class T> static T field(const fw::OwnedHandle& info, const char* name)
    {
        return VendorPlugins::property<T>(info.get(), name);
    }
};

TEST_F(Volumes, TheStartupVolumeAgreesWithStatvfs)
{
    fw::OwnedHandle etc = VendorPlugins::folderItem("/etc");
    struct statvfs vfs {};
    struct statfs fs {};
    ASSERT_EQ(::statvfs("/etc", &vfs), 0);
    ASSERT_EQ(::statfs("/etc", &fs), 0);
    // Held as doubles to compare with the plug-in's Double results and Totalbytes.
    const double total = double(vfs.f_blocks) * double(vfs.f_frsize);
    const double freeBytes = double(vfs.f_bavail) * double(vfs.f_frsize);

    // Integer division truncates: 1000 blocks of 4096 bytes give 4000 KB.
    EXPECT_EQ(sizeKB(etc.get()), int64_t(uint64_t(vfs.f_blocks) * vfs.f_frsize / 1024));
    // Other processes write meanwhile: free space agrees within 1 %.
    EXPECT_NEAR(freeSize(etc.get()), freeBytes, total / 100);
    EXPECT_NEAR(double(freeKB(etc.get())), freeBytes / 1024, total / 100 / 1024);

    fw::OwnedHandle info = information(etc.get());
    ASSERT_EQ(VendorPlugins::className(info.get()), "VolumeInformationKWB");
    EXPECT_EQ(field<double>(info, "Totalbytes"), total);
    EXPECT_EQ(double(field<int32_t>(info, "Blocksize")) * field<int32_t>(info, "Totalblocks"), total);
    // Casting through uint32 makes a type above the Int32 range negative, the same way Signature
    // holds it.
    EXPECT_EQ(field<int32_t>(info, "Signature"), int32_t(uint32_t(fs.f_type)));
    EXPECT_TRUE(field<bool>(info, "DefaultVolume"));
    EXPECT_EQ(field<bool>(info, "SoftwareLocked"), (vfs.f_flag & ST_RDONLY) != 0);
    EXPECT_FALSE(field<bool>(info, "FilesOpen"));
    // The expected count is 0.
    EXPECT_EQ(field<int32_t>(info, "FolderCount"), 0);
    // Some file systems report no file slots, so FileCount is checked only when f_files is
    // positive.
    if (vfs.f_files > 0) {
        EXPECT_GT(field<int32_t>(info, "FileCount"), 0);
    }
    EXPECT_EQ(VendorPlugins::take(b().call<RuntimeString*(FrameworkObject)>(E::Unixpath, etc.get())), "/etc");
}

// A size is never negative: -1 says "no reading", which no caller may take for an empty disk.
TEST_F(Volumes, NoItemOrNoReadingGivesMinusOneAndNil)
{
    fw::OwnedHandle etc = VendorPlugins::folderItem("/etc");
    const auto expectNoReading = [&](FrameworkObject f) {
        EXPECT_EQ(freeSize(f), -1.0);
        EXPECT_EQ(freeKB(f), -1);
        EXPECT_EQ(sizeKB(f), -1);
        EXPECT_FALSE(information(f));
    };
    {
        SCOPED_TRACE("no item");
        expectNoReading(nullptr);
    }
    {
        SCOPED_TRACE("the volume's statfs fails");
        // A stat function that returns an empty optional stands in for a failed statfs; resetting
        // it with {} afterwards restores real readings for later checks and tests.
        fw::VolumeStatistics::shared().setStatFunction(
            [](const std::string&) { return std::optional<fw::VolumeStats>(); });
        expectNoReading(etc.get());
        fw::VolumeStatistics::shared().setStatFunction({});
    }
    // Confirms the reset brought real readings back.
    EXPECT_GT(sizeKB(etc.get()), 0);
    // A null item gives a null string, which take() turns into "<null>".
    EXPECT_EQ(VendorPlugins::take(b().call<RuntimeString*(FrameworkObject)>(E::Unixpath, nullptr)), "<null>");
}

// An item's facts are its volume's: the item itself need not exist.
TEST_F(Volumes, AnItemThatDoesNotExistGivesItsVolumesFacts)
{
    fw::OwnedHandle etc = VendorPlugins::folderItem("/etc");
    // This relies on /etc and / lying on the same volume, since DefaultVolume must be true.
    fw::OwnedHandle missing = VendorPlugins::folderItem("/nonexistent/brenvik/volume");
    EXPECT_EQ(sizeKB(missing.get()), sizeKB(etc.get()));
    EXPECT_TRUE(field<bool>(information(missing.get()), "DefaultVolume"));
}

// Sizes no test machine has, through the framework's volume facts.
TEST_F(Volumes, LargeVolumesKeepEveryByteAndFitTheirBlocks)
{
    struct Case {
        const char* path;
        uint64_t blockSize;
        uint64_t totalBlocks;
        uint64_t freeBlocks;
        int32_t expectedBlockSize;
    };
    // Expected Blocksize is the smallest doubling of the reported size whose block count fits in
    // Int32: 12TiB has 3221225472 blocks of 4096 bytes, too many, but 8192 gives 1610612736. 20TiB
    // needs 16384, giving 1342177280 blocks. A zero block size expects 4096.
    const Case cases[] = {
        {"/fake/small", 4096, 262144, 1000, 4096},                 // 1 GiB
        {"/fake/3TiB", 4096, 805306368, 805306367, 4096},          // kilobytes beyond Int32
        {"/fake/12TiB", 4096, 3221225472ull, 2147483648ull, 8192}, // 4 KiB blocks beyond Int32
        {"/fake/20TiB", 512, 42949672960ull, 12345678901ull, 16384},
        {"/fake/no-block-size", 0, 0, 0, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VolumeFacts facts{};
        facts.blockSize = c.blockSize;
        facts.totalBlocks = c.totalBlocks;
        facts.freeBlocks = c.freeBlocks;
        // Products are taken in uint64; even 512 × 42949672960 fits.
        facts.totalBytes = c.blockSize * c.totalBlocks;
        facts.freeBytes = c.blockSize * c.freeBlocks;
        VendorPlugins::setFakeVolume(c.path, facts);
        fw::OwnedHandle f = VendorPlugins::folderItem(c.path);

        EXPECT_EQ(sizeKB(f.get()), int64_t(facts.totalBytes / 1024));
        EXPECT_EQ(freeKB(f.get()), int64_t(facts.freeBytes / 1024));
        EXPECT_EQ(freeSize(f.get()), double(facts.freeBytes));
        fw::OwnedHandle info = information(f.get());
        const int32_t blockSize = field<int32_t>(info, "Blocksize");
        EXPECT_EQ(blockSize, c.expectedBlockSize);
        // Blocksize times Totalblocks must give back every byte.
        EXPECT_EQ(uint64_t(blockSize) * uint64_t(field<int32_t>(info, "Totalblocks")), facts.totalBytes);
        // Free blocks are rounded down: for 12TiB, 8796093022208 / 8192 = 1073741824.
        EXPECT_EQ(uint64_t(field<int32_t>(info, "Freeblocks")), facts.freeBytes / uint64_t(blockSize));
        // Every total is below 2^53, so the double is exact.
        EXPECT_EQ(field<double>(info, "Totalbytes"), double(facts.totalBytes));
    }
}

TEST_F(Volumes, FlagsFollowWhatTheSystemKnows)
{
    struct Case {
        const char* path;
        bool blockDevice, deviceReadOnly, readOnly;
        bool limited, hardwareLocked, softwareLocked;
    };
    // The cases show the mapping: no block device gives LimitedInformation, a read-only device
    // gives HardwareLocked, and readOnly gives SoftwareLocked.
    const Case cases[] = {
        {"/fake/disk", true, false, false, false, false, false},
        {"/fake/locked-disk", true, true, true, false, true, true},
        {"/fake/network", false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VolumeFacts facts{};
        facts.blockSize = 4096;
        facts.fileSystemType = 0x9123683E; // a magic number above the Int32 range
        facts.files = 100;
        facts.freeFiles = 40;
        facts.blockDevice = c.blockDevice;
        facts.deviceReadOnly = c.deviceReadOnly;
        facts.readOnly = c.readOnly;
        VendorPlugins::setFakeVolume(c.path, facts);
        fw::OwnedHandle info = information(VendorPlugins::folderItem(c.path).get());
        EXPECT_EQ(field<bool>(info, "LimitedInformation"), c.limited);
        EXPECT_EQ(field<bool>(info, "HardwareLocked"), c.hardwareLocked);
        EXPECT_EQ(field<bool>(info, "SoftwareLocked"), c.softwareLocked);
        EXPECT_FALSE(field<bool>(info, "DefaultVolume"));
        // The unsigned value wraps to a negative Int32.
        EXPECT_EQ(field<int32_t>(info, "Signature"), int32_t(0x9123683Eu));
        // FileCount is files minus freeFiles: 100 − 40 = 60.
        EXPECT_EQ(field<int32_t>(info, "FileCount"), 60);
    }
}

} // namespace
