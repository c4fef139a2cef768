/*
 * Bridges the plug-in services for pictures to Picture and Graphics objects. Each service runs its
 * body inside guardService under its service name, with a fallback result of 0 or null, and looks
 * objects up by class through serviceObject. New pictures leave through handOver, which turns the
 * Ref into a raw handle whose one reference now belongs to the caller. installGraphics puts both
 * class factories and all five services in place on its first call.
 */
#include "PictureServices.h"

#include "ClassTable.h"
#include "Graphics.h"
#include "Picture.h"
#include "Runtime.h"
#include "ServiceGuard.h"
#include "ServiceRegistry.h"

namespace fw
{

namespace
{

// Leaking the Ref keeps one reference alive for the plug-in; a null Ref gives a null handle, so a
// picture that could not be built reaches the caller as null.
FrameworkObject handOver(Ref<Picture> picture)
{
    return picture ? picture.leak()->handle() : nullptr;
}

} // namespace

void pictureServiceLockDescription(FrameworkObject picture, PictureDescription* out) noexcept
{
    guardService("lockPictureDescription", 0, [&] {
        // A null out pointer makes the call do nothing, not even take a lock.
        if (!out)
            return 0;
        Picture* p = serviceObject<Picture>(picture, "lockPictureDescription");
        // A refused object gives a zeroed record without lockDescription being called, so no lock
        // is taken for it.
        const PictureDescription description = p ? p->lockDescription() : PictureDescription{};
        out->pictureType = description.pictureType;
        out->pictureData = description.pictureData;
        return 0;
    });
}

void pictureServiceUnlockDescription(FrameworkObject picture) noexcept
{
    guardService("unlockPictureDescription", 0, [&] {
        if (Picture* p = serviceObject<Picture>(picture, "unlockPictureDescription"))
            p->unlockDescription();
        return 0;
    });
}

FrameworkObject pictureServiceBuildFromPicHandle(void* picHandle, uint8_t takeOver) noexcept
{
    return guardService<FrameworkObject>("BuildPictureFromPicHandle", nullptr, [&] {
        return handOver(Picture::fromPicHandle(static_cast<Handle>(picHandle), takeOver != 0));
    });
}

FrameworkObject pictureServiceBuildFromGWorld(void* gworld, uint8_t takeOver) noexcept
{
    return guardService<FrameworkObject>("BuildPictureFromGWorld", nullptr, [&] {
        return handOver(Picture::fromGWorld(static_cast<OpaqueGrafPtr*>(gworld), takeOver != 0));
    });
}

void pictureServiceSelectGraphics(FrameworkObject graphics) noexcept
{
    guardService("SelectGraphics", 0, [&] {
        if (Graphics* g = serviceObject<Graphics>(graphics, "SelectGraphics"))
            g->select();
        return 0;
    });
}

void installGraphics()
{
    // The static's initializer runs only on the first call, so later calls register nothing again;
    // a factory that cannot be set only gives a warning, and the services are still registered.
    static const bool installed = [] {
        ClassTable& table = ClassTable::instance();
        for (const auto& [name, factory] :
             {std::pair<const char*, ClassFactory>{"Picture", &Picture::createForClass},
              {"Graphics", &Graphics::createForClass}}) {
            if (RuntimeError error = table.setFactory(name, factory))
                Runtime::warn("graphics: " + error.message);
        }
        registerService(kServiceLockPictureDescription, &pictureServiceLockDescription);
        registerService(kServiceUnlockPictureDescription, &pictureServiceUnlockDescription);
        registerService(kServiceBuildPictureFromPicHandle, &pictureServiceBuildFromPicHandle);
        registerService(kServiceBuildPictureFromGWorld, &pictureServiceBuildFromGWorld);
        registerService(kServiceSelectGraphics, &pictureServiceSelectGraphics);
        return true;
    }();
    (void)installed;
}

} // namespace fw
