#pragma once

#include "IconSource.h"
#include "PluginSDK.h"

namespace vendor
{

// Framework pictures of icon pixels: a 32-bit offscreen world filled with the pixels and
// handed to the framework's BuildPictureFromGWorld, which takes it over.
class IconPicture
{
public:
    // A new 32-bit kSide x kSide picture (one reference for the caller), or null.
    static FrameworkObject make(const IconPixels& pixels);
};

} // namespace vendor
