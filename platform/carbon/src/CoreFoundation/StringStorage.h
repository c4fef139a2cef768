#pragma once

#include <atomic>
#include <string>
#include <string_view>

// The payload of a CFString: its UTF-16 units, and their UTF-8 form, made only when first asked
// for (most strings are only ever read as units) and then kept, so that every reader may use it
// from any thread without locking.
class StringStorage
{
public:
    explicit StringStorage(std::u16string units);
    ~StringStorage();
    StringStorage(const StringStorage&) = delete;
    StringStorage& operator=(const StringStorage&) = delete;

    std::u16string_view units() const { return m_units; }
    // Zero-terminated; an unpaired surrogate shows as U+FFFD. NULL only when memory runs out.
    const char* utf8() const;
    // The UTF-8 form is the exact text: no unpaired surrogate and no U+0000.
    bool isUtf8Exact() const;
    // Every unit lies in 1..0x7F.
    bool isPlainAscii() const;

private:
    struct Utf8Form {
        std::string text;
        bool exact = false;
        bool plainAscii = false;
    };

    // NULL only when memory runs out.
    const Utf8Form* utf8Form() const;
    static const Utf8Form* makeUtf8Form(std::u16string_view units);

    std::u16string m_units;
    // Published once; a reader that loses the race to publish frees its own copy.
    mutable std::atomic<const Utf8Form*> m_utf8{nullptr};
};
