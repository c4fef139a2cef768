/*
 * Checks SmtpReplyParser from the outside. Good input must give the same replies whether it
 * arrives whole or one byte at a time. Bad input must be refused with a status that sticks until
 * reset. The limits given to the constructor must admit exactly their own values. Each test drives
 * the parser through feed and then drains it with hasReply and takeReply, so the assertions see
 * only replies handed out, statuses and pending input.
 */
#include "SmtpReplyParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fw::SmtpReply;
using fw::SmtpReplyParser;
using Status = SmtpReplyParser::Status;

namespace {

struct Fed {
    Status status = Status::Ok;
    std::vector<SmtpReply> replies;
};

// Feeds the chunks in order and takes every finished reply after each chunk, so waiting replies
// never pile up across chunks. It stops at the first status other than Ok and returns that status.
// An empty chunk list gives Ok and no replies.
Fed feedAll(SmtpReplyParser& parser, const std::vector<std::string>& chunks)
{
    Fed fed;
    for (const std::string& chunk : chunks) {
        fed.status = parser.feed(chunk);
        while (parser.hasReply())
            fed.replies.push_back(parser.takeReply());
        if (fed.status != Status::Ok)
            break;
    }
    return fed;
}

struct GoodCase {
    const char* name;
    std::string input;
    std::vector<std::pair<int, std::vector<std::string>>> expected;
};

class ReplyParserGood : public testing::TestWithParam<GoodCase> {};

TEST_P(ReplyParserGood, ReadsRepliesWhateverTheChunks)
{
    const GoodCase& c = GetParam();
    // Whole, then byte by byte: the pieces the network hands over must not matter.
    std::vector<std::string> bytes;
    for (char ch : c.input)
        bytes.emplace_back(1, ch);
    // The first pass hands over the input in one chunk. The second gives each byte its own chunk,
    // which splits the code digits apart and separates CR from LF.
    for (const auto& chunks : {std::vector<std::string>{c.input}, bytes}) {
        SmtpReplyParser parser;
        const Fed fed = feedAll(parser, chunks);
        ASSERT_EQ(fed.status, Status::Ok);
        ASSERT_EQ(fed.replies.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(fed.replies[i].code, c.expected[i].first);
            EXPECT_EQ(fed.replies[i].lines, c.expected[i].second);
        }
        // Once the last line end has arrived, nothing half-read may remain, in either pass.
        EXPECT_FALSE(parser.hasPendingInput());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParserGood,
    testing::Values(
        GoodCase{"Greeting", "220 mail.example.invalid ESMTP ready\r\n",
                 {{220, {"mail.example.invalid ESMTP ready"}}}},
        GoodCase{"MultiLine", "250-test.invalid\r\n250-STARTTLS\r\n250-AUTH PLAIN LOGIN\r\n250 HELP\r\n",
                 {{250, {"test.invalid", "STARTTLS", "AUTH PLAIN LOGIN", "HELP"}}}},
        GoodCase{"CodeAlone", "250\r\n", {{250, {""}}}},
        GoodCase{"BareLineFeeds", "354 go ahead\n", {{354, {"go ahead"}}}},
        GoodCase{"TwoReplies", "250 OK\r\n221 Bye\r\n", {{250, {"OK"}}, {221, {"Bye"}}}},
        GoodCase{"EmptyContinuation", "250-\r\n250 last\r\n", {{250, {"", "last"}}}},
        GoodCase{"TextKeepsItsBytes", "550 5.1.1 <a@b> \xff unknown\r\n",
                 {{550, {"5.1.1 <a@b> \xff unknown"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string input;
    Status expected;
};

class ReplyParserBad : public testing::TestWithParam<BadCase> {};

TEST_P(ReplyParserBad, RefusesAndStaysRefusing)
{
    const BadCase& c = GetParam();
    // The order of these numbers follows LimitsAreInclusive: 16 bytes per line, 3 lines per reply,
    // 2 replies waiting. So "250 " plus 13 x is 17 bytes before the line end and is too long, and
    // the third untaken reply in RepliesNotTaken is one too many.
    SmtpReplyParser parser(SmtpReplyParser::Limits{16, 3, 2});
    EXPECT_EQ(feedAll(parser, {c.input}).status, c.expected);
    // Sticky: good input afterwards is refused the same way, and nothing is handed out.
    EXPECT_EQ(parser.feed("250 OK\r\n"), c.expected);
    EXPECT_FALSE(parser.hasReply());
    parser.reset();
    // After reset the same object reads a fresh reply, so the refusal was state that reset clears.
    EXPECT_EQ(feedAll(parser, {"250 OK\r\n"}).replies.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParserBad,
    testing::Values(
        BadCase{"NotDigits", "abc\r\n", Status::Malformed},
        BadCase{"ShortCode", "25\r\n", Status::Malformed},
        BadCase{"EmptyLine", "\r\n", Status::Malformed},
        BadCase{"BadSeparator", "250x\r\n", Status::Malformed},
        BadCase{"FirstDigitOutOfRange", "650 no\r\n", Status::Malformed},
        BadCase{"SecondDigitOutOfRange", "260 no\r\n", Status::Malformed},
        BadCase{"CodeChangesInReply", "250-a\r\n251 b\r\n", Status::Malformed},
        BadCase{"LineTooLongWithoutEnd", "250 " + std::string(40, 'x'), Status::LineTooLong},
        BadCase{"LineOneByteTooLong", "250 " + std::string(13, 'x') + "\r\n", Status::LineTooLong},
        BadCase{"TooManyLines", "250-a\r\n250-b\r\n250-c\r\n250 d\r\n", Status::TooManyLines},
        BadCase{"RepliesNotTaken", "250 a\r\n250 b\r\n250 c\r\n", Status::TooManyReplies}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyParser, LimitsAreInclusive)
{
    SmtpReplyParser parser(SmtpReplyParser::Limits{16, 3, 2});
    // 16 bytes exactly, three lines exactly, two replies waiting exactly.
    const Fed fed = feedAll(parser, {"250-" + std::string(12, 'x') + "\r\n250-b\r\n250 c\r\n221 d\r\n"});
    ASSERT_EQ(fed.status, Status::Ok);
    ASSERT_EQ(fed.replies.size(), 2u);
    EXPECT_EQ(fed.replies[0].lines.front(), std::string(12, 'x'));
}

TEST(ReplyParser, PendingInputAndText)
{
    SmtpReplyParser parser;
    // The second line has no end yet, so the reply is incomplete: there is nothing to take, but
    // bytes are pending.
    EXPECT_EQ(parser.feed("250-first\r\n250 sec"), Status::Ok);
    EXPECT_FALSE(parser.hasReply());
    EXPECT_TRUE(parser.hasPendingInput());
    EXPECT_EQ(parser.feed("ond\r\n"), Status::Ok);
    ASSERT_TRUE(parser.hasReply());
    const SmtpReply reply = parser.takeReply();
    // As this expected value shows, text() joins the reply's lines with a carriage return.
    EXPECT_EQ(reply.text(), "first\rsecond");
    EXPECT_TRUE(reply.isPositive());
    EXPECT_FALSE(parser.hasPendingInput());
}

} // namespace
