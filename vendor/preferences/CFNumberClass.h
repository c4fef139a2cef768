#pragma once

#include "PluginSDK.h"

#include <optional>

namespace vendor
{

// "CFNumberKWB": a number of the preference store (an integer or a real), so that the program
// can tell such a value from a text or a Boolean. "Value as Double" gives it.
class CFNumberClass
{
public:
    static PluginClassDefinition& definition();

    static FrameworkObject make(double value);
    static std::optional<double> valueOf(FrameworkObject object);
};

} // namespace vendor
