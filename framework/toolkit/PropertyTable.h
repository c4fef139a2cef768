#pragma once

#include "PropertyValue.h"
#include "RuntimeError.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fw {

class Control;

// The properties of one control kind, each registered by name with a getter and a setter.
// A kind's table chains to its base kind's, so lookups find inherited properties too. Records,
// tests and the framework all set properties through here.
class PropertyTable {
public:
    struct Property {
        std::string name;
        std::function<PropertyValue(const Control&)> get;
        std::function<RuntimeError(Control&, const PropertyValue&)> set; // empty: read-only
    };

    explicit PropertyTable(const PropertyTable* base = nullptr) : m_base(base) {}

    template <class C, class T, class S>
    PropertyTable& add(const char* name, T (C::*getter)() const, void (C::*setter)(S))
    {
        using Value = std::decay_t<S>;
        Property p{name, getterFor(getter), {}};
        p.set = [setter, name = std::string(name)](Control& c, const PropertyValue& v) -> RuntimeError {
            auto value = v.template as<Value>();
            if (!value)
                return wrongType(name, v);
            (static_cast<C&>(c).*setter)(*value);
            return {};
        };
        m_properties.push_back(std::move(p));
        return *this;
    }

    template <class C, class T> PropertyTable& addReadOnly(const char* name, T (C::*getter)() const)
    {
        m_properties.push_back(Property{name, getterFor(getter), {}});
        return *this;
    }

    // This table's property of that name (exact spelling), else the base table's, or null.
    const Property* find(std::string_view name) const;

private:
    template <class C, class T> static auto getterFor(T (C::*getter)() const)
    {
        return [getter](const Control& c) {
            return PropertyValue(std::decay_t<T>((static_cast<const C&>(c).*getter)()));
        };
    }
    static RuntimeError wrongType(const std::string& name, const PropertyValue& value);

    const PropertyTable* m_base;
    std::vector<Property> m_properties;
};

} // namespace fw
