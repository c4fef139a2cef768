/*
 * Looks up registered properties by name and builds the wrong-type errors for the setters that add
 * creates.
 */
#include "PropertyTable.h"

namespace fw {

const PropertyTable::Property* PropertyTable::find(std::string_view name) const
{
    // This table's own properties are searched first, so a kind's property hides a base property
    // of the same name.
    for (const Property& p : m_properties) {
        if (p.name == name)
            return &p;
    }
    return m_base ? m_base->find(name) : nullptr;
}

RuntimeError PropertyTable::wrongType(const std::string& name, const PropertyValue& value)
{
    return RuntimeError{RuntimeErrorCode::WrongType,
                        "toolkit: property " + name + " does not take a " + value.typeName()};
}

} // namespace fw
