#pragma once

#include "PluginSDK.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// The framework's String: bytes with a text encoding (kRuntimeEncoding*), a value type.
// Literals and text from C++ are UTF-8. Raw bytes (encoded images) use kRuntimeEncodingRawBytes
// and are never converted. Text operations (Len, Mid, InStr, NthField...) count characters and
// work on the UTF-8 form.
//
// Equality follows the framework: `==` ignores letter case (Unicode case folding), as every
// comparison of settings, volume names, paths and login-item names must. Use
// `identical()` where bytes must match exactly.
class String {
public:
    String() = default;
    String(const char* utf8);
    String(std::string_view utf8);
    String(const std::string& utf8);
    static String fromBytes(std::string bytes, uint32_t encoding);

    const std::string& bytes() const { return m_bytes; }
    uint32_t encoding() const { return m_encoding; }
    bool isEmpty() const { return m_bytes.empty(); }

    // The text as UTF-8; other encodings are converted (invalid sequences become U+FFFD).
    std::string toUtf8() const;

    // A new framework string with one reference for the caller (for plug-in calls), and back.
    RuntimeString* toRuntime() const;
    static String fromRuntime(const RuntimeString* s); // null gives the empty string

    bool identical(const String& other) const;
    friend bool operator==(const String& a, const String& b); // ignores letter case
    friend String operator+(const String& a, const String& b);
    String& operator+=(const String& other);

private:
    std::string m_bytes;
    uint32_t m_encoding = kRuntimeEncodingUTF8;
};

} // namespace fw
