/*
 * Interns selector names: each name gets one heap copy that lives for the process, and that copy's
 * address is the SEL.
 */
#include "SelectorTable.h"

#include <cstring>

namespace objc
{

SelectorTable& SelectorTable::instance()
{
    // Never destroyed: selectors stay valid while other libraries shut down.
    static auto* table = new SelectorTable;
    return *table;
}

SEL SelectorTable::intern(const char* name)
{
    if (void* found = m_names.find(name))
        return static_cast<SEL>(found);
    std::lock_guard writing(m_writing);
    const std::string_view text(name);
    // Looks again under the lock, since another thread may have added the name after the unlocked
    // lookup.
    if (void* found = m_names.find(text))
        return static_cast<SEL>(found);
    // Reserving first means push_back cannot throw once the name is indexed, which would free a
    // copy the index still points to.
    m_storage.reserve(m_storage.size() + 1);
    // The extra byte stays zero, ending the name.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    m_names.insert(copy.get(), copy.get());
    m_storage.push_back(std::move(copy));
    return reinterpret_cast<SEL>(m_storage.back().get());
}

} // namespace objc
