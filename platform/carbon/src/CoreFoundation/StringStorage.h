#pragma once

#include <string>
#include <string_view>

// The payload of a CFString: its UTF-16 units, and their UTF-8 form made once at creation so
// that every reader may use it from any thread without locking.
class StringStorage
{
public:
    explicit StringStorage(std::u16string units);

    std::u16string_view units() const { return m_units; }
    // Zero-terminated; an unpaired surrogate shows as U+FFFD.
    const char* utf8() const { return m_utf8.c_str(); }
    // The UTF-8 form is the exact text: no unpaired surrogate and no U+0000.
    bool isUtf8Exact() const { return m_utf8Exact; }
    // Every unit lies in 1..0x7F.
    bool isPlainAscii() const { return m_plainAscii; }

private:
    std::u16string m_units;
    std::string m_utf8;
    bool m_utf8Exact = false;
    bool m_plainAscii = false;
};
