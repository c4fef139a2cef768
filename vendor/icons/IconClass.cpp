/*
 * Defines the IconKWB framework class. ClassObjects allocates an IconData record for each object
 * and hands it back by object. The constructor resets that record and looks the item's icon up
 * through IconSource. It keeps the pixels in a heap-held shared_ptr, so IconFamily can share them
 * with every family it makes. Valid is read by the framework straight from the record's byte
 * through its offset, with no getter.
 */
#include "IconClass.h"

#include "ClassObjects.h"
#include "FolderItems.h"
#include "IconFamilyClass.h"
#include "IconSource.h"

#include <cstddef>

namespace vendor
{

namespace
{

// gProperties reads Valid at this field's offset, so moving or retyping valid changes what the
// property returns.
struct IconData {
    uint8_t valid;
    std::shared_ptr<const IconPixels>* pixels; // owned; null while not valid
};

// Declared ahead because the methods use it, while its definition needs the method table below
// them.
ClassObjects& objects();

// Serves as the record's release hook and is also called by the constructor. Calling it twice is
// harmless, because pixels is nulled after the delete.
void release(void* data)
{
    auto* fields = static_cast<IconData*>(data);
    delete fields->pixels;
    fields->pixels = nullptr;
    fields->valid = 0;
}

void constructor(FrameworkObject self, FrameworkObject folderItem) noexcept
{
    guarded<int>("IconKWB.Constructor", 0, [&] {
        if (!objects().owns(self))
            return 0;
        IconData* data = objects().data<IconData>(self);
        // A second Constructor call on the same object drops the earlier icon first, so Valid
        // reads 0 again when the new lookup finds nothing.
        release(data);
        std::shared_ptr<const IconPixels> pixels = IconSource::pixelsFor(FolderItems::posixPath(folderItem));
        if (pixels) {
            data->pixels = new std::shared_ptr<const IconPixels>(std::move(pixels));
            data->valid = 1;
        }
        return 0;
    });
}

FrameworkObject iconFamily(FrameworkObject self) noexcept
{
    return guarded<FrameworkObject>("IconKWB.IconFamily", nullptr, [&]() -> FrameworkObject {
        if (!objects().owns(self))
            return nullptr;
        const IconData* data = objects().data<IconData>(self);
        return data->valid && data->pixels ? IconFamilyClass::make(*data->pixels) : nullptr;
    });
}

PluginPropertyDefinition gProperties[] = {
    {0, "Valid", "Boolean", 0, kPluginFieldAccess, nullptr, static_cast<int32_t>(offsetof(IconData, valid)), {}},
};

PluginMethodDefinition gMethods[] = {
    {reinterpret_cast<void*>(&constructor), nullptr, "Constructor(f as FolderItem)", 0},
    {reinterpret_cast<void*>(&iconFamily), nullptr, "IconFamily as IconFamilyKWB", 0},
};

ClassObjects& objects()
{
    // Built on the first call and never deleted; the adopt and let-go hooks are instantiated on
    // this same function.
    static ClassObjects& classObjects = *new ClassObjects("IconKWB", sizeof(IconData), &adoptObject<objects>,
                                                          &letGoObject<objects>, {gProperties, gMethods}, &release);
    return classObjects;
}

} // namespace

PluginClassDefinition& IconClass::definition()
{
    return objects().definition();
}

} // namespace vendor
