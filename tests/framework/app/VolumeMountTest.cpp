#include "FolderItem.h"
#include "VolumeList.h"
#include "TmpfsMount.h"
#include "VolumeStatistics.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace
{

// A real tmpfs mounted under /media while the test runs (root only).
class TmpfsUnderMedia : public ::testing::Test
{
protected:
    std::unique_ptr<TmpfsMount> tmpfs;
    std::string mountPoint;

    void SetUp() override
    {
        fw::VolumeCount(); // the list is read before the mount: the change must be noticed
        tmpfs = std::make_unique<TmpfsMount>("Brenvik Test " + std::to_string(::getpid()));
        if (!tmpfs->mounted())
            GTEST_SKIP() << tmpfs->why();
        mountPoint = tmpfs->mountPoint();
    }

    int32_t indexOfMount()
    {
        auto volumes = fw::VolumeList::shared().volumes();
        for (size_t i = 0; i < volumes.size(); ++i) {
            if (volumes[i].mountPoint == mountPoint)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
};

} // namespace

TEST_F(TmpfsUnderMedia, AppearsWithItsNameAndFreeSpaceAndGoesAway)
{
    int32_t index = -1;
    fw::Ref<fw::FolderItem> volume;
    {
        // One look at the table for the index and the volume: other tests' mounts coming and
        // going in between would move the index.
        const fw::VolumeStatistics::Round round;
        index = indexOfMount();
        volume = fw::Volume(index);
    }
    ASSERT_GT(index, 0) << "the kernel's change signal makes the list read the table again";
    const std::string name = mountPoint.substr(std::string("/media/").size());
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->DisplayName().toUtf8(), name) << "a blank (\\040 in the table) survives";
    EXPECT_EQ(volume->AbsolutePath().toUtf8(), name + ":");
    EXPECT_FALSE(volume->Parent());
    EXPECT_EQ(fw::GetFolderItem(name + ":")->posixPath(), mountPoint);

    std::optional<fw::VolumeStats> stats = fw::VolumeStatistics::shared().query(mountPoint);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->totalBytes, 8u * 1024 * 1024);
    EXPECT_GT(stats->freeBytes, 0u);
    EXPECT_LE(stats->freeBytes, stats->totalBytes);

    // Other tests mount and unmount beside this one: only this mount is counted on.
    ASSERT_TRUE(tmpfs->unmount());
    EXPECT_EQ(indexOfMount(), -1);
}

TEST_F(TmpfsUnderMedia, ARoundAsksTheKernelOnceAndTheNextRoundSeesTheChange)
{
    ASSERT_GT(indexOfMount(), 0);
    {
        const fw::VolumeStatistics::Round tick;
        // The round's one look; other tests' mounts coming and going change nothing after it.
        const int32_t countWith = fw::VolumeCount();
        ASSERT_TRUE(tmpfs->unmount());
        EXPECT_EQ(fw::VolumeCount(), countWith) << "one look at the table a round";
        EXPECT_GT(indexOfMount(), 0) << "one look at the table a round";
    }
    {
        const fw::VolumeStatistics::Round tick;
        EXPECT_EQ(indexOfMount(), -1);
    }
    EXPECT_EQ(indexOfMount(), -1);
}
