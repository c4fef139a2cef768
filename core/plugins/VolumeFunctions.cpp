/*
 * Wraps the vendor's volume services. Each function passes the folder item's handle, or null for a
 * null Ref, to its binding entry and returns the result as given. The path is the exception: it
 * comes back as a runtime string that adoptString takes over.
 */
#include "VolumeFunctions.h"

#include "PluginBindings.h"
#include "PluginCall.h"

namespace brenvik {

namespace {

FrameworkObject handleOf(const fw::Ref<fw::FolderItem>& f)
{
    return f ? f->handle() : nullptr;
}

} // namespace

double VolumeFreeSizeKWB(const fw::Ref<fw::FolderItem>& f)
{
    return callBinding<double(FrameworkObject)>(Binding::VolumeFreeSize, handleOf(f));
}

int64_t VolumeFreeSizeKBKWB(const fw::Ref<fw::FolderItem>& f)
{
    return callBinding<int64_t(FrameworkObject)>(Binding::VolumeFreeSizeKB, handleOf(f));
}

int64_t VolumeSizeKBKWB(const fw::Ref<fw::FolderItem>& f)
{
    return callBinding<int64_t(FrameworkObject)>(Binding::VolumeSizeKB, handleOf(f));
}

fw::String UnixpathKWB(const fw::Ref<fw::FolderItem>& f)
{
    return adoptString(callBinding<RuntimeString*(FrameworkObject)>(Binding::Unixpath, handleOf(f)));
}

bool IsStartupVolume(const fw::Ref<fw::FolderItem>& f)
{
    // Makes two plug-in calls, one for the item and one for volume 0, and compares the two
    // resulting fw::String paths with ==.
    return UnixpathKWB(f) == UnixpathKWB(fw::Volume(0));
}

} // namespace brenvik
