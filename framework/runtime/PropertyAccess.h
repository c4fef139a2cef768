#pragma once

#include "ClassInfo.h"
#include "OwnedHandle.h"
#include "RuntimeError.h"
#include "String.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace fw {

// A property's value by its type: Integer int32_t, Boolean bool, Ptr intptr_t, Double double,
// Single float, Color uint32_t (0x00RRGGBB), String String, any object OwnedHandle (a reference
// of its own; an empty handle is nil).
using PropertyValue =
    std::variant<int32_t, bool, intptr_t, double, float, uint32_t, String, OwnedHandle>;

PropertyType propertyTypeFromName(std::string_view typeName);
const char* propertyTypeName(PropertyType type);

// Reads or writes a plug-in property of a live object by name, searching its class chain.
// A field property is read or written at the instance data + fieldOffset by its type (a String
// or object field holds one reference, given up when replaced); an accessor property is called
// as getter(object, constant) / setter(object, value). Errors: dead object, unknown property,
// read-only property, a value of another type.
Result<PropertyValue> getProperty(FrameworkObject object, std::string_view name);
RuntimeError setProperty(FrameworkObject object, std::string_view name, const PropertyValue& value);

} // namespace fw
