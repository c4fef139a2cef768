#pragma once

#include "IconSource.h"
#include "PluginSDK.h"

namespace vendor
{

// "IconFamilyKWB": the pictures of one icon. "Thumbnail32BitData as Picture" gives a new
// 128 x 128, 32-bit picture of it each time it is asked (null for an object made with New).
class IconFamilyClass
{
public:
    static PluginClassDefinition& definition();
    // A new family of those pixels (one reference for the caller), or null.
    static FrameworkObject make(std::shared_ptr<const IconPixels> pixels);
};

} // namespace vendor
