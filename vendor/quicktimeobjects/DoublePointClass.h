#pragma once

#include "PluginSDK.h"

namespace vendor
{

// The instance data of a "DoublePointKWB" object: x then y, which the picture library reads
// in place.
struct DoublePointKWBData {
    double x;
    double y;
};
static_assert(sizeof(DoublePointKWBData) == 16);

// "DoublePointKWB": a point of two Doubles; field properties X and Y (read and write).
class DoublePointClass
{
public:
    static PluginClassDefinition& definition();
};

} // namespace vendor
