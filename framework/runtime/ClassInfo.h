#pragma once

#include "PluginSDK.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class ClassInfo;
class Object;

enum class ClassKind {
    Framework, // a class of the framework itself (a row of the framework class table)
    Plugin,    // registered by a plug-in library
    Program,   // declared by the program (a C++ class with event implementations)
};

// How a property's value is passed and stored; the type word maps onto it ignoring case.
enum class PropertyType { Integer, Boolean, Ptr, Double, Single, String, Color, Object };

// Creates the C++ object (and with it the framework object) of `cls`, a class whose nearest
// class with a factory is the factory's own. The object starts with a reference count of 0.
using ClassFactory = Object* (*)(const ClassInfo& cls);

struct MethodEntry {
    std::string declaration;
    void* function = nullptr;
    void* setter = nullptr; // assigning form of a computed property, or null
};

struct PropertyEntry {
    std::string name;
    std::string typeName;
    PropertyType type = PropertyType::Integer;
    void* getter = nullptr; // accessor function, or null when the field is read
    void* setter = nullptr; // accessor function, or null when the field is written or read-only
    bool fieldGet = false;
    bool fieldSet = false;
    int32_t fieldOffset = 0; // field: offset in the instance data; accessor: the constant
    bool isReadOnly() const { return !fieldSet && !setter; }
};

struct EventEntry {
    std::string declaration;
    int32_t slot = 0;
};

// One class of the class table. Created and changed only by ClassTable; everything handed out
// stays valid for the life of the process.
class ClassInfo {
public:
    const std::string& name() const { return m_name; }
    ClassKind kind() const { return m_kind; }
    const ClassInfo* superclass() const { return m_superclass; }
    // True when this class is `other` or a subclass of it.
    bool inheritsFrom(const ClassInfo& other) const;
    // The plug-in record of a plug-in class, or null.
    const PluginClassDefinition* definition() const { return m_definition; }
    // The plug-in classes with a record in this class's chain, this one included, root first:
    // every object made or destroyed runs their constructors or destructors, and most chains
    // hold none.
    const std::vector<const ClassInfo*>& pluginChain() const { return m_pluginChain; }

    // Instance data of this class (plug-in classes; 0 for the others) and the whole instance
    // data of an object of this class: the end of the last plug-in class's data in its chain.
    int32_t dataOffset() const { return m_dataOffset; }
    int32_t dataSize() const { return m_dataSize; }
    int32_t instanceSize() const { return m_instanceSize; }

    // This class's own members (extension methods included); not inherited ones.
    const MethodEntry* findMethod(std::string_view declaration) const;
    const PropertyEntry* findProperty(std::string_view name) const;
    const EventEntry* findEvent(std::string_view declaration) const;
    const std::vector<MethodEntry>& methods() const { return m_methods; }
    const std::vector<PropertyEntry>& properties() const { return m_properties; }
    const std::vector<EventEntry>& events() const { return m_events; }

    // The implementation this class itself gives for an event slot, or null.
    void* eventImplementation(int32_t slot) const;
    // The factory of the nearest class in the chain that has one, or null.
    ClassFactory factory() const;
    // True when objects of this class must have a C++ part (program classes and framework
    // classes other than the root "Object").
    bool requiresCppPart() const;

private:
    friend class ClassTable;
    ClassInfo() = default;

    std::string m_name;
    ClassKind m_kind = ClassKind::Framework;
    const ClassInfo* m_superclass = nullptr;
    const PluginClassDefinition* m_definition = nullptr;
    std::vector<const ClassInfo*> m_pluginChain;
    int32_t m_dataOffset = 0;
    int32_t m_dataSize = 0;
    int32_t m_instanceSize = 0;
    std::vector<MethodEntry> m_methods;
    std::vector<PropertyEntry> m_properties;
    std::vector<EventEntry> m_events;
    std::map<int32_t, void*> m_eventImplementations;
    ClassFactory m_factory = nullptr;
};

} // namespace fw
