#pragma once

#include "MethodCache.h"
#include "MethodCacheLayout.h"

#include <objc/runtime.h>

#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace objc
{

constexpr size_t kHeaderBytes = kObjcObjectHeaderWords * sizeof(void*);

// The second header word of every object.
inline uintptr_t& retainWord(id obj)
{
    return reinterpret_cast<uintptr_t*>(obj)[1];
}

// What a class knows about its own methods; guarded by the ClassRegistry's lock.
struct ClassMethods {
    std::unordered_map<SEL, IMP> table;
    std::vector<objc_method_list*> lists; // handed over by class_addMethods, kept for good
};

} // namespace objc

// A class object. It starts like every object (class pointer, retain-count word) so that it can
// receive messages; the runtime never counts it. Classes live until the process ends.
struct objc_class {
    Class isa = nullptr; // the metaclass; a metaclass points at its root's metaclass
    uintptr_t retainWord = OBJC_CONSTANT_RETAIN_COUNT;
    Class superclass = nullptr;
    const char* name = nullptr;
    size_t instanceSize = 0;
    bool isMeta = false;
    bool isRegistered = false; // written under the registry's lock
    objc::MethodCache cache;
    objc::ClassMethods* methods = nullptr;
};

static_assert(std::is_standard_layout_v<objc_class>);
static_assert(offsetof(objc_class, isa) == offsetof(objc_object, isa));
static_assert(offsetof(objc_class, retainWord) == sizeof(void*));
static_assert(offsetof(objc_class, cache) == OBJC_CLASS_CACHE_OFFSET);
static_assert(sizeof(objc::MethodCache) == sizeof(void*)); // the table pointer only
