#pragma once

#include "OwnedHandle.h"
#include "PluginSDK.h"
#include "String.h"

#include <cstdint>
#include <string_view>

namespace brenvik {

// A framework string handed to a plug-in member for the length of one call: the plug-in never
// keeps or changes it, and the reference is given up when the call is over.
class StringArgument {
public:
    explicit StringArgument(const fw::String& text);
    ~StringArgument();
    StringArgument(const StringArgument&) = delete;
    StringArgument& operator=(const StringArgument&) = delete;

    RuntimeString* get() const { return m_string; }

private:
    RuntimeString* m_string = nullptr;
};

// Takes over a string a plug-in member returned (null reads as the empty string).
fw::String adoptString(RuntimeString* string);

// Boolean results: only the low byte of the 32-bit slot counts.
inline bool booleanResult(int32_t slot)
{
    return (slot & 0xFF) != 0;
}

inline int32_t booleanArgument(bool value)
{
    return value ? 1 : 0;
}

// A property of a plug-in object read by name (field or accessor alike). Raises the
// framework's NilObjectException for a dead object, an unknown property or another type.
double doubleProperty(FrameworkObject object, std::string_view name);
int32_t integerProperty(FrameworkObject object, std::string_view name);
bool booleanProperty(FrameworkObject object, std::string_view name);

} // namespace brenvik
