#pragma once

#include "ClassInfo.h"
#include "RuntimeError.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

// A class ready to join the table, checked by its maker (the plug-in registrar or the program
// class declaration). Superclass and members are already resolved.
struct ClassDraft {
    std::string name;
    ClassKind kind = ClassKind::Plugin;
    const ClassInfo* superclass = nullptr;
    PluginClassDefinition* definition = nullptr; // plug-in classes: dataOffset and slots go here
    int32_t dataSize = 0;
    std::vector<MethodEntry> methods;
    std::vector<PropertyEntry> properties;
    std::vector<std::string> eventDeclarations;
    std::map<int32_t, void*> eventImplementations; // program classes
    ClassFactory factory = nullptr;
};

// The process's class table, in the order of the system: the framework classes (built when the
// table is first used), then the plug-in classes in registration order, then the program's.
// Changed only on the main thread during start-up; lookups are read-only afterwards.
class ClassTable {
public:
    static ClassTable& instance();

    const ClassInfo* find(std::string_view name) const;
    // Throws NilObjectException naming the class when there is none of that name.
    const ClassInfo& require(std::string_view name) const;
    std::vector<const ClassInfo*> classes() const;

    // Installs the factory of a framework class (areas above the runtime do this at start-up).
    RuntimeError setFactory(std::string_view name, ClassFactory factory);

    // Adds a checked class: assigns its instance data offset (16-byte aligned after its
    // superclass's) and its event slots, and writes both into a plug-in record.
    Result<const ClassInfo*> add(ClassDraft draft);
    // Adds methods to an existing class (a class extension).
    RuntimeError extend(const ClassInfo& cls, std::vector<MethodEntry> methods);
    RuntimeError addGlobalMethod(MethodEntry method);
    const MethodEntry* findGlobalMethod(std::string_view declaration) const;

    // Searches the class and its superclasses; `owner` (optional) gets the declaring class.
    const MethodEntry* findMethodInChain(const ClassInfo& cls, std::string_view declaration) const;
    const PropertyEntry* findPropertyInChain(const ClassInfo& cls, std::string_view name,
                                             const ClassInfo** owner = nullptr) const;
    const EventEntry* findEventInChain(const ClassInfo& cls, std::string_view declaration) const;

    // What a binding key names, exactly by text: "Class.decl", "Class.decl.Set",
    // "Class.Prop.Get", "Class.Prop.Set", "Class.__init", "Class.__exit", or a global method's
    // declaration. Null when nothing of that text was registered.
    void* resolveBinding(std::string_view key) const;

private:
    ClassTable();
    ClassInfo* mutableClass(std::string_view name);
    void* resolveClassMember(const ClassInfo& cls, std::string_view member) const;

    std::vector<std::unique_ptr<ClassInfo>> m_classes;
    // Looked up by string_view without making a string (a class is found on every creation).
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, ClassInfo*, NameHash, std::equal_to<>> m_byName;
    std::vector<MethodEntry> m_globalMethods;
    int32_t m_nextEventSlot = 1;
};

} // namespace fw
