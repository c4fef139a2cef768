#pragma once

#include "PluginSDK.h"

namespace vendor
{

// The global volume members. A folder item whose volume gives no information (nil, no such
// path, a volume that has not answered in time) gives 0, nil or null.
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
