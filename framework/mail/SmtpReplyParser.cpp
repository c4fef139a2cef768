/*
 * Splits the server's bytes into lines in feed and turns each line into part of a reply in
 * takeLine, which queues each complete reply in m_replies for takeReply. A reply of several lines
 * builds up in m_current until its last line; its first line sets the code and every later line
 * must match it. Every error goes through fail, which records the sticky status and drops all
 * partial and queued data, so only reset makes the parser usable again.
 */
#include "SmtpReplyParser.h"

namespace fw {

namespace {

bool isDigitIn(char c, char low, char high)
{
    return c >= low && c <= high;
}

} // namespace

std::string SmtpReply::text() const
{
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += '\r';
        joined += lines[i];
    }
    return joined;
}

SmtpReplyParser::Status SmtpReplyParser::feed(std::string_view bytes)
{
    // Once an error is recorded, later bytes are ignored and the same error comes back.
    if (m_status != Status::Ok)
        return m_status;
    for (char c : bytes) {
        if (c != '\n') {
            // m_line may hold maxLineLength bytes plus one for a CR; with the default 2048, a
            // 2050th byte before any LF fails at once, so the buffer stays bounded even when no
            // line end ever comes.
            if (m_line.size() == m_limits.maxLineLength + 1) // room for the CR of a CRLF
                return fail(Status::LineTooLong);
            m_line += c;
            continue;
        }
        std::string_view line = m_line;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line of 2049 bytes ended by a bare LF gets past the first check but fails here.
        if (line.size() > m_limits.maxLineLength)
            return fail(Status::LineTooLong);
        if (Status s = takeLine(line); s != Status::Ok)
            return fail(s);
        m_line.clear();
    }
    return Status::Ok;
}

SmtpReplyParser::Status SmtpReplyParser::takeLine(std::string_view line)
{
    if (line.size() < 3 || !isDigitIn(line[0], '2', '5') || !isDigitIn(line[1], '0', '5')
        || !isDigitIn(line[2], '0', '9'))
        return Status::Malformed;
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    // m_current.code is 0 until a reply's first line, so a later line with another code (251 after
    // "250-") is Malformed.
    if (m_current.code != 0 && m_current.code != code)
        return Status::Malformed;

    bool last = true;
    std::string_view text;
    if (line.size() > 3) {
        if (line[3] == '-')
            last = false;
        else if (line[3] != ' ')
            return Status::Malformed;
        text = line.substr(4);
    }
    // Checked before adding, so with maxLines 128 the 129th line of one reply fails.
    if (m_current.lines.size() == m_limits.maxLines)
        return Status::TooManyLines;
    m_current.code = code;
    m_current.lines.emplace_back(text);
    if (!last)
        return Status::Ok;

    // With 8 replies waiting untaken, completing a ninth fails.
    if (m_replies.size() == m_limits.maxPendingReplies)
        return Status::TooManyReplies;
    m_replies.push_back(std::move(m_current));
    m_current = SmtpReply{};
    return Status::Ok;
}

SmtpReplyParser::Status SmtpReplyParser::fail(Status status)
{
    m_status = status;
    m_line.clear();
    m_current = SmtpReply{};
    m_replies.clear();
    return status;
}

SmtpReply SmtpReplyParser::takeReply()
{
    SmtpReply reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

bool SmtpReplyParser::hasPendingInput() const
{
    return !m_line.empty() || m_current.code != 0 || !m_replies.empty();
}

void SmtpReplyParser::reset()
{
    m_status = Status::Ok;
    m_line.clear();
    m_current = SmtpReply{};
    m_replies.clear();
}

const char* SmtpReplyParser::describe(Status status)
{
    switch (status) {
    case Status::Ok:
        return "mail: no error";
    case Status::LineTooLong:
        return "mail: a reply line from the server is too long";
    case Status::TooManyLines:
        return "mail: a reply from the server has too many lines";
    case Status::TooManyReplies:
        return "mail: the server sent replies that were not asked for";
    case Status::Malformed:
        return "mail: the server sent a malformed reply";
    }
    // Reached only for a value outside the listed enumerators.
    return "mail: unknown reply error";
}

} // namespace fw
