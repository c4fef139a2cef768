#include "ObjectStore_p.h"

#include "ClassInfo.h"
#include "Runtime.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace fw {

static_assert(sizeof(ObjectHeader) <= ObjectStore::kInstanceDataStart);
static_assert(ObjectStore::kInstanceDataStart % 16 == 0);

namespace {

struct LiveSet {
    std::mutex mutex;
    std::unordered_set<const void*> blocks;
};

LiveSet& liveSet()
{
    static LiveSet set;
    return set;
}

bool isRegistered(const void* block)
{
    auto& set = liveSet();
    std::lock_guard lock(set.mutex);
    return set.blocks.count(block) != 0;
}

// The plug-in classes of the chain, root first.
std::vector<const ClassInfo*> pluginChain(const ClassInfo& cls)
{
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = &cls; c; c = c->superclass()) {
        if (c->kind() == ClassKind::Plugin)
            chain.insert(chain.begin(), c);
    }
    return chain;
}

} // namespace

FrameworkObject ObjectStore::create(const ClassInfo& cls, int32_t initialCount)
{
    const std::size_t rounded = (static_cast<std::size_t>(cls.instanceSize()) + 15) & ~std::size_t(15);
    const std::size_t size = rounded < kInstanceDataStart ? kInstanceDataStart : rounded;
    void* block = std::aligned_alloc(16, size);
    if (!block)
        return nullptr;
    std::memset(block, 0, size);
    auto* header = static_cast<ObjectHeader*>(block);
    // A constructor that takes and gives up a reference must not destroy the object it builds.
    header->refCount = 1;
    header->liveMark = kLiveMark;
    header->cls = &cls;
    header->state = Alive;
    {
        auto& set = liveSet();
        std::lock_guard lock(set.mutex);
        set.blocks.insert(block);
    }
    auto handle = static_cast<FrameworkObject>(block);
    for (const ClassInfo* c : pluginChain(cls)) {
        if (c->definition() && c->definition()->constructor)
            c->definition()->constructor(handle);
    }
    header->refCount += initialCount - 1;
    return handle;
}

ObjectHeader* ObjectStore::header(FrameworkObject handle)
{
    if (!handle || !isRegistered(handle))
        return nullptr;
    auto* h = reinterpret_cast<ObjectHeader*>(handle);
    return h->liveMark == kLiveMark ? h : nullptr;
}

ObjectHeader* ObjectStore::liveHeader(FrameworkObject handle)
{
    ObjectHeader* h = header(handle);
    return h && h->state == Alive ? h : nullptr;
}

bool ObjectStore::isAlive(FrameworkObject handle)
{
    return liveHeader(handle) != nullptr;
}

bool ObjectStore::retain(FrameworkObject handle)
{
    ObjectHeader* h = liveHeader(handle);
    if (!h)
        return false;
    ++h->refCount;
    return true;
}

bool ObjectStore::release(FrameworkObject handle)
{
    ObjectHeader* h = liveHeader(handle);
    if (!h)
        return false;
    if (h->refCount <= 0) {
        Runtime::warn("an object with no reference left was given up again");
        return false;
    }
    if (--h->refCount == 0)
        destroy(handle);
    return true;
}

unsigned char* ObjectStore::instanceBase(FrameworkObject handle)
{
    return reinterpret_cast<unsigned char*>(handle);
}

void ObjectStore::destroy(FrameworkObject handle)
{
    auto* h = reinterpret_cast<ObjectHeader*>(handle);
    h->state = Dying;
    if (Object* cpp = h->cppObject) {
        h->cppObject = nullptr;
        Runtime::destroyCppPart(cpp);
    }
    runPluginDestructors(handle, *h->cls);
    freeBlock(handle);
}

void ObjectStore::destroyWithoutCppPart(FrameworkObject handle)
{
    ObjectHeader* h = header(handle);
    if (!h || h->state == Dying)
        return;
    h->state = Dying;
    h->cppObject = nullptr;
    runPluginDestructors(handle, *h->cls);
    freeBlock(handle);
}

void ObjectStore::runPluginDestructors(FrameworkObject handle, const ClassInfo& cls)
{
    for (const ClassInfo* c = &cls; c; c = c->superclass()) {
        if (c->kind() == ClassKind::Plugin && c->definition() && c->definition()->destructor)
            c->definition()->destructor(handle);
    }
}

void ObjectStore::freeBlock(FrameworkObject handle)
{
    {
        auto& set = liveSet();
        std::lock_guard lock(set.mutex);
        set.blocks.erase(handle);
    }
    reinterpret_cast<ObjectHeader*>(handle)->liveMark = 0;
    std::free(handle);
}

std::size_t ObjectStore::liveCount()
{
    auto& set = liveSet();
    std::lock_guard lock(set.mutex);
    return set.blocks.size();
}

} // namespace fw
