/*
 * Answers questions about one class record: its own members by exact text through linear scans,
 * and ancestry, factory and C++-part needs by walking the superclass chain from this class upward.
 */
#include "ClassInfo.h"

namespace fw {

bool ClassInfo::inheritsFrom(const ClassInfo& other) const
{
    for (const ClassInfo* c = this; c; c = c->m_superclass) {
        if (c == &other)
            return true;
    }
    return false;
}

namespace {

// Compares the field picked by the member pointer with a string_view, so no string is built; the
// first match wins.
template <class Entry, class Key>
const Entry* findEntry(const std::vector<Entry>& entries, std::string Entry::*key, Key wanted)
{
    for (const auto& entry : entries) {
        if (entry.*key == wanted)
            return &entry;
    }
    return nullptr;
}

} // namespace

const MethodEntry* ClassInfo::findMethod(std::string_view declaration) const
{
    return findEntry(m_methods, &MethodEntry::declaration, declaration);
}

const PropertyEntry* ClassInfo::findProperty(std::string_view name) const
{
    return findEntry(m_properties, &PropertyEntry::name, name);
}

const EventEntry* ClassInfo::findEvent(std::string_view declaration) const
{
    return findEntry(m_events, &EventEntry::declaration, declaration);
}

void* ClassInfo::eventImplementation(int32_t slot) const
{
    auto it = m_eventImplementations.find(slot);
    return it == m_eventImplementations.end() ? nullptr : it->second;
}

ClassFactory ClassInfo::factory() const
{
    for (const ClassInfo* c = this; c; c = c->m_superclass) {
        if (c->m_factory)
            return c->m_factory;
    }
    return nullptr;
}

bool ClassInfo::requiresCppPart() const
{
    for (const ClassInfo* c = this; c; c = c->m_superclass) {
        if (c->m_kind == ClassKind::Program)
            return true;
        // Only a root framework class answers false for itself; the walk continues past plug-in
        // classes, so a plug-in subclass of a framework subclass needs a C++ part.
        if (c->m_kind == ClassKind::Framework && c->m_superclass)
            return true;
    }
    return false;
}

} // namespace fw
