#pragma once

#include "FolderItem.h"
#include "Ref.h"
#include "String.h"

#include <cstdint>

namespace brenvik {

// The vendor's volume services for a folder item (through the binding table).
double VolumeFreeSizeKWB(const fw::Ref<fw::FolderItem>& f);     // free bytes of its volume
int64_t VolumeFreeSizeKBKWB(const fw::Ref<fw::FolderItem>& f);  // free kilobytes (64-bit)
int64_t VolumeSizeKBKWB(const fw::Ref<fw::FolderItem>& f);      // total kilobytes (64-bit)
fw::String UnixpathKWB(const fw::Ref<fw::FolderItem>& f);       // its POSIX path

// True when the item's POSIX path equals that of volume 0, letter case ignored.
bool IsStartupVolume(const fw::Ref<fw::FolderItem>& f);

} // namespace brenvik
