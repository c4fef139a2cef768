#pragma once

#include "String.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

namespace brenvik {

// The text a pure function made from the same arguments last time: the tick shows the same
// sizes and names over and over, and builds a text again only when one of them changed.
// Arguments count as the same only when they are the same exactly: a String byte for byte in
// its encoding (never the case-blind ==), a Double bit for bit.
template <class... Args> class TextMemo {
public:
    template <class Make> const fw::String& text(Make&& make, const Args&... args)
    {
        if (!m_args || !sameAs(std::index_sequence_for<Args...>{}, args...)) {
            // The arguments are taken only once their text is made: a make() that throws
            // leaves them unrecorded, so the same arguments next time make it again.
            fw::String made = make();
            m_args.emplace(args...);
            m_text = std::move(made);
        }
        return m_text;
    }

private:
    static bool same(const fw::String& a, const fw::String& b) { return a.identical(b); }
    static bool same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
    template <class T> static bool same(const T& a, const T& b) { return a == b; }

    template <std::size_t... I> bool sameAs(std::index_sequence<I...>, const Args&... args) const
    {
        return (same(std::get<I>(*m_args), args) && ...);
    }

    std::optional<std::tuple<Args...>> m_args;
    fw::String m_text;
};

} // namespace brenvik
