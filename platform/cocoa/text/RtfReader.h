#pragma once

#include "AttributedText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace cocoa {

enum class RtfError {
    None,
    TooLarge,       // the data is longer than the limit
    NotRtf,         // the data does not start with "{\rtf"
    Truncated,      // the data ends inside a group or inside binary data
    TooDeep,        // groups nested deeper than the limit
    BadControlWord, // a control word or its parameter is too long
    TooManyEntries, // font or colour table longer than the limit
    TooLong,        // more text than the limit
};

struct RtfLimits {
    size_t maxInputBytes = 4 * 1024 * 1024;
    int maxGroupDepth = 128;
    size_t maxTableEntries = 4096;
    size_t maxTextUnits = 1024 * 1024;
};

struct [[nodiscard]] RtfResult {
    AttributedText text;
    RtfError error = RtfError::None;
    bool ok() const { return error == RtfError::None; }
};

// Reads an RTF document into attributed text: font table (\fonttbl, \f, \deff), colour table
// (\colortbl, \red \green \blue, \cf), \fs, \b, \i, \plain, \par, \line, \tab, the symbols
// \\ \{ \} \~ \_ \-, \'hh in the document's code page (\ansi, \mac, \ansicpgN), \uN with \ucN,
// \bin, and groups. Ignorable (\*) and non-text destinations are skipped; unknown control words
// are ignored as RTF prescribes. \uN outside -32768..65535 reads as U+FFFD, and no NUL reaches
// the text. Every read is bounded by the limits; bad data gives an error.
class RtfReader {
public:
    explicit RtfReader(const RtfLimits& limits = {});

    RtfResult read(std::span<const uint8_t> data) const;
    RtfResult read(std::string_view data) const;

    static const char* errorMessage(RtfError error);

private:
    RtfLimits m_limits;
};

} // namespace cocoa
