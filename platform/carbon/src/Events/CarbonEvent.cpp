/*
 * Stores one event's class, kind and named parameters, each a byte copy, behind an atomic
 * reference count. markQueued and clearQueued flip the flag the queue uses to hold an event at
 * most once, and setParameter refuses changes while that flag is set. Parameters sit in a vector
 * searched by name, so setting an existing name replaces its type and bytes in place.
 */
#include "Events/CarbonEvent.h"

#include <cstring>
#include <optional>

namespace
{

// The size a parameter of a fixed-size type must have; nothing for types of any size.
std::optional<ByteCount> fixedSize(EventParamType type)
{
    switch (type) {
    case typeLongInteger:
    case typeUInt32:
        return 4;
    case typeSInt16:
        return 2;
    case typeBoolean:
        return 1;
    case typeIEEE64BitFloatingPoint:
        return 8;
    case typePtr:
        return sizeof(void*);
    default:
        return std::nullopt;
    }
}

} // namespace

CarbonEvent::CarbonEvent(UInt32 eventClass, UInt32 kind) : m_class(eventClass), m_kind(kind) {}

void CarbonEvent::retain()
{
    m_references.fetch_add(1, std::memory_order_relaxed);
}

void CarbonEvent::release()
{
    // Only the call that takes the count from 1 to 0 deletes; acq_rel makes other holders' earlier
    // writes visible before the delete.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

ItemCount CarbonEvent::retainCount() const
{
    return m_references.load();
}

bool CarbonEvent::markQueued()
{
    // exchange returns the old flag, so the first call yields true and later ones false until
    // clearQueued.
    return !m_queued.exchange(true);
}

void CarbonEvent::clearQueued()
{
    m_queued.store(false);
}

const CarbonEvent::Parameter* CarbonEvent::find(EventParamName name) const
{
    for (const Parameter& parameter : m_parameters) {
        if (parameter.name == name)
            return &parameter;
    }
    return nullptr;
}

OSStatus CarbonEvent::setParameter(EventParamName name, EventParamType type, ByteCount size,
                                   const void* data)
{
    // A nonzero size with a null pointer is refused, but size 0 with null data stores an empty
    // value.
    if ((size > 0 && !data) || type == typeWildCard)
        return paramErr;
    const auto required = fixedSize(type);
    // For example typeSInt16 with size 4 is refused; types without a fixed size accept any size.
    if (required && *required != size)
        return paramErr;
    if (m_queued.load())
        return eventAlreadyPostedErr;
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> value(bytes, bytes + size);
        if (auto* existing = const_cast<Parameter*>(find(name))) {
            existing->type = type;
            existing->bytes = std::move(value);
        } else {
            m_parameters.push_back({name, type, std::move(value)});
        }
        return noErr;
    } catch (...) {
        return memFullErr;
    }
}

OSStatus CarbonEvent::getParameter(EventParamName name, EventParamType desiredType,
                                   EventParamType* actualType, ByteCount bufferSize,
                                   ByteCount* actualSize, void* data) const
{
    const Parameter* parameter = find(name);
    if (!parameter)
        return eventParameterNotFoundErr;
    if (desiredType != typeWildCard && desiredType != parameter->type)
        return errAECoercionFail;
    // Type and size are reported before the buffer is checked, so null data asks for the size
    // only, and a buffer that is too small still gets the needed size back.
    if (actualType)
        *actualType = parameter->type;
    if (actualSize)
        *actualSize = parameter->bytes.size();
    if (!data)
        return noErr;
    if (bufferSize < parameter->bytes.size())
        return errAEBufferTooSmall;
    if (!parameter->bytes.empty())
        std::memcpy(data, parameter->bytes.data(), parameter->bytes.size());
    return noErr;
}
