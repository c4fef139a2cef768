#pragma once

#include "PluginSDK.h"

namespace vendor
{

// The global volume members. A folder item whose volume gives no reading (nil, a volume whose
// statfs failed or has not answered in time) gives -1 from the three sizes and nil from
// VolumeInformationKWB: never a size of 0, which the program would take for a full disk.
//   VolumeFreeSizeKWB(f as FolderItem) as Double        free bytes
//   VolumeFreeSizeKBKWB(f as FolderItem) as Int64       free kilobytes (1024 bytes)
//   VolumeSizeKBKWB(f as FolderItem) as Int64           total kilobytes
//   VolumeInformationKWB(f as FolderItem) as VolumeInformationKWB
//   UnixpathKWB(f as FolderItem) as String              the item's POSIX path
class VolumeFunctions
{
public:
    static void registerAll();
};

} // namespace vendor
