/*
 * Bridges framework values and plug-in calls. StringArgument lends a runtime string for one call
 * and unlocks it when destroyed. adoptString copies a returned runtime string into an fw::String
 * and then unlocks it. The typed property readers share one template that turns a failed lookup or
 * a value of another type into NilObjectException.
 */
#include "PluginCall.h"

#include "Exceptions.h"
#include "PropertyAccess.h"
#include "StringServices.h"

#include <string>

namespace brenvik {

namespace {

template <class T> T readProperty(FrameworkObject object, std::string_view name)
{
    auto value = fw::getProperty(object, name);
    if (!value)
        throw fw::NilObjectException(value.error().message);
    // std::get_if yields null when the variant holds another alternative. For example, a double
    // property read through integerProperty is not converted; it falls through to the throw.
    if (const T* typed = std::get_if<T>(&*value))
        return *typed;
    throw fw::NilObjectException("The property " + std::string(name) + " is not of the expected type.");
}

} // namespace

StringArgument::StringArgument(const fw::String& text) : m_string(text.toRuntime()) {}

StringArgument::~StringArgument()
{
    fw::unlockString(m_string);
}

fw::String adoptString(RuntimeString* string)
{
    // The text is copied while the returned reference is still held; the reference is given up
    // only afterwards.
    fw::String text = fw::String::fromRuntime(string);
    fw::unlockString(string);
    return text;
}

double doubleProperty(FrameworkObject object, std::string_view name)
{
    return readProperty<double>(object, name);
}

int32_t integerProperty(FrameworkObject object, std::string_view name)
{
    return readProperty<int32_t>(object, name);
}

bool booleanProperty(FrameworkObject object, std::string_view name)
{
    return readProperty<bool>(object, name);
}

} // namespace brenvik
