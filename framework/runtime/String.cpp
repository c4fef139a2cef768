/*
 * Pairs a byte string with its encoding tag and carries it to and from RuntimeString records for
 * plug-in calls. Equality and concatenation check the tags first: two raw-byte strings compare
 * byte for byte, anything else goes through compareText, and joining different encodings falls
 * back to UTF-8.
 */
#include "String.h"

#include "StringFunctions.h"
#include "StringServices.h"
#include "TextCodec.h"

namespace fw {

String::String(const char* utf8) : m_bytes(utf8 ? utf8 : "") {}

String::String(std::string_view utf8) : m_bytes(utf8) {}

String::String(const std::string& utf8) : m_bytes(utf8) {}

String String::fromBytes(std::string bytes, uint32_t encoding)
{
    String s;
    s.m_bytes = std::move(bytes);
    s.m_encoding = encoding;
    return s;
}

std::string String::toUtf8() const
{
    return TextCodec::toUtf8(m_bytes, m_encoding);
}

RuntimeString* String::toRuntime() const
{
    // buildString tags every new string UTF-8, so the tag is overwritten with this string's own;
    // when buildString returns null nothing is set.
    RuntimeString* s = buildString(m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
    if (s)
        s->encoding = m_encoding;
    return s;
}

String String::fromRuntime(const RuntimeString* s)
{
    // A string with no bytes still keeps its encoding tag; only a null pointer gives the default
    // UTF-8 empty string.
    if (!s || !s->storage || s->length <= 0)
        return s ? fromBytes({}, s->encoding) : String();
    return fromBytes(std::string(reinterpret_cast<const char*>(RuntimeStringBytes(s)),
                                 static_cast<std::size_t>(s->length)),
                     s->encoding);
}

bool String::identical(const String& other) const
{
    return m_encoding == other.m_encoding && m_bytes == other.m_bytes;
}

bool operator==(const String& a, const String& b)
{
    if (a.m_encoding == kRuntimeEncodingRawBytes && b.m_encoding == kRuntimeEncodingRawBytes)
        return a.m_bytes == b.m_bytes;
    return compareText(a, b) == 0;
}

String operator+(const String& a, const String& b)
{
    String result = a;
    result += b;
    return result;
}

String& String::operator+=(const String& other)
{
    if (other.m_bytes.empty() && !m_bytes.empty())
        return *this;
    if (m_bytes.empty()) {
        *this = other;
        return *this;
    }
    if (m_encoding == other.m_encoding) {
        m_bytes += other.m_bytes;
        return *this;
    }
    // Different tags: both sides become UTF-8, so Mac Roman plus UTF-16 gives one UTF-8 string;
    // raw bytes are read as Mac Roman here.
    m_bytes = toUtf8() + other.toUtf8();
    m_encoding = kRuntimeEncodingUTF8;
    return *this;
}

} // namespace fw
