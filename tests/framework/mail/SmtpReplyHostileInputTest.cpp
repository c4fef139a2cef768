// What a server that is no SMTP server, or a broken one, sends: TLS records before any greeting,
// another protocol's answer, binary noise, zero bytes in the code. The parser refuses each with
// Malformed (or a limit) and hands out no reply; bytes within a reply's text are kept as they
// came.
#include "SmtpReplyParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using fw::SmtpReplyParser;
using Status = SmtpReplyParser::Status;

namespace {

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

std::string withoutLineEnds(std::string bytes)
{
    for (char& byte : bytes) {
        if (byte == '\n' || byte == '\r')
            byte = 'x';
    }
    return bytes;
}

// The status once everything was fed, and how many replies came out.
std::pair<Status, int> feed(const std::string& bytes)
{
    SmtpReplyParser parser;
    Status status = parser.feed(bytes);
    int replies = 0;
    while (parser.hasReply()) {
        parser.takeReply();
        ++replies;
    }
    return {status, replies};
}

struct HostileCase {
    const char* name;
    std::string bytes;
    Status expected;
};

TEST(ReplyParser, ForeignAndBinaryBytesAreRefused)
{
    const HostileCase cases[] = {
        {"a TLS alert where the greeting belongs", std::string("\x15\x03\x03\x00\x02\x02\x46\r\n", 9),
         Status::Malformed},
        {"an HTTP answer", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", Status::Malformed},
        {"zero bytes for the code", std::string("\0\0\0 ready\r\n", 11), Status::Malformed},
        {"a zero byte after the code", std::string("220\0ready\r\n", 11), Status::Malformed},
        {"binary noise with line ends", randomBytes(4096, 7) + "\r\n", Status::Malformed},
        {"binary noise without a line end", withoutLineEnds(randomBytes(4096, 8)), Status::LineTooLong},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, replies] = feed(c.bytes);
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(replies, 0);
    }
}

TEST(ReplyParser, BinaryBytesInTheTextAreKept)
{
    const std::string text("ready \0\x01\xff\x80 here", 15);
    SmtpReplyParser parser;
    ASSERT_EQ(parser.feed("220 " + text + "\r\n"), Status::Ok);
    ASSERT_TRUE(parser.hasReply());
    const fw::SmtpReply reply = parser.takeReply();
    EXPECT_EQ(reply.code, 220);
    ASSERT_EQ(reply.lines.size(), 1u);
    EXPECT_EQ(reply.lines.front(), text);
}

} // namespace
