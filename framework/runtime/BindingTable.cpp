/*
 * Keeps the binding keys in order and fills entry i from key i through the class table's
 * resolveBinding, once, so a member registered after bind() is never seen.
 */
#include "BindingTable.h"

#include "ClassTable.h"

namespace fw {

BindingTable::BindingTable(std::vector<std::string> keys) : m_keys(std::move(keys)) {}

BindingTable::BindingTable(std::initializer_list<const char*> keys)
{
    m_keys.reserve(keys.size());
    for (const char* key : keys)
        m_keys.emplace_back(key ? key : "");
}

void BindingTable::bind()
{
    if (m_bound)
        return;
    // Set before resolving, so a repeated call does nothing.
    m_bound = true;
    const ClassTable& table = ClassTable::instance();
    m_entries.resize(m_keys.size(), nullptr);
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        m_entries[i] = table.resolveBinding(m_keys[i]);
}

const std::string& BindingTable::key(std::size_t index) const
{
    static const std::string none;
    return index < m_keys.size() ? m_keys[index] : none;
}

} // namespace fw
