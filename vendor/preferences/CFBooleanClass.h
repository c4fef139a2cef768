#pragma once

#include "PluginSDK.h"

#include <optional>

namespace vendor
{

// "CFBooleanKWB": a Boolean of the preference store. Its instance data holds kCFBooleanTrue or
// kCFBooleanFalse; "Value as Boolean" gives it (false for an object made with New). The
// global "NewCFBooleanKWB(b as Boolean) as CFBooleanKWB" makes one.
class CFBooleanClass
{
public:
    static PluginClassDefinition& definition();
    static PluginMethodDefinition& newFunction();

    static FrameworkObject make(bool value);
    // The value of a live CFBooleanKWB object; nothing for null or another class.
    static std::optional<bool> valueOf(FrameworkObject object);
};

} // namespace vendor
