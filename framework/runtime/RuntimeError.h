#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace fw {

// Why a runtime operation refused: registration records, declaration strings, lookups by name.
enum class RuntimeErrorCode {
    None = 0,
    InvalidArgument,   // a null or malformed argument
    InvalidRecord,     // a plug-in record that breaks its rules
    InvalidDeclaration,
    DuplicateName,
    UnknownClass,
    UnknownMember,
    WrongType,         // a property value of another type than the property's
    ReadOnly,
    DeadObject,
    NoFactory,         // the class cannot be made without its C++ part
    OutOfMemory,
    LoadFailed,        // a plug-in library that did not load
};

// A code plus a message that names the runtime and the offending input.
struct RuntimeError {
    RuntimeErrorCode code = RuntimeErrorCode::None;
    std::string message;

    static RuntimeError make(RuntimeErrorCode code, std::string message)
    {
        return RuntimeError{code, "runtime: " + std::move(message)};
    }
    explicit operator bool() const { return code != RuntimeErrorCode::None; }
};

// A value or the error that prevented it (the standard library of our toolchain has no
// std::expected yet).
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(RuntimeError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(m_state); }
    const T& value() const { return std::get<T>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The error; a default (None) error when the result holds a value.
    RuntimeError error() const { return ok() ? RuntimeError{} : std::get<RuntimeError>(m_state); }

private:
    std::variant<T, RuntimeError> m_state;
};

} // namespace fw
