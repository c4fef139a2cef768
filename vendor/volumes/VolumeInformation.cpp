/*
 * Converts a volume's raw facts into the Int32, Double and Boolean fields of a
 * VolumeInformationKWB object. It picks a block size large enough that the block counts fit an
 * Int32.
 */
#include "VolumeInformation.h"

#include <limits>

namespace vendor
{

namespace
{

constexpr uint64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr uint64_t kMaxBlockSize = uint64_t(1) << 30;
constexpr uint64_t kFallbackBlockSize = 4096;

int32_t saturated(uint64_t value)
{
    return static_cast<int32_t>(value > kInt32Max ? kInt32Max : value);
}

// Keeps the low 32 bits as a signed value: 0xFFFFFFFF reads as -1.
int32_t low32(uint64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFu));
}

// A block size of 0 would divide by zero, so 4096 is used instead. Example: 2^44 total bytes with
// 4096-byte blocks gives 2^32 blocks; doubling twice to 16384 gives 2^30 blocks, which fits.
// Doubling stops at 2^30, and past that saturated clamps the counts.
uint64_t fittingBlockSize(const VolumeFacts& facts)
{
    uint64_t blockSize = facts.blockSize != 0 ? facts.blockSize : kFallbackBlockSize;
    while (facts.totalBytes / blockSize > kInt32Max && blockSize < kMaxBlockSize)
        blockSize *= 2;
    return blockSize;
}

} // namespace

VolumeInformationData VolumeInformation::fromFacts(const VolumeFacts& facts)
{
    VolumeInformationData data{};
    const uint64_t blockSize = fittingBlockSize(facts);
    data.freeBytes = static_cast<double>(facts.freeBytes);
    data.totalBytes = static_cast<double>(facts.totalBytes);
    data.blockSize = saturated(blockSize);
    data.totalBlocks = saturated(facts.totalBytes / blockSize);
    data.freeBlocks = saturated(facts.freeBytes / blockSize);
    // Guards the subtraction, since more free inodes than inodes would wrap the unsigned result.
    data.fileCount = saturated(facts.files >= facts.freeFiles ? facts.files - facts.freeFiles : 0);
    data.folderCount = 0;
    data.fileSystemId = low32(facts.fileSystemId);
    data.signature = low32(static_cast<uint64_t>(facts.fileSystemType));
    data.defaultVolume = facts.startupVolume ? 1 : 0;
    data.filesOpen = 0;
    data.softwareLocked = facts.readOnly ? 1 : 0;
    data.hardwareLocked = facts.blockDevice && facts.deviceReadOnly ? 1 : 0;
    data.limitedInformation = facts.blockDevice ? 0 : 1;
    return data;
}

int64_t VolumeInformation::kilobytes(uint64_t bytes)
{
    return static_cast<int64_t>(bytes / 1024);
}

} // namespace vendor
