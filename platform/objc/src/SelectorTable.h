#pragma once

#include "NameIndex.h"

#include <objc/runtime.h>

#include <memory>
#include <mutex>
#include <vector>

namespace objc
{

// The interned selectors. A SEL is the address of its name's only copy, so two SELs are the
// same selector exactly when they are equal, and sel_getName is a cast. Finding a selector
// that exists takes no lock; only new names are added under one.
class SelectorTable
{
public:
    static SelectorTable& instance();

    SEL intern(const char* name); // may throw std::bad_alloc
    static const char* name(SEL sel) { return reinterpret_cast<const char*>(sel); }

private:
    SelectorTable() = default;

    std::mutex m_writing;
    NameIndex m_names; // each name's copy, by name
    std::vector<std::unique_ptr<char[]>> m_storage;
};

} // namespace objc
