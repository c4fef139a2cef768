#pragma once

#include "CocoaTypes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace cocoa
{

// A class of this framework by name, looked up until it is registered and kept from then on
// (classes are never removed). Meant for a function-local static, which needs no guard.
class KnownClass
{
public:
    explicit constexpr KnownClass(const char* name) : m_name(name) {}

    Class get() const
    {
        const Class cls = m_class.load(std::memory_order_acquire);
        return cls ? cls : lookUp();
    }

private:
    Class lookUp() const;

    const char* m_name;
    mutable std::atomic<Class> m_class{nullptr};
};

template <size_t N> struct ClassName {
    constexpr ClassName(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

// The class called `Name`, e.g. knownClass<"NSMenu">(); nil until it is registered.
template <ClassName Name> Class knownClass()
{
    static constinit KnownClass known(Name.chars);
    return known.get();
}

} // namespace cocoa
