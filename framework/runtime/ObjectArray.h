#pragma once

#include "Exceptions.h"
#include "Object.h"
#include "OwnedHandle.h"

#include <cstdint>
#include <vector>

namespace fw {

// The framework's array of objects (class "ObjectArray"), as plug-ins read it through
// RuntimeUBound and RuntimeDirectReadObjectArray. Each element holds one reference to its
// object or is empty (nil). Indexes start at 0; an index past the end raises
// OutOfBoundsException.
class ObjectArray : public Object {
public:
    static Ref<ObjectArray> create(int32_t count = 0);

    int32_t count() const { return static_cast<int32_t>(m_elements.size()); }
    int32_t ubound() const { return count() - 1; } // -1 when empty
    // The element with a new reference for the caller; an empty handle for a nil element.
    OwnedHandle at(int32_t index) const;
    FrameworkObject handleAt(int32_t index) const; // borrowed
    void set(int32_t index, FrameworkObject object);
    void append(FrameworkObject object);
    void insert(int32_t index, FrameworkObject object);
    void remove(int32_t index);
    void clear();

    static Object* createForClass(const ClassInfo& cls);

protected:
    explicit ObjectArray(const ClassInfo& cls);
    ~ObjectArray() override;

private:
    void checkIndex(int32_t index, int32_t limit) const;
    std::vector<FrameworkObject> m_elements; // each retained, or null
};

} // namespace fw
