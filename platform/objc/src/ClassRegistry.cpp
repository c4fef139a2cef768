/*
 * Holds every class pair made by the runtime and answers lookups for them. allocateClassPair
 * builds a class and its metaclass in one heap block, which m_pairs keeps for the life of the
 * process; registerClass then makes the class findable by name. Method tables change under m_lock,
 * and each change flushes the caches of the changed class and of every class and metaclass that
 * inherits from it. lookUpAndCache therefore walks the superclass chain and caches its answer
 * without keeping a stale entry.
 */
#include "ClassRegistry.h"

#include "Diagnostics.h"
#include "RootClass.h"
#include "SelectorTable.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace objc
{

namespace
{

// Every class's own part starts at an address fit for any type.
constexpr size_t kInstanceAlignment = 16;

// Walks the superclass chain, starting with cls itself.
bool inheritsFrom(Class cls, Class ancestor)
{
    for (; cls; cls = cls->superclass) {
        if (cls == ancestor)
            return true;
    }
    return false;
}

// A SEL handed in may be a plain name rather than an interned selector (old method lists were
// built that way); interning it again gives the one SEL for that name either way.
SEL canonical(SEL sel)
{
    return SelectorTable::instance().intern(SelectorTable::name(sel));
}

} // namespace

// The class, its metaclass, their method tables and the name storage live together, so their
// addresses stay fixed while the pair is owned.
struct ClassRegistry::ClassPair {
    objc_class cls;
    objc_class meta;
    ClassMethods methods;
    ClassMethods metaMethods;
    std::unique_ptr<char[]> name;
};

ClassRegistry& ClassRegistry::instance()
{
    // Never destroyed: classes stay valid while other libraries shut down.
    static auto* registry = new ClassRegistry;
    return *registry;
}

ClassRegistry::ClassRegistry()
{
    // The root class is installed while the registry is built, that is, on the first call to
    // instance().
    installRootClass(*this);
}

Class ClassRegistry::allocateClassPair(Class superclass, const char* name, size_t ownBytes)
{
    const char* const caller = "objc_allocateClassPair";
    if (!name) {
        reportError(caller, "no class name");
        return nullptr;
    }
    std::unique_lock writing(m_lock);
    // A Nil superclass is allowed and makes a root class.
    if (superclass && (!isKnown(superclass) || superclass->isMeta)) {
        reportError(caller, "the superclass is not a class of this runtime");
        return nullptr;
    }
    // m_byName holds allocated classes too, so a name is refused even before that class is
    // registered.
    if (m_byName.count(name)) {
        reportError(caller, "the class name is taken");
        return nullptr;
    }
    const size_t base = superclass ? superclass->instanceSize : kHeaderBytes;
    // Ensures that base + ownBytes + 15 below cannot overflow.
    if (ownBytes > SIZE_MAX - base - kInstanceAlignment) {
        reportError(caller, "instance size too large");
        return nullptr;
    }
    // Rounds up to a multiple of 16: a base of 24 with 10 own bytes gives 48.
    const size_t size = (base + ownBytes + kInstanceAlignment - 1) & ~(kInstanceAlignment - 1);
    return addPair(makePair(superclass, name, size));
}

std::unique_ptr<ClassRegistry::ClassPair> ClassRegistry::makePair(Class superclass,
                                                                  const char* name, size_t size)
{
    auto pair = std::make_unique<ClassPair>();
    const size_t nameLength = std::strlen(name);
    // make_unique<char[]> zero-fills the buffer, so the copied name is terminated.
    pair->name = std::make_unique<char[]>(nameLength + 1);
    std::memcpy(pair->name.get(), name, nameLength);

    Class cls = &pair->cls;
    Class meta = &pair->meta;
    cls->isa = meta;
    cls->superclass = superclass;
    cls->name = meta->name = pair->name.get();
    cls->instanceSize = size;
    cls->methods = &pair->methods;
    // A root class's metaclass is its own class and inherits from the root class, so class
    // objects answer the root's instance methods.
    meta->isa = superclass ? superclass->isa->isa : meta;
    meta->superclass = superclass ? superclass->isa : cls;
    // A metaclass's instances are class objects, so its instance size is that of objc_class.
    meta->instanceSize = sizeof(objc_class);
    meta->isMeta = true;
    meta->methods = &pair->metaMethods;
    return pair;
}

Class ClassRegistry::addPair(std::unique_ptr<ClassPair> pair)
{
    Class cls = &pair->cls;
    Class meta = &pair->meta;
    // The pair is owned before the sets change; if an insert throws, every change is undone and
    // the exception passes on.
    m_pairs.push_back(std::move(pair));
    try {
        m_known.insert(cls);
        m_known.insert(meta);
        m_byName.emplace(cls->name, cls);
    } catch (...) {
        m_known.erase(cls);
        m_known.erase(meta);
        m_pairs.pop_back();
        throw;
    }
    return cls;
}

bool ClassRegistry::registerClass(Class cls, const char* caller)
{
    std::unique_lock writing(m_lock);
    if (!isKnown(cls) || cls->isMeta) {
        reportError(caller, "not a class made by objc_allocateClassPair");
        return false;
    }
    if (cls->isRegistered) {
        reportError(caller, "the class is registered already");
        return false;
    }
    // Both the class and its metaclass are marked, and they are unmarked again if the insert
    // throws.
    cls->isRegistered = true;
    cls->isa->isRegistered = true;
    try {
        m_registered.insert(cls->name, cls);
    } catch (...) {
        cls->isRegistered = cls->isa->isRegistered = false;
        throw;
    }
    return true;
}

Class ClassRegistry::find(const char* name, bool meta)
{
    if (!name)
        return nullptr;
    // Only registered classes are found here; allocated but unregistered ones are not.
    const auto cls = static_cast<Class>(m_registered.find(name));
    return cls && meta ? cls->isa : cls;
}

bool ClassRegistry::addMethod(Class cls, SEL sel, IMP imp)
{
    if (!sel || !imp) {
        reportError("class_addMethod", "no selector or no implementation");
        return false;
    }
    // The selector is interned before m_lock is taken.
    sel = canonical(sel);
    std::unique_lock writing(m_lock);
    if (!isKnown(cls)) {
        reportError("class_addMethod", "not a class of this runtime");
        return false;
    }
    // emplace keeps an existing entry of this class and reports false. A superclass's method of
    // the same selector is still overridden, since only this class's own table is checked.
    if (!cls->methods->table.emplace(sel, imp).second)
        return false;
    flushCachesBelow(cls);
    return true;
}

bool ClassRegistry::addMethods(Class cls, objc_method_list* list)
{
    const char* const caller = "class_addMethods";
    if (!list || list->method_count < 0) {
        reportError(caller, "no method list");
        return false;
    }
    std::vector<std::pair<SEL, IMP>> entries;
    entries.reserve(static_cast<size_t>(list->method_count));
    for (int32_t i = 0; i < list->method_count; ++i) {
        const objc_method& method = list->method_list[i];
        // All entries are checked before any is added, so a bad entry adds nothing.
        if (!method.method_name || !method.method_imp) {
            reportError(caller, "a method without selector or implementation");
            return false;
        }
        entries.emplace_back(canonical(method.method_name), method.method_imp);
    }
    std::unique_lock writing(m_lock);
    if (!isKnown(cls)) {
        reportError(caller, "not a class of this runtime");
        return false;
    }
    ClassMethods& methods = *cls->methods;
    methods.lists.push_back(list);
    methods.table.reserve(methods.table.size() + entries.size());
    // insert_or_assign lets a later list, or a later entry in the same list, replace an earlier
    // one.
    for (const auto& [sel, imp] : entries)
        methods.table.insert_or_assign(sel, imp);
    flushCachesBelow(cls);
    return true;
}

IMP ClassRegistry::lookUpAndCache(Class cls, SEL sel, IMP whenMissing)
{
    // The lock is exclusive because the cache is written.
    std::unique_lock writing(m_lock);
    IMP imp = methodInChain(cls, sel);
    if (!imp)
        imp = whenMissing;
    try {
        cls->cache.insert(sel, imp);
    } catch (const std::bad_alloc&) {
        // The send still goes through; only the next one is slower.
    }
    return imp;
}

void ClassRegistry::flushCachesBelow(Class changed)
{
    for (const auto& pair : m_pairs) {
        // Metaclasses are checked too: a root class's metaclass inherits from the root class, so
        // an instance method added there also reaches class objects.
        for (Class cls : {&pair->cls, &pair->meta}) {
            if (inheritsFrom(cls, changed))
                cls->cache.flush();
        }
    }
}

IMP ClassRegistry::methodInChain(Class cls, SEL sel)
{
    // Stops at the first class in the chain that has the selector, so a subclass's method wins
    // over its superclass's.
    for (; cls; cls = cls->superclass) {
        const auto& table = cls->methods->table;
        if (const auto it = table.find(sel); it != table.end())
            return it->second;
    }
    return nullptr;
}

} // namespace objc
