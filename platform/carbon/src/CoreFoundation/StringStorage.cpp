/*
 * Holds a string's UTF-16 units and builds their UTF-8 form lazily. The first call to utf8,
 * isUtf8Exact or isPlainAscii builds a Utf8Form and publishes it with a single compare-and-swap;
 * later calls find it with an acquire load. The form then stays until the destructor deletes it.
 */
#include "CoreFoundation/StringStorage.h"

#include "CoreFoundation/TextCodec.h"

#include <algorithm>
#include <memory>
#include <new>

StringStorage::StringStorage(std::u16string units) : m_units(std::move(units)) {}

StringStorage::~StringStorage()
{
    delete m_utf8.load(std::memory_order_acquire);
}

const char* StringStorage::utf8() const
{
    const Utf8Form* form = utf8Form();
    return form ? form->text.c_str() : nullptr;
}

bool StringStorage::isUtf8Exact() const
{
    const Utf8Form* form = utf8Form();
    return form && form->exact;
}

bool StringStorage::isPlainAscii() const
{
    const Utf8Form* form = utf8Form();
    return form && form->plainAscii;
}

const StringStorage::Utf8Form* StringStorage::utf8Form() const
{
    // Once published, the form is reused by every later reader.
    const Utf8Form* form = m_utf8.load(std::memory_order_acquire);
    if (form)
        return form;
    const Utf8Form* made = makeUtf8Form(m_units);
    if (!made)
        return nullptr;
    // If another thread published first, form receives that pointer and the copy made here is
    // deleted.
    if (m_utf8.compare_exchange_strong(form, made, std::memory_order_acq_rel,
                                       std::memory_order_acquire))
        return made;
    delete made;
    return form;
}

const StringStorage::Utf8Form* StringStorage::makeUtf8Form(std::u16string_view units)
{
    try {
        auto form = std::make_unique<Utf8Form>();
        // A U+0000 unit rules out both exact and plainAscii, because C readers would stop at it.
        const bool hasZero = units.find(u'\0') != std::u16string_view::npos;
        form->plainAscii = !hasZero && std::all_of(units.begin(), units.end(),
                                                   [](char16_t unit) { return unit < 0x80; });
        auto exact = TextCodec::encode(units, kCFStringEncodingUTF8);
        form->exact = exact.has_value() && !hasZero;
        // When exact encoding fails, the lossy encoder writes U+FFFD for each unpaired surrogate
        // instead.
        form->text = exact ? std::move(*exact) : TextCodec::toUtf8Lossy(units);
        return form.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
