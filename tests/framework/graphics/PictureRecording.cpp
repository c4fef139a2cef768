/*
 * Records a QuickDraw picture by running a drawing callback inside a temporary 32-bit offscreen
 * port.
 */
#include "PictureRecording.h"

PicHandle recordPicture(const Rect& frame, const std::function<void(GWorldPtr port)>& draw,
                        const Rect* portBounds)
{
    GWorldPtr port = nullptr;
    NewGWorld(&port, 32, portBounds ? portBounds : &frame, nullptr, nullptr, 0);
    CGrafPtr saved = nullptr;
    GDHandle device = nullptr;
    // The previous port and device are restored afterwards, and the caller owns the returned
    // handle.
    GetGWorld(&saved, &device);
    SetGWorld(port, nullptr);
    const OpenCPicParams params{frame, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&params);
    draw(port);
    ClosePicture();
    SetGWorld(saved, device);
    DisposeGWorld(port);
    return picture;
}
