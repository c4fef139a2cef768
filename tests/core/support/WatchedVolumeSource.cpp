/*
 * Runs each optional hook just before the base class gives back its startup reading, so a test can
 * look at the program mid-read. Free-kilobyte reads are counted here; free-byte reads by the base.
 */
#include "WatchedVolumeSource.h"

namespace {

void call(const std::function<void()>& function)
{
    // Calling an empty std::function throws, so unset hooks are skipped.
    if (function)
        function();
}

} // namespace

std::optional<double> WatchedVolumeSource::startupFreeBytes()
{
    call(onFreeBytes);
    return FakeVolumeSource::startupFreeBytes();
}

std::optional<int64_t> WatchedVolumeSource::startupFreeKilobytes()
{
    ++freeKilobyteReads;
    call(onFreeKilobytes);
    return FakeVolumeSource::startupFreeKilobytes();
}

std::optional<int64_t> WatchedVolumeSource::startupSizeKilobytes()
{
    call(onSize);
    return FakeVolumeSource::startupSizeKilobytes();
}
