#pragma once

#include "SmtpReply.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace fw {

// Reads SMTP replies from the bytes a server sends, in pieces of any size. Everything it keeps
// is bounded: a line longer than maxLineLength, a reply of more than maxLines lines or more
// than maxPendingReplies complete replies not yet taken is an error, never a silent cut.
// After an error every later call returns the same error (the connection is beyond repair).
//
// A line ends with CRLF; a bare LF is accepted too. A line is a code of three digits (the
// first 2 to 5, the second 0 to 5), then "-" for a line that continues the reply, or " " or
// nothing for its last line, then text. Every line of a reply carries the same code.
class SmtpReplyParser {
public:
    enum class Status {
        Ok,
        LineTooLong,
        TooManyLines,
        TooManyReplies,
        Malformed, // a line that is not "ddd", "ddd text" or "ddd-text", or a code that changes
    };

    struct Limits {
        size_t maxLineLength = 2048; // bytes, line end excluded
        size_t maxLines = 128;
        size_t maxPendingReplies = 8;
    };

    SmtpReplyParser() = default;
    explicit SmtpReplyParser(Limits limits) : m_limits(limits) {}

    // Takes the next bytes from the server. Returns Ok or the (sticky) error.
    Status feed(std::string_view bytes);

    bool hasReply() const { return !m_replies.empty(); }
    // The oldest complete reply; call only while hasReply().
    SmtpReply takeReply();

    // True while a line or a reply has begun and not ended, or replies wait: bytes that the
    // server sent beyond what was asked for.
    bool hasPendingInput() const;
    Status status() const { return m_status; }
    // Forgets everything, the sticky error included.
    void reset();

    static const char* describe(Status status);

private:
    Status takeLine(std::string_view line);
    Status fail(Status status);

    Limits m_limits;
    Status m_status = Status::Ok;
    std::string m_line;      // the line read so far, without its end
    SmtpReply m_current;     // the reply read so far (code 0: none begun)
    std::deque<SmtpReply> m_replies;
};

} // namespace fw
