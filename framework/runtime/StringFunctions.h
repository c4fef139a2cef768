#pragma once

#include "String.h"

#include <cstdint>

namespace fw {

// The framework's string and number functions. Text positions are 1-based and count
// characters (Unicode code points of the text's UTF-8 form); results are UTF-8 strings.
// Searches and field separators ignore letter case, like String's `==`.

// The shortest text that Val reads back as the same Double: plain digits when that is
// shorter ("7.5", "100", "-0"), else a mantissa and exponent ("1e+21", "1.5e-07").
// Infinities and NaN give "inf", "-inf" and "nan".
String Str(double value);
String Str(int32_t value);

// The number at the start of a text: leading blanks and tabs, a sign, digits, a decimal point
// and decimals, an exponent (e or E, sign, digits). "13.9" gives 13.9; a text that does not
// start with a number gives 0; a number too large for a Double gives an infinity.
double Val(const String& text);

// The value as text by a pattern of digit places: "0" a digit always shown, "#" a digit shown
// only when it counts, "." the decimal point, "," digit grouping by three; text before and
// after the digit places is copied. Rounds half away from zero on the value's shortest decimal
// form. "#.00" of 0.5 gives ".50" (no digit place forces a leading zero; "0.00" gives "0.50"),
// and a value that rounds to zero loses its minus sign. An empty pattern gives Str(value).
String Format(double value, const String& pattern);

// Fields of a text split at every occurrence of the separator. CountFields of an empty text
// is 0; otherwise the number of separators + 1, so a separator at the end makes an empty last
// field. NthField gives the empty text for a field that does not exist (index < 1 or past the
// count); an empty separator makes the whole text one field.
int32_t CountFields(const String& text, const String& separator);
String NthField(const String& text, const String& separator, int32_t index);

// The position of `find` in `text` from character `start` on, or 0. An empty `find` gives 0.
int32_t InStr(const String& text, const String& find);
int32_t InStr(int32_t start, const String& text, const String& find);
// `length` characters from `start` (start below 1 counts as 1); a negative length, or none,
// runs to the end.
String Mid(const String& text, int32_t start);
String Mid(const String& text, int32_t start, int32_t length);
int32_t Len(const String& text);
String Left(const String& text, int32_t count);
String Right(const String& text, int32_t count);
// The one character of that code; a code that is no Unicode scalar value (negative, a
// surrogate, above 0x10FFFF) gives U+FFFD.
String Chr(int32_t code);

// Compares ignoring letter case: < 0, 0 or > 0.
int compareText(const String& a, const String& b);

// Double to Int32: truncation toward zero, saturating at the Int32 range; NaN gives 0.
int32_t toInt32(double value);

} // namespace fw
