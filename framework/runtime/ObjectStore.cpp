/*
 * Allocates, counts and frees the memory blocks behind framework objects, each starting with an
 * ObjectHeader. A live set records the allocated blocks, so a handle is checked before its header
 * is read. Retain and release refuse dead and dying objects, and the release that brings a count
 * to 0 runs destroy. Destruction marks the header Dying, destroys the C++ part, runs the plug-in
 * destructors leaf first and gives the block back to BlockCache.
 */
#include "ObjectStore_p.h"

#include "BlockCache.h"
#include "ClassInfo.h"
#include "LiveBlockSet.h"
#include "MainThread.h"
#include "Runtime.h"

#include <cstring>
#include <new>

namespace fw {

static_assert(sizeof(ObjectHeader) <= ObjectStore::kInstanceDataStart);
static_assert(ObjectStore::kInstanceDataStart % 16 == 0);

namespace {

// Never destroyed: objects that static destructors give up are still checked against it.
LiveBlockSet& liveSet()
{
    static LiveBlockSet& set = *new LiveBlockSet;
    return set;
}

// The plug-in constructors of the chain, root first.
void runPluginConstructors(FrameworkObject handle, const ClassInfo& cls)
{
    for (const ClassInfo* c : cls.pluginChain()) {
        if (c->definition()->constructor)
            c->definition()->constructor(handle);
    }
}

void requireMainThread(ObjectStore::Caller caller)
{
    MainThread::require("fw::ObjectStore (framework objects)", caller);
}

std::size_t blockSize(const ClassInfo& cls)
{
    // Rounds the instance size up to a multiple of 16, never below kInstanceDataStart: 40 gives
    // 48, and 20 gives 32.
    const std::size_t rounded = (static_cast<std::size_t>(cls.instanceSize()) + 15) & ~std::size_t(15);
    return rounded < ObjectStore::kInstanceDataStart ? ObjectStore::kInstanceDataStart : rounded;
}

} // namespace

FrameworkObject ObjectStore::create(const ClassInfo& cls, int32_t initialCount, Caller caller)
{
    requireMainThread(caller);
    const std::size_t size = blockSize(cls);
    void* block = BlockCache::allocate(size);
    if (!block)
        return nullptr;
    std::memset(block, 0, size);
    auto* header = static_cast<ObjectHeader*>(block);
    // A constructor that takes and gives up a reference must not destroy the object it builds.
    header->refCount = 1;
    header->liveMark = kLiveMark;
    header->cls = &cls;
    header->state = Alive;
    header->blockSize = static_cast<uint32_t>(size);
    liveSet().insert(block);
    auto handle = static_cast<FrameworkObject>(block);
    runPluginConstructors(handle, cls);
    // The count was held at 1 while the constructors ran, and adding initialCount - 1 leaves
    // exactly initialCount. With 0 the count ends at 0 and nothing is destroyed here, because only
    // releaseAt destroys.
    header->refCount += initialCount - 1;
    return handle;
}

ObjectHeader* ObjectStore::header(FrameworkObject handle, Caller caller)
{
    requireMainThread(caller);
    // The live set is asked before anything is read, so an address that is not an allocated block
    // is never dereferenced. The mark is a second test.
    if (!liveSet().contains(handle))
        return nullptr;
    auto* h = reinterpret_cast<ObjectHeader*>(handle);
    return h->liveMark == kLiveMark ? h : nullptr;
}

ObjectHeader* ObjectStore::liveHeader(FrameworkObject handle, Caller caller)
{
    return aliveOnly(header(handle, caller));
}

bool ObjectStore::isAlive(FrameworkObject handle, Caller caller)
{
    return liveHeader(handle, caller) != nullptr;
}

ObjectHeader* ObjectStore::ownHeader(FrameworkObject handle, Caller caller)
{
    requireMainThread(caller);
    // This skips the live set, so it may only be given the handle of a C++ part that still exists.
    auto* h = reinterpret_cast<ObjectHeader*>(handle);
    return h && h->liveMark == kLiveMark ? h : nullptr;
}

bool ObjectStore::retain(FrameworkObject handle, Caller caller)
{
    return retainAt(liveHeader(handle, caller));
}

bool ObjectStore::release(FrameworkObject handle, Caller caller)
{
    return releaseAt(liveHeader(handle, caller));
}

bool ObjectStore::retainOwn(FrameworkObject handle, Caller caller)
{
    return retainAt(aliveOnly(ownHeader(handle, caller)));
}

bool ObjectStore::releaseOwn(FrameworkObject handle, Caller caller)
{
    return releaseAt(aliveOnly(ownHeader(handle, caller)));
}

ObjectHeader* ObjectStore::aliveOnly(ObjectHeader* h)
{
    return h && h->state == Alive ? h : nullptr;
}

bool ObjectStore::retainAt(ObjectHeader* h)
{
    if (!h)
        return false;
    ++h->refCount;
    return true;
}

bool ObjectStore::releaseAt(ObjectHeader* h)
{
    if (!h)
        return false;
    // A count already at 0, such as a block created with initialCount 0 that nobody retained,
    // draws a warning and is left alone instead of going negative.
    if (h->refCount <= 0) {
        Runtime::warn("an object with no reference left was given up again");
        return false;
    }
    if (--h->refCount == 0)
        destroy(reinterpret_cast<FrameworkObject>(h));
    return true;
}

unsigned char* ObjectStore::instanceBase(FrameworkObject handle)
{
    return reinterpret_cast<unsigned char*>(handle);
}

void ObjectStore::destroy(FrameworkObject handle)
{
    auto* h = reinterpret_cast<ObjectHeader*>(handle);
    // Marking the block Dying first makes liveHeader refuse it, so retains and releases made by
    // the destructors below neither revive the object nor destroy it twice.
    h->state = Dying;
    if (Object* cpp = h->cppObject) {
        h->cppObject = nullptr;
        Runtime::destroyCppPart(cpp);
    }
    runPluginDestructors(handle, *h->cls);
    freeBlock(handle);
}

void ObjectStore::destroyWithoutCppPart(FrameworkObject handle, Caller caller)
{
    ObjectHeader* h = header(handle, caller);
    // A Dying block is already being torn down by destroy, so this returns without freeing it a
    // second time.
    if (!h || h->state == Dying)
        return;
    h->state = Dying;
    h->cppObject = nullptr;
    runPluginDestructors(handle, *h->cls);
    freeBlock(handle);
}

void ObjectStore::runPluginDestructors(FrameworkObject handle, const ClassInfo& cls)
{
    const auto& chain = cls.pluginChain();
    // Walking the chain backwards runs the most derived class's destructor first and the root's
    // last, the reverse of the constructors.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->definition()->destructor)
            (*it)->definition()->destructor(handle);
    }
}

void ObjectStore::freeBlock(FrameworkObject handle)
{
    liveSet().erase(handle);
    auto* h = reinterpret_cast<ObjectHeader*>(handle);
    h->liveMark = 0;
    BlockCache::release(handle, h->blockSize);
}

std::size_t ObjectStore::liveCount(Caller caller)
{
    requireMainThread(caller);
    return liveSet().size();
}

} // namespace fw
