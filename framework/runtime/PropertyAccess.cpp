/*
 * Reads and writes plug-in properties of live objects by name, converting between raw instance
 * bytes or C accessor calls and the typed PropertyValue variant. getProperty and setProperty both
 * resolve the name through lookup, which also reports the class in the chain that declares the
 * property. Field properties go through readField/writeField; accessor properties go through
 * readAccessor/writeAccessor, which call the plug-in function with the C signature for the type.
 */
#include "PropertyAccess.h"

#include "ClassTable.h"
#include "ObjectStore_p.h"
#include "StringServices.h"

#include <cstring>
#include <strings.h>

namespace fw {

namespace {

// memcpy reads a value from any byte address, so a field needs no particular alignment.
template <class T> T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T> void store(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// The getter is called as a C function taking the object and the property's constant; R must be
// the type the plug-in function really returns.
template <class R> R callGetter(void* getter, FrameworkObject object, int32_t constant)
{
    return reinterpret_cast<R (*)(FrameworkObject, int32_t)>(getter)(object, constant);
}

template <class T> void callSetter(void* setter, FrameworkObject object, T value)
{
    reinterpret_cast<void (*)(FrameworkObject, T)>(setter)(object, value);
}

// A field keeps its own reference, so an object field yields a handle retained anew rather than
// taking the field's reference.
PropertyValue readField(const unsigned char* at, PropertyType type)
{
    switch (type) {
    case PropertyType::Integer: return load<int32_t>(at);
    // A Boolean field is one byte; any nonzero byte reads as true.
    case PropertyType::Boolean: return *at != 0;
    case PropertyType::Ptr: return load<intptr_t>(at);
    case PropertyType::Double: return load<double>(at);
    case PropertyType::Single: return load<float>(at);
    case PropertyType::Color: return load<uint32_t>(at);
    case PropertyType::String: return String::fromRuntime(load<RuntimeString*>(at));
    case PropertyType::Object: return OwnedHandle::retain(load<FrameworkObject>(at));
    }
    return int32_t{0};
}

// The code treats a getter's String and object results as references handed over: the string is
// unlocked once the String is made, and the object handle is adopted rather than retained again.
PropertyValue readAccessor(void* g, FrameworkObject object, int32_t constant, PropertyType type)
{
    switch (type) {
    case PropertyType::Integer: return callGetter<int32_t>(g, object, constant);
    // Only the low byte of a Boolean result counts.
    case PropertyType::Boolean: return callGetter<uint8_t>(g, object, constant) != 0;
    case PropertyType::Ptr: return callGetter<intptr_t>(g, object, constant);
    case PropertyType::Double: return callGetter<double>(g, object, constant);
    case PropertyType::Single: return callGetter<float>(g, object, constant);
    case PropertyType::Color: return callGetter<uint32_t>(g, object, constant);
    case PropertyType::String: {
        RuntimeString* s = callGetter<RuntimeString*>(g, object, constant);
        String value = String::fromRuntime(s);
        unlockString(s);
        return value;
    }
    case PropertyType::Object: return OwnedHandle::adopt(callGetter<FrameworkObject>(g, object, constant));
    }
    return int32_t{0};
}

// Each replacement takes the new reference before giving up the old one, so writing the value a
// field already holds never drops its last reference in between.
void writeField(unsigned char* at, const PropertyValue& value)
{
    if (auto* s = std::get_if<String>(&value)) {
        RuntimeString* old = load<RuntimeString*>(at);
        store(at, s->toRuntime());
        unlockString(old);
    } else if (auto* o = std::get_if<OwnedHandle>(&value)) {
        FrameworkObject old = load<FrameworkObject>(at);
        // When retain refuses the handle, the field becomes an empty handle.
        store(at, ObjectStore::retain(o->get()) ? o->get() : FrameworkObject{});
        ObjectStore::release(old);
    } else if (auto* b = std::get_if<bool>(&value)) {
        *at = *b ? 1 : 0;
    } else {
        // The is_arithmetic test keeps the generic lambda from calling store with String or
        // OwnedHandle; each arithmetic value is stored at its own width, 4 bytes for an Integer, 8
        // for a Double.
        std::visit([at](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>)
                store(at, v);
        }, value);
    }
}

void writeAccessor(void* setter, FrameworkObject object, const PropertyValue& value)
{
    if (auto* s = std::get_if<String>(&value)) {
        RuntimeString* argument = s->toRuntime();
        callSetter(setter, object, argument);
        unlockString(argument);
    } else if (auto* o = std::get_if<OwnedHandle>(&value)) {
        callSetter(setter, object, o->get());
    } else if (auto* b = std::get_if<bool>(&value)) {
        // A Boolean reaches the setter as a 32-bit 0 or 1.
        callSetter<int32_t>(setter, object, *b ? 1 : 0);
    } else {
        std::visit([&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>)
                callSetter<T>(setter, object, v);
        }, value);
    }
}

// Must follow the order of the PropertyValue alternatives: setProperty compares the result with
// value.index(), and propertyTypeName indexes its names with it.
std::size_t variantIndexOf(PropertyType type)
{
    switch (type) {
    case PropertyType::Integer: return 0;
    case PropertyType::Boolean: return 1;
    case PropertyType::Ptr: return 2;
    case PropertyType::Double: return 3;
    case PropertyType::Single: return 4;
    case PropertyType::Color: return 5;
    case PropertyType::String: return 6;
    case PropertyType::Object: return 7;
    }
    return 0;
}

// A handle with no live header gives DeadObject, an unknown name gives UnknownMember; owner
// receives the class that declares the property.
Result<const PropertyEntry*> lookup(FrameworkObject object, std::string_view name, const ClassInfo** owner)
{
    ObjectHeader* h = ObjectStore::liveHeader(object);
    if (!h)
        return RuntimeError::make(RuntimeErrorCode::DeadObject,
                                  "property \"" + std::string(name) + "\" of an object that no longer exists");
    const PropertyEntry* p = ClassTable::instance().findPropertyInChain(*h->cls, name, owner);
    if (!p)
        return RuntimeError::make(RuntimeErrorCode::UnknownMember,
                                  "the class \"" + h->cls->name() + "\" has no property \"" + std::string(name) + "\"");
    return p;
}

} // namespace

