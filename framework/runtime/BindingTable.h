#pragma once

#include "Exceptions.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The program's plug-in members: one table of declaration keys, entry i filled once from what
// the plug-ins registered for key i, exactly by text (see ClassTable::resolveBinding).
// Nothing is tested at bind time; a call through an entry that did not bind raises
// FunctionNotFoundException naming the key.
class BindingTable {
public:
    explicit BindingTable(std::vector<std::string> keys);
    BindingTable(std::initializer_list<const char*> keys);

    // Fills every entry. Only the first call binds; later calls keep the entries.
    void bind();
    bool isBound() const { return m_bound; }

    std::size_t size() const { return m_keys.size(); }
    const std::string& key(std::size_t index) const;
    // The bound function, or null when it did not bind (or the index is past the table).
    // Inline: every plug-in call goes through it.
    void* entry(std::size_t index) const
    {
        return index < m_entries.size() ? m_entries[index] : nullptr;
    }
    bool isAvailable(std::size_t index) const { return entry(index) != nullptr; }

    // The entry as its exact C function type; throws FunctionNotFoundException when unbound.
    template <class FunctionPointer> FunctionPointer function(std::size_t index) const
    {
        void* f = entry(index);
        if (!f)
            throw FunctionNotFoundException(index < m_keys.size() ? m_keys[index] : std::string());
        return reinterpret_cast<FunctionPointer>(f);
    }

    // Calls entry `index` as `Signature` (e.g. RuntimeString*(FrameworkObject)).
    template <class Signature, class... Args> decltype(auto) call(std::size_t index, Args&&... args) const
    {
        return function<Signature*>(index)(std::forward<Args>(args)...);
    }

private:
    std::vector<std::string> m_keys;
    std::vector<void*> m_entries;
    bool m_bound = false;
};

} // namespace fw
