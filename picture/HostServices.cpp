/*
 * Wrappers over framework services: each looks its service up by name through PluginServices and
 * calls it, or answers 0, -1, false, null or an empty span when the service is absent. Several
 * also skip the call for a null object. buildString and setStringEncoding go straight to
 * PluginServices instead of a lookup.
 */
#include "HostServices.h"

#include "PluginServices.h"

namespace HostServices {

namespace {

template <class Proc> Proc find(const char* name)
{
    return PluginServices::service<Proc>(name);
}

} // namespace

void lockPictureDescription(FrameworkObject picture, PictureDescription& out)
{
    // Cleared first, so a missing service leaves a zeroed description.
    out = {};
    if (auto lock = find<LockPictureDescriptionProc>(kServiceLockPictureDescription))
        lock(picture, &out);
}

void unlockPictureDescription(FrameworkObject picture)
{
    if (auto unlock = find<UnlockPictureDescriptionProc>(kServiceUnlockPictureDescription))
        unlock(picture);
}

FrameworkObject buildPictureFromPicHandle(void* picHandle)
{
    auto build = find<BuildPictureFromPicHandleProc>(kServiceBuildPictureFromPicHandle);
    return build ? build(picHandle, 1) : nullptr;
}

FrameworkObject buildPictureFromGWorld(void* gworld)
{
    auto build = find<BuildPictureFromGWorldProc>(kServiceBuildPictureFromGWorld);
    return build ? build(gworld, 1) : nullptr;
}

bool fsSpecFromFolderItem(void* fsSpec, FrameworkObject folderItem)
{
    auto convert = find<FSSpecFromFolderItemProc>(kServiceFSSpecFromFolderItem);
    // Only the low byte of the answer counts: 0x100 reads as false.
    return convert && (convert(fsSpec, folderItem) & 0xFF) != 0;
}

FrameworkObject folderItemFromFSSpec(const void* fsSpec)
{
    auto convert = find<FolderItemFromFSSpecProc>(kServiceFolderItemFromFSSpec);
    return convert ? convert(fsSpec) : nullptr;
}

void* windowHandle(FrameworkObject window)
{
    auto get = find<GetWindowHandleProc>(kServiceGetWindowHandle);
    return get ? get(window) : nullptr;
}

void selectGraphics(FrameworkObject graphics)
{
    if (auto select = find<SelectGraphicsProc>(kServiceSelectGraphics))
        select(graphics);
}

int32_t startMovieToolbox()
{
    auto start = find<StartMovieToolboxProc>(kServiceStartMovieToolbox);
    return start ? start() : 0;
}

void yieldToFramework()
{
    if (auto yield = find<YieldToFrameworkProc>(kServiceYieldToFramework))
        yield();
}

void lockObject(FrameworkObject object)
{
    // The lock is skipped for a null object, as is the unlock below.
    if (auto lock = find<LockObjectProc>(kServiceLockObject); lock && object)
        lock(object);
}

void unlockObject(FrameworkObject object)
{
    if (auto unlock = find<UnlockObjectProc>(kServiceUnlockObject); unlock && object)
        unlock(object);
}

void* eventInstance(FrameworkObject object, int32_t slot)
{
    auto get = find<GetEventInstanceProc>(kServiceGetEventInstance);
    return get ? get(object, slot) : nullptr;
}

FrameworkObject newInstance(const char* className)
{
    auto make = find<PluginNewInstanceProc>(kServicePluginNewInstance);
    return make ? make(className) : nullptr;
}

RuntimeString* buildString(const void* bytes, int32_t length)
{
    return PluginServices::buildString(bytes, length);
}

bool setStringEncoding(RuntimeString* string, uint32_t encoding)
{
    return PluginServices::setStringEncoding(string, encoding);
}

void unlockString(RuntimeString* string)
{
    if (auto unlock = find<UnlockStringProc>(kServiceUnlockString); unlock && string)
        unlock(string);
}

RuntimeString* convertString(RuntimeString* string, uint32_t encoding)
{
    auto convert = find<ConvertStringProc>(kServiceConvertString);
    // A null string gives null without calling the service.
    return convert && string ? convert(string, encoding) : nullptr;
}

std::span<const uint8_t> memoryBlockBytes(FrameworkObject block)
{
    auto pointer = find<MemoryBlockGetPtrProc>(kServiceMemoryBlockGetPtr);
    auto size = find<MemoryBlockGetSizeProc>(kServiceMemoryBlockGetSize);
    // Both the pointer and the size service must exist.
    if (!block || !pointer || !size)
        return {};
    const int32_t count = size(block);
    const auto* bytes = static_cast<const uint8_t*>(pointer(block));
    // A zero or negative count gives an empty span rather than wrapping to a huge size_t.
    if (count <= 0 || !bytes)
        return {};
    return {bytes, std::size_t(count)};
}

int32_t arrayUpperBound(FrameworkObject array)
{
    auto ubound = find<RuntimeUBoundProc>(kServiceRuntimeUBound);
    // -1 for a missing service or array, the same as an empty array's bound.
    return ubound && array ? ubound(array) : -1;
}

FrameworkObject arrayElement(FrameworkObject array, int32_t index)
{
    auto read = find<RuntimeDirectReadObjectArrayProc>(kServiceRuntimeDirectReadObjectArray);
    // A null array gives null without calling the service.
    return read && array ? read(array, index) : nullptr;
}

std::span<const uint8_t> bytesOf(const RuntimeString* string)
{
    // A string with no storage or a length of 0 or less yields an empty span.
    if (!string || !string->storage || string->length <= 0)
        return {};
    // The span points into the string's storage, so it lasts only as long as the string.
    return {RuntimeStringBytes(string), std::size_t(string->length)};
}

} // namespace HostServices
