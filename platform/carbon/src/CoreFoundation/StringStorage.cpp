#include "CoreFoundation/StringStorage.h"

#include "CoreFoundation/TextCodec.h"

#include <algorithm>

StringStorage::StringStorage(std::u16string units) : m_units(std::move(units))
{
    const bool hasZero = m_units.find(u'\0') != std::u16string::npos;
    m_plainAscii = !hasZero && std::all_of(m_units.begin(), m_units.end(),
                                           [](char16_t unit) { return unit < 0x80; });
    const auto exact = TextCodec::encode(m_units, kCFStringEncodingUTF8);
    m_utf8Exact = exact.has_value() && !hasZero;
    m_utf8 = exact ? *exact : TextCodec::toUtf8Lossy(m_units);
}
