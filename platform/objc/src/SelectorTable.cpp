#include "SelectorTable.h"

#include <cstring>
#include <mutex>

namespace objc
{

SelectorTable& SelectorTable::instance()
{
    // Never destroyed: selectors stay valid while other libraries shut down.
    static auto* table = new SelectorTable;
    return *table;
}

SEL SelectorTable::intern(std::string_view name)
{
    {
        std::shared_lock reading(m_lock);
        if (const auto it = m_names.find(name); it != m_names.end())
            return reinterpret_cast<SEL>(it->data());
    }
    std::unique_lock writing(m_lock);
    if (const auto it = m_names.find(name); it != m_names.end())
        return reinterpret_cast<SEL>(it->data());
    m_storage.push_back(std::make_unique<char[]>(name.size() + 1));
    char* copy = m_storage.back().get();
    std::memcpy(copy, name.data(), name.size());
    try {
        m_names.emplace(copy, name.size());
    } catch (...) {
        m_storage.pop_back();
        throw;
    }
    return reinterpret_cast<SEL>(copy);
}

} // namespace objc
