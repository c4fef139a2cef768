#pragma once

#include "PluginSDK.h"

#include <cstdint>

namespace vendor
{

// The instance data of a VolumeInformationKWB object: the fields the program reads.
struct VolumeInformationData {
    double freeBytes;
    double totalBytes;
    int32_t blockSize;
    int32_t totalBlocks;
    int32_t freeBlocks;
    int32_t fileCount;
    int32_t folderCount;
    int32_t fileSystemId;
    int32_t signature;
    uint8_t defaultVolume;
    uint8_t filesOpen;
    uint8_t hardwareLocked;
    uint8_t softwareLocked;
    uint8_t limitedInformation;
};

// How a volume's facts become those fields (Int32 where the program reads Int32):
// - Blocksize starts at the file system's fragment size and doubles until the block counts
//   fit an Int32, so that blocks times block size still gives the size of a large volume.
// - FileCount is the count of used inodes (files and folders: Linux tells no more without
//   walking the volume); FolderCount is 0.
// - FileSystemID is f_fsid and Signature statfs's magic number, each cut to its low 32 bits.
// - DefaultVolume: the volume is "/"; SoftwareLocked: mounted read-only; HardwareLocked: its
//   block device is read-only; FilesOpen: always false (Linux keeps no such count per volume).
// - LimitedInformation: the volume has no block device, so whether it is hardware-locked is
//   unknown.
class VolumeInformation
{
public:
    static VolumeInformationData fromFacts(const VolumeFacts& facts);
    // Whole kilobytes (1024 bytes) of a byte count, as the program's Int64.
    static int64_t kilobytes(uint64_t bytes);
};

} // namespace vendor
