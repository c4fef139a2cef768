#pragma once

#include "PluginSDK.h"

#include <cstdint>

namespace vendor
{

// The instance data of an "IntegerRectKWB" object: four int32, read and written in place by
// the picture library.
struct IntegerRectKWBData {
    int32_t top;
    int32_t bottom;
    int32_t left;
    int32_t right;
};
static_assert(sizeof(IntegerRectKWBData) == 16);

// "IntegerRectKWB": a rectangle of whole numbers; field properties Top, Bottom, Left, Right
// (Integer, read and write).
class IntegerRectClass
{
public:
    static PluginClassDefinition& definition();
};

} // namespace vendor
