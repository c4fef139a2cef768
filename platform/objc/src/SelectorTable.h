#pragma once

#include <objc/runtime.h>

#include <memory>
#include <shared_mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace objc
{

// The interned selectors. A SEL is the address of its name's only copy, so two SELs are the
// same selector exactly when they are equal, and sel_getName is a cast.
class SelectorTable
{
public:
    static SelectorTable& instance();

    SEL intern(std::string_view name); // may throw std::bad_alloc
    static const char* name(SEL sel) { return reinterpret_cast<const char*>(sel); }

private:
    SelectorTable() = default;

    std::shared_mutex m_lock;
    std::unordered_set<std::string_view> m_names; // views of m_storage
    std::vector<std::unique_ptr<char[]>> m_storage;
};

} // namespace objc
