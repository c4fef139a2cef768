/*
 * Defines the IconFamilyKWB class, whose record holds only a heap-held shared_ptr to icon pixels.
 * make creates an object and stores the shared pixels in it. An object created any other way keeps
 * a null pointer, so Thumbnail32BitData returns null for it. Each thumbnail call builds a fresh
 * picture through IconPicture from the same pixels.
 */
#include "IconFamilyClass.h"

#include "ClassObjects.h"
#include "IconPicture.h"

namespace vendor
{

namespace
{

struct IconFamilyData {
    std::shared_ptr<const IconPixels>* pixels; // owned; null until made with pixels
};

ClassObjects& objects();

void release(void* data)
{
    auto* fields = static_cast<IconFamilyData*>(data);
    delete fields->pixels;
    fields->pixels = nullptr;
}

FrameworkObject thumbnail(FrameworkObject self) noexcept
{
    return guarded<FrameworkObject>("IconFamilyKWB.Thumbnail32BitData", nullptr, [&]() -> FrameworkObject {
        if (!objects().owns(self))
            return nullptr;
        const auto* pixels = objects().data<IconFamilyData>(self)->pixels;
        // Both the holder and the shared_ptr inside it are checked, since make may be given an
        // empty pointer.
        return pixels && *pixels ? IconPicture::make(**pixels) : nullptr;
    });
}

PluginMethodDefinition gMethods[] = {
    {reinterpret_cast<void*>(&thumbnail), nullptr, "Thumbnail32BitData as Picture", 0},
};

ClassObjects& objects()
{
    static ClassObjects& classObjects = *new ClassObjects("IconFamilyKWB", sizeof(IconFamilyData), &adoptObject<objects>,
                                                          &letGoObject<objects>, {{}, gMethods}, &release);
    return classObjects;
}

} // namespace

PluginClassDefinition& IconFamilyClass::definition()
{
    return objects().definition();
}

FrameworkObject IconFamilyClass::make(std::shared_ptr<const IconPixels> pixels)
{
    FrameworkObject object = objects().make();
    // When the object cannot be made, null is returned and the pixels are dropped.
    if (object)
        objects().data<IconFamilyData>(object)->pixels = new std::shared_ptr<const IconPixels>(std::move(pixels));
    return object;
}

} // namespace vendor
