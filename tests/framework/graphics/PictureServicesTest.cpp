// The picture services as a plug-in reaches them: by name, with C signatures.
#include "PictureServices.h"
#include "MemoryBlock.h"
#include "Picture.h"
#include "PictureRecording.h"
#include "RuntimeServices.h"
#include "ServiceRegistry.h"

#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

#include <gtest/gtest.h>

#include <QImage>

// QuickDraw has a Picture of its own.
using FwPicture = fw::Picture;
using fw::Graphics;
using fw::NewPicture;
using fw::Ref;

namespace
{

class PictureServices : public testing::Test
{
protected:
    void SetUp() override { fw::installGraphics(); }

    template <class Proc> Proc service(const char* name)
    {
        return reinterpret_cast<Proc>(fw::ServiceRegistry::resolve(name));
    }

    // A red picture of 3 x 2.
    static PicHandle smallPict()
    {
        const Rect frame{0, 0, 2, 3};
        return recordPicture(frame, [&](GWorldPtr) {
            ForeColor(redColor);
            PaintRect(&frame);
        });
    }

    static bool handleIsLive(void* handle)
    {
        GetHandleSize(static_cast<Handle>(handle));
        return MemError() == noErr;
    }
};

// Locking fills the description with the backing's kind and its native data, and raises the
// picture's lock count. Unlocking lowers the count again. The first half checks a pixel picture
// (GWorld) and the second a PICT.
TEST_F(PictureServices, LockDescriptionForBothBackings)
{
    auto lock = service<LockPictureDescriptionProc>(kServiceLockPictureDescription);
    auto unlock = service<UnlockPictureDescriptionProc>(kServiceUnlockPictureDescription);
    ASSERT_TRUE(lock && unlock);

    Ref<FwPicture> pixels = NewPicture(14, 14, 32);
    PictureDescription description{};
    lock(pixels->handle(), &description);
    EXPECT_EQ(description.pictureType, kPictureTypeGWorld);
    EXPECT_EQ(description.pictureData, pixels->gworld());
    // The count goes from 0 to 1 on lock and back to 0 on unlock, so lock and unlock must be
    // paired.
    EXPECT_EQ(pixels->lockCount(), 1);
    unlock(pixels->handle());
    EXPECT_EQ(pixels->lockCount(), 0);

    // The PICT recorded by smallPict is wrapped in a framework picture, so the same lock service
    // is checked on the PICT backing.
    Ref<FwPicture> pict = FwPicture::fromPicHandle(reinterpret_cast<Handle>(smallPict()), true);
    description = {};
    lock(pict->handle(), &description);
    EXPECT_EQ(description.pictureType, kPictureTypePICT);
    EXPECT_EQ(description.pictureData, pict->picHandle());
    unlock(pict->handle());

    // Nothing that is a live picture: the record stays zeroed.
    auto block = fw::MemoryBlock::create(4);
    // A null object and a live object of another kind (a memory block) both leave the description
    // zeroed. Unlock is called on them too, to show it accepts an object that was never locked as
    // a picture.
    for (FrameworkObject other : {FrameworkObject(nullptr), (*block)->handle()}) {
        description = {};
        lock(other, &description);
        EXPECT_EQ(description.pictureType, 0);
        EXPECT_EQ(description.pictureData, nullptr);
        unlock(other);
    }
    // With no description to fill, lock takes no lock: the count stays at 0.
    lock(pixels->handle(), nullptr);
    EXPECT_EQ(pixels->lockCount(), 0);
}

TEST_F(PictureServices, BuildFromPicHandleTakesItOver)
{
    auto build = service<BuildPictureFromPicHandleProc>(kServiceBuildPictureFromPicHandle);
    ASSERT_TRUE(build);
    PicHandle handle = smallPict();
    // The second argument 1 hands the PICT over. The picture keeps that very handle, as checked
    // below, and the caller holds its only reference.
    FrameworkObject object = build(handle, 1);
    ASSERT_NE(object, nullptr);
    auto* picture = dynamic_cast<FwPicture*>(fw::Object::fromHandle(object));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->picHandle(), reinterpret_cast<Handle>(handle));
    EXPECT_EQ(picture->referenceCount(), 1);
    // (2, 1) lies inside the 3 x 2 frame painted red, and 0xFFFF0000 is opaque red as ARGB.
    EXPECT_EQ(picture->toImage().pixel(2, 1), 0xFFFF0000u);
    fw::unlockObject(object); // the caller's one reference: the picture and its PICT go
    // Releasing the last reference disposes of the PICT that was handed over, so the Memory
    // Manager no longer accepts the handle.
    EXPECT_FALSE(handleIsLive(handle));

