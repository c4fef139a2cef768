#pragma once

#include "NameIndex.h"
#include "ObjcClass.h"

#include <memory>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace objc
{

// Every class and metaclass of the process, by name, with their methods. One reader-writer lock
// guards names, method tables and cache fills; sends that hit a class's cache and lookups of
// registered classes by name take no lock.
// Failures are returned as null or false with the reason written by reportError; allocation
// failure throws std::bad_alloc and leaves the registry as it was.
class ClassRegistry
{
public:
    static ClassRegistry& instance();

    Class allocateClassPair(Class superclass, const char* name, size_t ownBytes);
    bool registerClass(Class cls, const char* caller);
    Class find(const char* name, bool meta);

    bool addMethod(Class cls, SEL sel, IMP imp);
    bool addMethods(Class cls, objc_method_list* list);
    IMP lookUpAndCache(Class cls, SEL sel, IMP whenMissing); // never throws

private:
    struct ClassPair;

    ClassRegistry();
    static std::unique_ptr<ClassPair> makePair(Class superclass, const char* name, size_t size);
    Class addPair(std::unique_ptr<ClassPair> pair); // caller holds the write lock
    bool isKnown(Class cls) const { return cls && m_known.count(cls) != 0; }
    void flushCachesBelow(Class changed);
    static IMP methodInChain(Class cls, SEL sel);

    std::shared_mutex m_lock;
    std::vector<std::unique_ptr<ClassPair>> m_pairs;
    std::unordered_map<std::string_view, Class> m_byName; // allocated and registered classes
    NameIndex m_registered;                               // registered classes, written locked
    std::unordered_set<Class> m_known;                    // classes and metaclasses
};

} // namespace objc
