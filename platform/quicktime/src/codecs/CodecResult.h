#pragma once

#include <MacTypes.h>

#include <utility>
#include <variant>

namespace qtime {

// A value, or the QuickTime error code that prevented it (our toolchain's standard library has
// no std::expected yet). Errors are OSErr codes of the published QuickTime set.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    static Result failure(OSErr code) { return Result(Failure{code}); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // noErr when the result holds a value.
    OSErr error() const { return ok() ? OSErr(noErr) : std::get<1>(m_state).code; }

private:
    struct Failure {
        OSErr code;
    };
    explicit Result(Failure failure) : m_state(failure) {}
    std::variant<T, Failure> m_state;
};

} // namespace qtime
