// libFuzzer entry: the bytes as a PicHandle, played through the public QuickDraw calls.
#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

#include <cstddef>
#include <cstdint>

namespace
{

// Rect fields run top, left, bottom, right; the world is a 32-bit offscreen target.
GWorldPtr makeWorld(short width, short height)
{
    const Rect bounds{0, 0, height, width};
    GWorldPtr world = nullptr;
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once per process and reused for every input.
    static GWorldPtr world = makeWorld(48, 40);
    Handle handle = nullptr;
    // The bytes are copied into a handle because DrawPicture takes a PicHandle; if the copy fails,
    // the input is skipped.
    if (PtrToHand(data, &handle, long(size)) != noErr)
        return 0;
    const auto picture = reinterpret_cast<PicHandle>(handle);
    SetGWorld(world, nullptr);
    Rect frame{};
    if (QDGetPictureBounds(picture, &frame)) {
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        // The picture is drawn at its own frame only when each side is 1..64, so a 100 by 20 frame
        // skips this draw.
        if (width > 0 && height > 0 && width <= 64 && height <= 64)
            DrawPicture(picture, &frame);
    }
    // Runs for every input, into a fixed rect that starts left of the world's edge, so scaled
    // drawing is reached even when the frame was refused.
    const Rect scaled{3, -5, 37, 50};
    DrawPicture(picture, &scaled);
    DisposeHandle(handle);
    return 0;
}