PropertyType propertyTypeFromName(std::string_view typeName)
{
    static constexpr std::pair<const char*, PropertyType> kTypes[] = {
        {"Integer", PropertyType::Integer}, {"Int32", PropertyType::Integer},
        {"Boolean", PropertyType::Boolean}, {"Ptr", PropertyType::Ptr},
        {"Double", PropertyType::Double},   {"Single", PropertyType::Single},
        {"String", PropertyType::String},   {"Color", PropertyType::Color},
    };
    // Matches case-insensitively, with Int32 as an alias; any other name, Object included, means
    // an object property, so "int32" gives Integer and "Window" gives Object.
    for (const auto& [name, type] : kTypes) {
        if (typeName.size() == std::strlen(name) && strncasecmp(typeName.data(), name, typeName.size()) == 0)
            return type;
    }
    return PropertyType::Object;
}

const char* propertyTypeName(PropertyType type)
{
    static constexpr const char* kNames[] = {"Integer", "Boolean", "Ptr", "Double", "Single", "Color", "String", "Object"};
    return kNames[variantIndexOf(type)];
}

Result<PropertyValue> getProperty(FrameworkObject object, std::string_view name)
{
    const ClassInfo* owner = nullptr;
    auto p = lookup(object, name, &owner);
    if (!p)
        return p.error();
    const PropertyEntry& entry = **p;
    if (entry.fieldGet)
        return readField(ObjectStore::instanceBase(object) + owner->dataOffset() + entry.fieldOffset, entry.type);
    // For an accessor property, fieldOffset is passed as the getter's constant, not used as an
    // offset.
    return readAccessor(entry.getter, object, entry.fieldOffset, entry.type);
}

RuntimeError setProperty(FrameworkObject object, std::string_view name, const PropertyValue& value)
{
    const ClassInfo* owner = nullptr;
    auto p = lookup(object, name, &owner);
    if (!p)
        return p.error();
    const PropertyEntry& entry = **p;
    // No conversion is made: an Integer property given a double or uint32_t is refused, since only
    // the exact alternative index matches.
    if (value.index() != variantIndexOf(entry.type))
        return RuntimeError::make(RuntimeErrorCode::WrongType, "the property \"" + entry.name + "\" takes a value of type " +
                                                                   propertyTypeName(entry.type));
    if (entry.fieldSet)
        writeField(ObjectStore::instanceBase(object) + owner->dataOffset() + entry.fieldOffset, value);
    else if (entry.setter)
        writeAccessor(entry.setter, object, value);
    else
        return RuntimeError::make(RuntimeErrorCode::ReadOnly, "the property \"" + entry.name + "\" is read-only");
    return {};
}

} // namespace fw
