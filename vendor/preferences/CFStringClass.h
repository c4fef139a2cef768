#pragma once

#include "PluginSDK.h"

#include <CoreFoundation/CFString.h>

#include <optional>
#include <string>

namespace vendor
{

// "CFStringKWB": a text of the preference store, or a key. Its instance data holds a CFString;
// "Str as String" and "Operator_Convert as String" give its text (empty for an object made
// with New). The global "NewCFStringKWB(s as String) as CFStringKWB" makes one.
class CFStringClass
{
public:
    static PluginClassDefinition& definition();
    static PluginMethodDefinition& newFunction();

    // A new object holding the text (one reference for the caller), or null.
    static FrameworkObject make(CFStringRef text);
    // The text of a live CFStringKWB object; nothing for null or an object of another class.
    static std::optional<std::string> textOf(FrameworkObject object);
};

} // namespace vendor
