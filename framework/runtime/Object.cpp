/*
 * Implements the C++ side of a framework object as a thin wrapper over an ObjectStore block
 * reached by a handle. A constructor either creates a new store object of a class or attaches to
 * an existing live one. In both cases the header's cppObject field links the store object back to
 * this wrapper, and a second wrapper is refused. Class, reference-count and instance-data queries
 * all read the header through the handle. The wrappers' own memory comes from BlockCache by size.
 */
#include "Object.h"

#include "BlockCache.h"
#include "ClassInfo.h"
#include "Exceptions.h"
#include "ObjectStore_p.h"
#include "Runtime.h"

#include <new>

namespace fw {

void* Object::operator new(std::size_t size)
{
    // A null block becomes std::bad_alloc, because this operator new must throw rather than return
    // null.
    if (void* block = BlockCache::allocate(size))
        return block;
    throw std::bad_alloc();
}

void Object::operator delete(void* block, std::size_t size) noexcept
{
    // The sized form hands BlockCache the same size that allocate was given.
    BlockCache::release(block, size);
}

Object::Object(const ClassInfo& cls)
{
    m_handle = ObjectStore::create(cls, 0);
    // A null handle from the store is reported as lack of memory.
    if (!m_handle)
        throw RuntimeException("OutOfMemoryException", "No memory for an object of class " + cls.name());
    ObjectStore::header(m_handle)->cppObject = this;
}

Object::Object(FrameworkObject existing)
{
    ObjectHeader* h = ObjectStore::liveHeader(existing);
    if (!h)
        throw NilObjectException("The object to wrap no longer exists.");
    // At most one C++ object may be linked, so a second wrap is refused rather than overwriting
    // the link.
    if (h->cppObject)
        throw RuntimeException("RuntimeException", "The object of class " + h->cls->name() +
                                                       " already has a C++ part.");
    h->cppObject = this;
    m_handle = existing;
}

Object::~Object()
{
    // The runtime clears the link before it runs this destructor; a link still set means the
    // object is going away outside the runtime (a constructor of a subclass threw).
    ObjectHeader* h = ObjectStore::header(m_handle);
    if (h && h->cppObject == this)
        ObjectStore::destroyWithoutCppPart(m_handle);
}

const ClassInfo& Object::classInfo() const
{
    return *ObjectStore::ownHeader(m_handle)->cls;
}

bool Object::isA(const ClassInfo& cls) const
{
    return classInfo().inheritsFrom(cls);
}

void Object::retain() const
{
    ObjectStore::retainOwn(m_handle);
}

void Object::release() const
{
    ObjectStore::releaseOwn(m_handle);
}

int32_t Object::referenceCount() const
{
    ObjectHeader* h = ObjectStore::ownHeader(m_handle);
    // With no header for the handle, the count reads as 0.
    return h ? h->refCount : 0;
}

void* Object::instanceData(const ClassInfo& cls) const
{
    // Instance data exists only for plug-in classes that this object inherits from. Asking for a
    // built-in class, or a plug-in class outside the chain, throws.
    if (cls.kind() != ClassKind::Plugin || !isA(cls))
        throw NilObjectException("An object of class " + classInfo().name() +
                                 " has no instance data of class " + cls.name() + ".");
    // The address is the object's instance base plus the class's dataOffset.
    return ObjectStore::instanceBase(m_handle) + cls.dataOffset();
}

Object* Object::fromHandle(FrameworkObject handle)
{
    ObjectHeader* h = ObjectStore::liveHeader(handle);
    // An unknown or dead handle, or a live object with no C++ part, gives null.
    return h ? h->cppObject : nullptr;
}

bool Object::isAlive(FrameworkObject handle)
{
    return ObjectStore::isAlive(handle);
}

} // namespace fw
