/*
 * Owns every class record and indexes it by name, assigning instance data offsets and process-wide
 * event slots as classes are added in order. Member lookups walk from a class up its superclasses,
 * and resolveBinding turns a binding key's text into a function pointer through those lookups.
 * Records are held by unique_ptr, so pointers handed out stay put as the vector grows.
 */
#include "ClassTable.h"

#include "Exceptions.h"
#include "FrameworkClasses.h"
#include "ObjectStore_p.h"

namespace fw {

namespace {

constexpr int32_t alignUp16(int32_t value)
{
    // Rounds up to a multiple of 16, e.g. 40 becomes 48 and 48 stays 48.
    return (value + 15) & ~15;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

ClassTable& ClassTable::instance()
{
    static ClassTable table;
    return table;
}

ClassTable::ClassTable()
{
    // Rows must list a superclass before its subclasses: find returns null for a later row, and
    // the class would then become a root without any error.
    for (const auto& row : frameworkClassRows()) {
        ClassDraft draft;
        draft.name = row.name;
        draft.kind = ClassKind::Framework;
        draft.superclass = row.superclass ? find(row.superclass) : nullptr;
        (void)add(std::move(draft));
    }
}

const ClassInfo* ClassTable::find(std::string_view name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

ClassInfo* ClassTable::mutableClass(std::string_view name)
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const ClassInfo& ClassTable::require(std::string_view name) const
{
    if (const ClassInfo* cls = find(name))
        return *cls;
    throw NilObjectException("There is no class named \"" + std::string(name) + "\".");
}

std::vector<const ClassInfo*> ClassTable::classes() const
{
    std::vector<const ClassInfo*> all;
    all.reserve(m_classes.size());
    for (const auto& c : m_classes)
        all.push_back(c.get());
    return all;
}

RuntimeError ClassTable::setFactory(std::string_view name, ClassFactory factory)
{
    ClassInfo* cls = mutableClass(name);
    if (!cls)
        return RuntimeError::make(RuntimeErrorCode::UnknownClass,
                                  "no class \"" + std::string(name) + "\" for a factory");
    cls->m_factory = factory;
    return {};
}

Result<const ClassInfo*> ClassTable::add(ClassDraft draft)
{
    if (find(draft.name))
        return RuntimeError::make(RuntimeErrorCode::DuplicateName,
                                  "the class \"" + draft.name + "\" exists already");
    auto cls = std::unique_ptr<ClassInfo>(new ClassInfo);
    // The superclass's whole instance size, or the object store's instance data start for a root.
    const int32_t inherited = draft.superclass ? draft.superclass->instanceSize()
                                               : static_cast<int32_t>(ObjectStore::kInstanceDataStart);
    cls->m_name = std::move(draft.name);
    cls->m_kind = draft.kind;
    cls->m_superclass = draft.superclass;
    cls->m_definition = draft.definition;
    // Copied root-first from the superclass, so the chain lists ancestors before this class.
    if (draft.superclass)
        cls->m_pluginChain = draft.superclass->m_pluginChain;
    if (draft.kind == ClassKind::Plugin && draft.definition)
        cls->m_pluginChain.push_back(cls.get());
    cls->m_dataSize = draft.dataSize;
    // Only plug-in classes get data: with an inherited size of 40 and dataSize 24, the offset is
    // 48 and the instance size 72; other kinds keep offset 0 and the inherited size.
    cls->m_dataOffset = draft.kind == ClassKind::Plugin ? alignUp16(inherited) : 0;
    cls->m_instanceSize = draft.kind == ClassKind::Plugin ? cls->m_dataOffset + draft.dataSize : inherited;
    cls->m_methods = std::move(draft.methods);
    cls->m_properties = std::move(draft.properties);
    cls->m_eventImplementations = std::move(draft.eventImplementations);
    cls->m_factory = draft.factory;
    for (std::size_t i = 0; i < draft.eventDeclarations.size(); ++i) {
        // Slots count up from 1 across the whole table and are never reused; the plug-in record's
        // events array must have at least as many entries as the declarations, in the same order.
        const int32_t slot = m_nextEventSlot++;
        cls->m_events.push_back({std::move(draft.eventDeclarations[i]), slot});
        if (draft.definition)
            draft.definition->events[i].eventSlot = slot;
    }
    if (draft.definition)
        draft.definition->dataOffset = cls->m_dataOffset;
    ClassInfo* raw = cls.get();
    m_byName.emplace(raw->m_name, raw);
    m_classes.push_back(std::move(cls));
    return static_cast<const ClassInfo*>(raw);
}

RuntimeError ClassTable::extend(const ClassInfo& cls, std::vector<MethodEntry> methods)
{
    // cls must belong to this table, since its name is looked up again to get a writable record.
    ClassInfo* target = mutableClass(cls.name());
    // All methods are checked before any is added, so a rejected extension leaves the class
    // unchanged; a clash with an inherited method counts too.
    for (const auto& m : methods) {
        if (findMethodInChain(cls, m.declaration))
            return RuntimeError::make(RuntimeErrorCode::DuplicateName,
                                      "the class \"" + cls.name() + "\" has a method \"" +
                                          m.declaration + "\" already");
    }
    for (auto& m : methods)
        target->m_methods.push_back(std::move(m));
    return {};
}

RuntimeError ClassTable::addGlobalMethod(MethodEntry method)
{
    if (findGlobalMethod(method.declaration))
        return RuntimeError::make(RuntimeErrorCode::DuplicateName,
                                  "the global method \"" + method.declaration + "\" exists already");
    m_globalMethods.push_back(std::move(method));
    return {};
}

const MethodEntry* ClassTable::findGlobalMethod(std::string_view declaration) const
{
    for (const auto& m : m_globalMethods) {
        if (m.declaration == declaration)
            return &m;
    }
    return nullptr;
}

namespace {

// The first class from `cls` up whose own lookup finds something.
template <class Lookup> auto findInChain(const ClassInfo& cls, Lookup lookup, const ClassInfo** owner = nullptr)
{
    for (const ClassInfo* c = &cls; c; c = c->superclass()) {
        if (auto* found = lookup(*c)) {
            if (owner)
                *owner = c;
            return found;
        }
    }
    // A null of the lookup's own pointer type; owner is left untouched when nothing is found.
    return decltype(lookup(cls))(nullptr);
}

} // namespace

const MethodEntry* ClassTable::findMethodInChain(const ClassInfo& cls, std::string_view declaration) const
{
    return findInChain(cls, [&](const ClassInfo& c) { return c.findMethod(declaration); });
}

const PropertyEntry* ClassTable::findPropertyInChain(const ClassInfo& cls, std::string_view name,
                                                     const ClassInfo** owner) const
{
    return findInChain(cls, [&](const ClassInfo& c) { return c.findProperty(name); }, owner);
}

const EventEntry* ClassTable::findEventInChain(const ClassInfo& cls, std::string_view declaration) const
{
    return findInChain(cls, [&](const ClassInfo& c) { return c.findEvent(declaration); });
}

void* ClassTable::resolveBinding(std::string_view key) const
{
    // Splits at the first dot, so a class name holds no dot while the member may:
    // "Window.Title.Get" gives class "Window" and member "Title.Get".
    const auto point = key.find('.');
    if (point == std::string_view::npos) {
        const MethodEntry* m = findGlobalMethod(key);
        return m ? m->function : nullptr;
    }
    const ClassInfo* cls = find(key.substr(0, point));
    return cls ? resolveClassMember(*cls, key.substr(point + 1)) : nullptr;
}

void* ClassTable::resolveClassMember(const ClassInfo& cls, std::string_view member) const
{
    const PluginClassDefinition* def = cls.definition();
    // __init and __exit name the constructor and destructor in this class's own plug-in record,
    // not inherited ones.
    if (member == "__init")
        return def ? reinterpret_cast<void*>(def->constructor) : nullptr;
    if (member == "__exit")
        return def ? reinterpret_cast<void*>(def->destructor) : nullptr;
    // A method whose full text matches wins before any accessor suffix is considered.
    if (const MethodEntry* m = findMethodInChain(cls, member))
        return m->function;
    const bool get = endsWith(member, ".Get");
    if (!get && !endsWith(member, ".Set"))
        return nullptr;
    // Drops the 4-character suffix: "Title.Set" leaves "Title".
    const std::string_view base = member.substr(0, member.size() - 4);
    // A property found here answers even with a null accessor (a field-backed or read-only one),
    // without falling back to a method.
    if (const PropertyEntry* p = findPropertyInChain(cls, base))
        return get ? p->getter : p->setter;
    if (get)
        return nullptr;
    // Only the .Set form falls back to a method's setter, the assigning form of a computed
    // property.
    const MethodEntry* m = findMethodInChain(cls, base);
    return m ? m->setter : nullptr;
}

} // namespace fw
