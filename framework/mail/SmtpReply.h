#pragma once

#include <string>
#include <vector>

namespace fw {

// One complete SMTP reply: its three-digit code and the text of each of its lines, without
// the code, the separator and the line end ("250-SIZE 1000" gives "SIZE 1000").
struct SmtpReply {
    int code = 0;
    std::vector<std::string> lines;

    int codeClass() const { return code / 100; } // 2 success, 3 intermediate, 4 and 5 refusal
    bool isPositive() const { return codeClass() == 2; }
    bool isIntermediate() const { return codeClass() == 3; }
    bool isRefusal() const { return codeClass() == 4 || codeClass() == 5; }
    // The lines joined by a CR, the framework's line end.
    std::string text() const;
};

} // namespace fw
