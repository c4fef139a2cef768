#pragma once

#include "CocoaTypes.h"

namespace cocoa {

// One reference to an object, taken on construction and on each copy and given up on
// destruction: what a callback keeps its object alive with, without a shared count of its own
// (no second allocation beside the callback's).
class RetainedObject {
public:
    explicit RetainedObject(id object) : m_object(objc_retain(object)) {}
    RetainedObject(const RetainedObject& other) : m_object(objc_retain(other.m_object)) {}
    RetainedObject& operator=(const RetainedObject&) = delete;
    ~RetainedObject() { objc_release(m_object); }

    id get() const { return m_object; }

private:
    id m_object;
};

} // namespace cocoa
