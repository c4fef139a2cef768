#pragma once

#include "Color.h"
#include "Ref.h"
#include "String.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace fw {

class Picture;

// The value of a control property as records, tests and the framework pass it by name:
// nothing, a Boolean, an Int32, a Double, a String, a Color or a Picture.
class PropertyValue {
public:
    PropertyValue();
    PropertyValue(std::nullptr_t); // no picture
    PropertyValue(bool value);
    PropertyValue(int32_t value);
    PropertyValue(double value);
    PropertyValue(const char* value);
    PropertyValue(String value);
    PropertyValue(Color value);
    PropertyValue(Ref<Picture> value);
    PropertyValue(const PropertyValue&);
    PropertyValue(PropertyValue&&) noexcept;
    PropertyValue& operator=(const PropertyValue&);
    PropertyValue& operator=(PropertyValue&&) noexcept;
    ~PropertyValue();

    // The value as type T when it holds a T; an Int32 also reads as a Double.
    template <class T> std::optional<T> as() const;
    // For messages: "Boolean", "Int32", "Double", "String", "Color", "Picture" or "Nil".
    const char* typeName() const;

    // Same type and value; Strings must match byte for byte.
    friend bool operator==(const PropertyValue& a, const PropertyValue& b);

private:
    std::variant<std::monostate, bool, int32_t, double, String, Color, Ref<Picture>> m_value;
};

template <> std::optional<bool> PropertyValue::as<bool>() const;
template <> std::optional<int32_t> PropertyValue::as<int32_t>() const;
template <> std::optional<double> PropertyValue::as<double>() const;
template <> std::optional<String> PropertyValue::as<String>() const;
template <> std::optional<Color> PropertyValue::as<Color>() const;
template <> std::optional<Ref<Picture>> PropertyValue::as<Ref<Picture>>() const;

} // namespace fw
