// Server bytes in pieces of any size into the SMTP reply parser. The first byte picks the
// piece size and whether replies are taken as they come or left to pile up; the checks are
// the parser's promises: codes in range, every limit kept, a sticky error.
#include "SmtpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkReply(const fw::SmtpReply& reply, const fw::SmtpReplyParser::Limits& limits)
{
    check(reply.code >= 200 && reply.code <= 559);
    check(!reply.lines.empty() && reply.lines.size() <= limits.maxLines);
    for (const auto& line : reply.lines)
        check(line.size() + 4 <= limits.maxLineLength || line.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = (data[0] & 0x3F) + 1;
    const bool takeAsTheyCome = (data[0] & 0x40) != 0;
    const fw::SmtpReplyParser::Limits limits{64, 8, 4};
    fw::SmtpReplyParser parser(limits);
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    fw::SmtpReplyParser::Status failure = fw::SmtpReplyParser::Status::Ok;
    while (!input.empty()) {
        const std::string_view chunk = input.substr(0, piece);
        input.remove_prefix(chunk.size());
        const auto status = parser.feed(chunk);
        if (failure != fw::SmtpReplyParser::Status::Ok)
            check(status == failure && !parser.hasReply());
        failure = status;
        while (takeAsTheyCome && parser.hasReply())
            checkReply(parser.takeReply(), limits);
    }
    while (parser.hasReply())
        checkReply(parser.takeReply(), limits);
    return 0;
}
