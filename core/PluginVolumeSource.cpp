#include "PluginVolumeSource.h"

#include "Exceptions.h"
#include "FolderItem.h"
#include "plugins/VolumeFunctions.h"

namespace brenvik {

namespace {

fw::Ref<fw::FolderItem> requireSystemFolder()
{
    fw::Ref<fw::FolderItem> folder = fw::SystemFolder();
    if (!folder)
        throw fw::NilObjectException("There is no system folder.");
    return folder;
}

// The vendor's sizes are never negative; a negative one says the volume gave no reading.
template <class T> std::optional<T> reading(T size)
{
    return size >= 0 ? std::optional<T>(size) : std::nullopt;
}

} // namespace

int32_t PluginVolumeSource::count()
{
    return fw::VolumeCount();
}

std::optional<VolumeReading> PluginVolumeSource::volume(int32_t index)
{
    fw::Ref<fw::FolderItem> item = fw::Volume(index);
    if (!item)
        return std::nullopt;
    // The free size alone makes no information object. Volume 0 is the root, and no other
    // volume is mounted there: the index tells the startup volume without asking paths.
    const std::optional<double> freeBytes = reading(VolumeFreeSizeKWB(item));
    if (!freeBytes)
        return std::nullopt;
    return VolumeReading{item->DisplayName(), *freeBytes, index == 0};
}

std::optional<double> PluginVolumeSource::startupFreeBytes()
{
    return reading(VolumeFreeSizeKWB(requireSystemFolder()));
}

std::optional<int64_t> PluginVolumeSource::startupFreeKilobytes()
{
    return reading(VolumeFreeSizeKBKWB(requireSystemFolder()));
}

std::optional<int64_t> PluginVolumeSource::startupSizeKilobytes()
{
    return reading(VolumeSizeKBKWB(requireSystemFolder()));
}

} // namespace brenvik
