/*
 * Holds one property value in a variant whose alternative index fixes its type. Each constructor
 * picks the alternative: a C string is stored as a String, and nullptr leaves the empty
 * alternative. The as<T> specializations read the value back through holding, which yields nothing
 * on a type mismatch. typeName and operator== both depend on the order of the variant's
 * alternatives.
 */
#include "PropertyValue.h"

#include "Picture.h"

namespace fw {

PropertyValue::PropertyValue() = default;
PropertyValue::PropertyValue(std::nullptr_t) {}
PropertyValue::PropertyValue(bool value) : m_value(value) {}
PropertyValue::PropertyValue(int32_t value) : m_value(value) {}
PropertyValue::PropertyValue(double value) : m_value(value) {}
PropertyValue::PropertyValue(const char* value) : m_value(String(value)) {}
PropertyValue::PropertyValue(String value) : m_value(std::move(value)) {}
PropertyValue::PropertyValue(Color value) : m_value(value) {}
PropertyValue::PropertyValue(Ref<Picture> value) : m_value(std::move(value)) {}
PropertyValue::PropertyValue(const PropertyValue&) = default;
PropertyValue::PropertyValue(PropertyValue&&) noexcept = default;
PropertyValue& PropertyValue::operator=(const PropertyValue&) = default;
PropertyValue& PropertyValue::operator=(PropertyValue&&) noexcept = default;
PropertyValue::~PropertyValue() = default;

namespace {

// Copies the T out when the variant currently holds that alternative, and otherwise returns empty;
// a mismatch never throws.
template <class T, class V> std::optional<T> holding(const V& value)
{
    if (auto* p = std::get_if<T>(&value))
        return *p;
    return std::nullopt;
}

} // namespace

template <> std::optional<bool> PropertyValue::as<bool>() const { return holding<bool>(m_value); }
template <> std::optional<int32_t> PropertyValue::as<int32_t>() const { return holding<int32_t>(m_value); }
template <> std::optional<String> PropertyValue::as<String>() const { return holding<String>(m_value); }
template <> std::optional<Color> PropertyValue::as<Color>() const { return holding<Color>(m_value); }

template <> std::optional<double> PropertyValue::as<double>() const
{
    // An Int32 widens, so 3 reads as 3.0; the reverse never happens, and a Double asked for as
    // Int32 gives nothing.
    if (auto* i = std::get_if<int32_t>(&m_value))
        return double(*i);
    return holding<double>(m_value);
}

template <> std::optional<Ref<Picture>> PropertyValue::as<Ref<Picture>>() const
{
    // Nil reads as a null picture rather than as no value, so an empty value can be given to a
    // Picture property.
    if (std::holds_alternative<std::monostate>(m_value))
        return Ref<Picture>();
    return holding<Ref<Picture>>(m_value);
}

const char* PropertyValue::typeName() const
{
    // The order must follow the variant's alternatives, because index() selects the name; index 0
    // is monostate, which gives "Nil".
    static const char* const names[] = {"Nil", "Boolean", "Int32", "Double", "String", "Color", "Picture"};
    return names[m_value.index()];
}

bool operator==(const PropertyValue& a, const PropertyValue& b)
{
    if (a.m_value.index() != b.m_value.index())
        return false;
    // Strings use identical instead of the variant's ==. std::get cannot throw here, because the
    // indices already matched.
    if (auto* s = std::get_if<String>(&a.m_value))
        return s->identical(std::get<String>(b.m_value));
    return a.m_value == b.m_value;
}

} // namespace fw
