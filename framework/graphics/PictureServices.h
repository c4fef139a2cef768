#pragma once

#include "PluginSDK.h"

#include <cstdint>

namespace fw
{

// The framework services of pictures that plug-ins reach by name, with the exact signatures of
// PluginSDK.h. None throws: a null, dead or wrong-class object is refused with a line on
// standard error and gives a zeroed record, null or nothing.
//
// "lockPictureDescription": fills pictureType and pictureData (1 with the PicHandle, 4 with
// the GWorld); the picture keeps its backing while locked. Every lock is paired with one
// "unlockPictureDescription".
void pictureServiceLockDescription(FrameworkObject picture, PictureDescription* out) noexcept;
void pictureServiceUnlockDescription(FrameworkObject picture) noexcept;
// "BuildPictureFromPicHandle" and "BuildPictureFromGWorld": a new picture with one reference
// for the caller, or null. takeOver 1: the picture takes what it is given (and it is disposed
// of when no picture can be made); 0: it is copied and stays the caller's.
FrameworkObject pictureServiceBuildFromPicHandle(void* picHandle, uint8_t takeOver) noexcept;
FrameworkObject pictureServiceBuildFromGWorld(void* gworld, uint8_t takeOver) noexcept;
// "SelectGraphics": makes the Graphics object's port the current QuickDraw port.
void pictureServiceSelectGraphics(FrameworkObject graphics) noexcept;

// Installs the factories of "Picture" and "Graphics" in the class table and the five services
// above in the service registry. Start-up calls it; making a picture calls it too. Calling it
// again does nothing. Main thread.
void installGraphics();

} // namespace fw