    // Not taken over: the picture has its own copy.
    handle = smallPict();
    // With 0 the service copies the PICT: the picture's handle differs from the caller's, which
    // stays live and is still the caller's to kill.
    object = build(handle, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<FwPicture*>(fw::Object::fromHandle(object))->picHandle(),
              reinterpret_cast<Handle>(handle));
    fw::unlockObject(object);
    EXPECT_TRUE(handleIsLive(handle));
    KillPicture(handle);

    // No picture in it: nil, and what was taken over is disposed of.
    const uint8_t noFrame[12] = {0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Handle bad = nullptr;
    // PtrToHand copies the bytes into a fresh handle, so the failing build below is seen to
    // dispose of a handle it was given.
    ASSERT_EQ(PtrToHand(noFrame, &bad, sizeof(noFrame)), noErr);
    EXPECT_EQ(build(bad, 1), nullptr);
    EXPECT_FALSE(handleIsLive(bad));
    // A null handle yields null.
    EXPECT_EQ(build(nullptr, 1), nullptr);
}

// The same ownership rule holds for GWorlds: 1 hands the world to the picture, 0 makes a copy.
TEST_F(PictureServices, BuildFromGWorldTakesItOver)
{
    auto build = service<BuildPictureFromGWorldProc>(kServiceBuildPictureFromGWorld);
    ASSERT_TRUE(build);
    const Rect bounds{0, 0, 2, 2};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    FrameworkObject object = build(world, 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dynamic_cast<FwPicture*>(fw::Object::fromHandle(object))->gworld(), world);
    fw::unlockObject(object);
    // Once the only reference is released, the world that was taken over is disposed of.
    EXPECT_FALSE(IsValidPort(world));

    // A 16-bit world becomes 32 bits; the world handed over is disposed of.
    GWorldPtr deep = nullptr;
    ASSERT_EQ(NewGWorld(&deep, 16, &bounds, nullptr, nullptr, 0), noErr);
    CGrafPtr saved = nullptr;
    GDHandle device = nullptr;
    // The current port and device are saved, the 16-bit world is painted green, and the pair is
    // restored. This keeps later QuickDraw calls from drawing into a world that the build is about
    // to dispose of.
    GetGWorld(&saved, &device);
    SetGWorld(deep, nullptr);
    ForeColor(greenColor);
    PaintRect(&bounds);
    SetGWorld(saved, device);
    object = build(deep, 1);
    ASSERT_NE(object, nullptr);
    auto* picture = dynamic_cast<FwPicture*>(fw::Object::fromHandle(object));
    EXPECT_EQ(picture->Depth(), 32);
    // After conversion to 32 bits the pixel is still opaque green (0xFF00FF00 as ARGB).
    EXPECT_EQ(picture->toImage().pixel(1, 1), 0xFF00FF00u);
    EXPECT_FALSE(IsValidPort(deep));
    fw::unlockObject(object);

    // Copied when not taken over; nothing for what is no GWorld.
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    object = build(world, 0);
    EXPECT_NE(dynamic_cast<FwPicture*>(fw::Object::fromHandle(object))->gworld(), world);
    fw::unlockObject(object);
    EXPECT_TRUE(IsValidPort(world));
    DisposeGWorld(world);
    int notAWorld = 0;
    // A pointer to an int is no GWorld, so the build yields null.
    EXPECT_EQ(build(&notAWorld, 1), nullptr);
}

TEST_F(PictureServices, SelectGraphicsMakesItsPortCurrent)
{
    auto select = service<SelectGraphicsProc>(kServiceSelectGraphics);
    ASSERT_TRUE(select);
    Ref<FwPicture> picture = NewPicture(3, 3, 32);
    Ref<Graphics> graphics = picture->Graphics();
    // The current port is cleared first, so the check after select proves that select set it.
    SetGWorld(nullptr, nullptr);
    select(graphics->handle());
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, picture->gworld());
    // QuickDraw calls now draw into the picture.
    const Rect r{0, 0, 1, 1};
    ForeColor(blueColor);
    PaintRect(&r);
    // The blue pixel read back from the picture shows that drawing went into its GWorld.
    EXPECT_EQ(picture->toImage().pixel(0, 0), 0xFF0000FFu);
    // A null object leaves the current port as it was.
    select(nullptr);
    GetGWorld(&port, &device);
    EXPECT_EQ(port, picture->gworld());
    // Clearing the port keeps later tests from drawing into a picture that is about to go away.
    SetGWorld(nullptr, nullptr);
}

} // namespace
