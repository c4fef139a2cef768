#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vendor
{

// Why an operation of the vendor's libraries failed.
enum class VendorErrorCode {
    None = 0,
    InvalidArgument, // a null, empty or malformed argument (a domain, a path, a name)
    NotFound,        // the file or folder does not exist
    Unreadable,      // it exists but cannot be read: permissions, a folder, a device
    Malformed,       // its content breaks the format
    TooLarge,        // it exceeds a limit (size, nesting, count)
    WriteFailed,     // writing, syncing or renaming failed; the old file is intact
    NoService,       // the framework does not offer a service that is needed
};

// The fixed text of a code.
const char* describe(VendorErrorCode code);

// A code plus a message that names the vendor layer and the offending input.
struct VendorError {
    VendorErrorCode code = VendorErrorCode::None;
    std::string message;

    static VendorError make(VendorErrorCode code, const std::string& detail)
    {
        return VendorError{code, std::string("vendor: ") + describe(code) + ": " + detail};
    }
    explicit operator bool() const { return code != VendorErrorCode::None; }
};

// A value or the error that prevented it (the standard library of our toolchain has no
// std::expected yet).
template <class T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(VendorError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(m_state); }
    const T& value() const { return std::get<T>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    VendorError error() const { return ok() ? VendorError{} : std::get<VendorError>(m_state); }

private:
    std::variant<T, VendorError> m_state;
};

} // namespace vendor
