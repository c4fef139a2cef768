#include "VolumeFunctions.h"

#include "Host.h"
#include "VolumeInformationClass.h"

#include <optional>

namespace vendor
{

namespace
{

std::optional<VolumeFacts> factsOf(FrameworkObject folderItem)
{
    auto facts = Host::get<VolumeFactsForFolderItemProc>(kServiceVolumeFactsForFolderItem);
    VolumeFacts out{};
    if (!folderItem || !facts || !facts(folderItem, &out))
        return std::nullopt;
    return out;
}

double freeSize(FrameworkObject f) noexcept
{
    return guarded<double>("VolumeFreeSizeKWB", 0.0, [&] {
        const auto facts = factsOf(f);
        return facts ? static_cast<double>(facts->freeBytes) : 0.0;
    });
}

int64_t freeSizeKB(FrameworkObject f) noexcept
{
    return guarded<int64_t>("VolumeFreeSizeKBKWB", 0, [&] {
        const auto facts = factsOf(f);
        return facts ? VolumeInformation::kilobytes(facts->freeBytes) : 0;
    });
}

int64_t sizeKB(FrameworkObject f) noexcept
{
    return guarded<int64_t>("VolumeSizeKBKWB", 0, [&] {
        const auto facts = factsOf(f);
        return facts ? VolumeInformation::kilobytes(facts->totalBytes) : 0;
    });
}

FrameworkObject information(FrameworkObject f) noexcept
{
    return guarded<FrameworkObject>("VolumeInformationKWB", nullptr, [&]() -> FrameworkObject {
        const auto facts = factsOf(f);
        return facts ? VolumeInformationClass::make(VolumeInformation::fromFacts(*facts)) : nullptr;
    });
}

RuntimeString* unixPath(FrameworkObject f) noexcept
{
    return guarded<RuntimeString*>("UnixpathKWB", nullptr, [&]() -> RuntimeString* {
        auto posixPath = Host::get<FolderItemPosixPathProc>(kServiceFolderItemPosixPath);
        return f && posixPath ? posixPath(f) : nullptr;
    });
}

PluginMethodDefinition gFunctions[] = {
    {reinterpret_cast<void*>(&freeSize), nullptr, "VolumeFreeSizeKWB(f as FolderItem) as Double", 0},
    {reinterpret_cast<void*>(&freeSizeKB), nullptr, "VolumeFreeSizeKBKWB(f as FolderItem) as Int64", 0},
    {reinterpret_cast<void*>(&sizeKB), nullptr, "VolumeSizeKBKWB(f as FolderItem) as Int64", 0},
    {reinterpret_cast<void*>(&information), nullptr,
     "VolumeInformationKWB(f as FolderItem) as VolumeInformationKWB", 0},
    {reinterpret_cast<void*>(&unixPath), nullptr, "UnixpathKWB(f as FolderItem) as String", 0},
};

} // namespace

void VolumeFunctions::registerAll()
{
    Host::registerMethods(gFunctions);
}

} // namespace vendor
