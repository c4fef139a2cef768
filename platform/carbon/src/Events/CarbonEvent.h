#pragma once

#include <Carbon/CarbonEvents.h>

#include <atomic>
#include <cstdint>
#include <vector>

// One Carbon event: class, kind and typed parameters, with an atomic retain count. It is
// read from any thread; its parameters change only while it sits in no queue.
class CarbonEvent
{
public:
    CarbonEvent(UInt32 eventClass, UInt32 kind);

    static CarbonEvent* from(EventRef ref) { return reinterpret_cast<CarbonEvent*>(ref); }
    EventRef ref() { return reinterpret_cast<EventRef>(this); }

    void retain();
    // Deletes the event when the last reference goes.
    void release();
    ItemCount retainCount() const;

    UInt32 eventClass() const { return m_class; }
    UInt32 kind() const { return m_kind; }

    OSStatus setParameter(EventParamName name, EventParamType type, ByteCount size,
                          const void* data);
    OSStatus getParameter(EventParamName name, EventParamType desiredType,
                          EventParamType* actualType, ByteCount bufferSize, ByteCount* actualSize,
                          void* data) const;

    // False when the event sits in a queue already.
    bool markQueued();
    void clearQueued();

private:
    struct Parameter {
        EventParamName name;
        EventParamType type;
        std::vector<uint8_t> bytes;
    };

    const Parameter* find(EventParamName name) const;

    std::atomic<ItemCount> m_references{1};
    std::atomic<bool> m_queued{false};
    const UInt32 m_class;
    const UInt32 m_kind;
    std::vector<Parameter> m_parameters;
};
