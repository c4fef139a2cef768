// libFuzzer target: QuickDraw's PICT reader, as the PICT importer and the framework's pictures
// use it: the frame, then the picture played into a small GWorld and recorded again.
#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Handle picture = nullptr;
    if (PtrToHand(data, &picture, long(size)) != noErr)
        return 0;
    Rect frame{};
    QDGetPictureBounds(reinterpret_cast<PicHandle>(picture), &frame);
    const Rect bounds = {0, 0, 48, 64};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) == noErr) {
        SetGWorld(world, nullptr);
        OpenCPicParams params = {bounds, 72 << 16, 72 << 16, -2, 0, 0};
        PicHandle recorded = OpenCPicture(&params);
        DrawPicture(reinterpret_cast<PicHandle>(picture), &bounds);
        ClosePicture();
        if (recorded)
            KillPicture(recorded);
        DisposeGWorld(world);
    }
    DisposeHandle(picture);
    return 0;
}
