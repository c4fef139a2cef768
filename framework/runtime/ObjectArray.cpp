/*
 * Stores handles for the framework's ObjectArray class, each element holding one reference taken
 * through ObjectStore, or null. Every indexed access goes through checkIndex.
 */
#include "ObjectArray.h"

#include "ClassTable.h"
#include "Exceptions.h"
#include "ObjectStore_p.h"

namespace fw {

ObjectArray::ObjectArray(const ClassInfo& cls) : Object(cls) {}

ObjectArray::~ObjectArray()
{
    clear();
}

// A negative count is refused before any object is made, and every element of the new array starts
// null.
Ref<ObjectArray> ObjectArray::create(int32_t count)
{
    if (count < 0)
        throw OutOfBoundsException("An array cannot have " + std::to_string(count) + " elements.");
    auto array = Ref<ObjectArray>(new ObjectArray(ClassTable::instance().require("ObjectArray")));
    array->m_elements.resize(static_cast<std::size_t>(count), nullptr);
    return array;
}

Object* ObjectArray::createForClass(const ClassInfo& cls)
{
    return new ObjectArray(cls);
}

// The limit is count() for reading, replacing and removing, and count() + 1 for insert, so index
// == count() appends.
void ObjectArray::checkIndex(int32_t index, int32_t limit) const
{
    if (index < 0 || index >= limit)
        throw OutOfBoundsException("Index " + std::to_string(index) + " is outside an array of " +
                                   std::to_string(count()) + " elements.");
}

FrameworkObject ObjectArray::handleAt(int32_t index) const
{
    checkIndex(index, count());
    return m_elements[static_cast<std::size_t>(index)];
}

OwnedHandle ObjectArray::at(int32_t index) const
{
    return OwnedHandle::retain(handleAt(index));
}

void ObjectArray::set(int32_t index, FrameworkObject object)
{
    checkIndex(index, count());
    // The new reference is taken before the old one is given up, so setting an element to the
    // object it already holds cannot destroy it. A dead handle takes no reference and is stored as
    // null.
    ObjectStore::retain(object);
    FrameworkObject old = m_elements[static_cast<std::size_t>(index)];
    m_elements[static_cast<std::size_t>(index)] = Object::isAlive(object) ? object : nullptr;
    ObjectStore::release(old);
}

void ObjectArray::append(FrameworkObject object)
{
    insert(count(), object);
}

void ObjectArray::insert(int32_t index, FrameworkObject object)
{
    checkIndex(index, count() + 1);
    const bool alive = ObjectStore::retain(object);
    m_elements.insert(m_elements.begin() + index, alive ? object : nullptr);
}

void ObjectArray::remove(int32_t index)
{
    checkIndex(index, count());
    FrameworkObject old = m_elements[static_cast<std::size_t>(index)];
    m_elements.erase(m_elements.begin() + index);
    ObjectStore::release(old);
}

void ObjectArray::clear()
{
    // Releasing may destroy objects whose destructors look at this array: empty it first.
    auto elements = std::move(m_elements);
    // A moved-from vector is valid but not guaranteed empty; clearing it makes the array empty
    // before any release runs.
    m_elements.clear();
    for (FrameworkObject element : elements)
        ObjectStore::release(element);
}

} // namespace fw
