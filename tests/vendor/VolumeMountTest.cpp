/*
 * Mounts an 8 MiB tmpfs under /media, checks the volume plug-in's sizes and information flags for
 * it, then remounts it read-only and checks that SoftwareLocked follows. The test is skipped when
 * it is not run as root or the mount fails.
 */
#include "TmpfsMount.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

namespace {

using E = VendorPlugins::Entry;
// The value Signature must report for a tmpfs.
constexpr int32_t kTmpfsMagic = 0x01021994;

TEST(VolumesOnTmpfs, AVolumeUnderMediaGivesItsSizeAndFlags)
{
    VendorPlugins::load();
    TmpfsMount media;
    std::string why;
    // The process id keeps parallel runs on separate mount points.
    if (!media.mount("/media/Brenvik Vendor " + std::to_string(::getpid()), "size=8m", why))
        GTEST_SKIP() << why;
    const auto& b = VendorPlugins::bindings();
    fw::OwnedHandle root = VendorPlugins::folderItem(media.point());

    // size=8m is 8 × 1024 KB, so 8192.
    EXPECT_EQ(b.call<int64_t(FrameworkObject)>(E::VolumeSizeKB, root.get()), 8192);
    // A fresh tmpfs is nearly empty, so almost all 8192 KB are free.
    EXPECT_GT(b.call<int64_t(FrameworkObject)>(E::VolumeFreeSizeKB, root.get()), 8000);
    auto info = fw::OwnedHandle::adopt(b.call<FrameworkObject(FrameworkObject)>(E::VolumeInformation, root.get()));
    EXPECT_EQ(VendorPlugins::property<int32_t>(info.get(), "Signature"), kTmpfsMagic);
    EXPECT_EQ(VendorPlugins::property<double>(info.get(), "Totalbytes"), 8.0 * 1024 * 1024);
    EXPECT_FALSE(VendorPlugins::property<bool>(info.get(), "DefaultVolume"));
    EXPECT_TRUE(VendorPlugins::property<bool>(info.get(), "LimitedInformation")) << "a tmpfs has no block device";
    EXPECT_FALSE(VendorPlugins::property<bool>(info.get(), "SoftwareLocked"));

    // The check after it means nothing unless the remount worked.
    ASSERT_TRUE(media.remountReadOnly());
    info = fw::OwnedHandle::adopt(b.call<FrameworkObject(FrameworkObject)>(E::VolumeInformation, root.get()));
    EXPECT_TRUE(VendorPlugins::property<bool>(info.get(), "SoftwareLocked"));
}

} // namespace
