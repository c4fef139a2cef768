#pragma once

#include "AttributedText.h"

#include <objc/runtime.h>

namespace cocoa {

// NSAttributedString: text with character attributes, read from RTF
// (-initWithRTF:documentAttributes:; bad RTF gives nil) or made from a plain string.
Class defineNSAttributedString();
// The text of an attributed string; null for nil or another kind of object.
const AttributedText* attributedTextOf(id string);

} // namespace cocoa
