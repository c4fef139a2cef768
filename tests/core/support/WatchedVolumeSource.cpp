#include "WatchedVolumeSource.h"

namespace {

void call(const std::function<void()>& function)
{
    if (function)
        function();
}

} // namespace

double WatchedVolumeSource::startupFreeBytes()
{
    call(onFreeBytes);
    return FakeVolumeSource::startupFreeBytes();
}

int64_t WatchedVolumeSource::startupFreeKilobytes()
{
    ++freeKilobyteReads;
    call(onFreeKilobytes);
    return FakeVolumeSource::startupFreeKilobytes();
}

int64_t WatchedVolumeSource::startupSizeKilobytes()
{
    call(onSize);
    return FakeVolumeSource::startupSizeKilobytes();
}
