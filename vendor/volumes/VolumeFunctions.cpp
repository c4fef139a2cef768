/*
 * Implements the global volume members and registers them with the host. Each member asks the
 * framework's volume-facts service through factsOf. A missing reading becomes -1 or null, never a
 * size. Each body runs inside guarded with the member's name and that same no-reading value as its
 * fallback. registerAll hands the table of function pointers and their signatures to Host.
 */
#include "VolumeFunctions.h"

#include "Host.h"
#include "VolumeInformationClass.h"

#include <optional>

namespace vendor
{

namespace
{

// Gives no facts when the folder item is null, when the host offers no facts service, or when the
// service reports failure. out is zeroed first so that no field is left unset.
std::optional<VolumeFacts> factsOf(FrameworkObject folderItem)
{
    auto facts = Host::get<VolumeFactsForFolderItemProc>(kServiceVolumeFactsForFolderItem);
    VolumeFacts out{};
    if (!folderItem || !facts || !facts(folderItem, &out))
        return std::nullopt;
    return out;
}

// A size is never negative: -1 says "no reading", so that a caller never takes it for 0.
constexpr double kNoReading = -1.0;
constexpr int64_t kNoReadingKB = -1;

double freeSize(FrameworkObject f) noexcept
{
    return guarded<double>("VolumeFreeSizeKWB", kNoReading, [&] {
        const auto facts = factsOf(f);
        return facts ? static_cast<double>(facts->freeBytes) : kNoReading;
    });
}

int64_t freeSizeKB(FrameworkObject f) noexcept
{
    return guarded<int64_t>("VolumeFreeSizeKBKWB", kNoReadingKB, [&] {
        const auto facts = factsOf(f);
        // Whole kilobytes, rounded down: 1536 free bytes give 1.
        return facts ? VolumeInformation::kilobytes(facts->freeBytes) : kNoReadingKB;
    });
}

int64_t sizeKB(FrameworkObject f) noexcept
{
    return guarded<int64_t>("VolumeSizeKBKWB", kNoReadingKB, [&] {
        const auto facts = factsOf(f);
        return facts ? VolumeInformation::kilobytes(facts->totalBytes) : kNoReadingKB;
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

// Each entry pairs a function with the signature text the program declares. The two must agree in
// parameters and return type.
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
