#pragma once

#include "Ref.h"
#include "String.h"

#include <cstdint>

namespace fw {
class Date;
class EmailMessage;
class SMTPSocket;
} // namespace fw

namespace brenvik {

// The one socket error code that the warning windows (and the preferences window's test mail)
// leave unanswered: the connection was closed or lost.
inline constexpr int32_t IgnoredSocketErrorCode = 102;

// The warning e-mail that a warning window sends as it opens: plain text from a fixed no-reply
// sender to the one recipient the user entered, with a body of CR-separated lines that ends
// with the short date and time of one moment. The startup-disk variant is Varning's, the
// other-volume variant (which names the volume) Varning2's; the preferences window's test mail
// builds on the startup-disk body.
class WarningMail {
public:
    enum class Variant { StartupDisk, OtherVolume };

    // What the body says besides its fixed lines.
    struct Facts {
        fw::String reference;  // the user's reference text
        fw::String volumeName; // the warned volume's display name (other-volume variant)
        double limit = 0;      // the warning level in GB, written with Str
    };

    static constexpr const char* kSender = "Brenvik <noreply@brenvik.invalid>";
    static constexpr const char* kSubjectStart = "A Warning from Brenvik: ";

    // The body: its lines joined by single CRs, with no line end after the last.
    static fw::String body(Variant variant, const Facts& facts, const fw::Date& sent);
    // The message: sender, subject (kSubjectStart followed by the subject text), body and one
    // recipient, the whole text given.
    static fw::Ref<fw::EmailMessage> message(const fw::String& subjectText, const fw::String& body,
                                             const fw::String& recipient);
    // The mail server a message goes through.
    struct Server {
        fw::String address;
        int32_t port = 0;
        fw::String username;
        fw::String password;
    };

    // Gives the client the server's port, address, user name and password, queues the message
    // after the client's last one and calls SendMail. The sending goes on through the event loop.
    static void post(fw::SMTPSocket& client, const Server& server, const fw::Ref<fw::EmailMessage>& mail);
    // What a warning window does as it opens while e-mail warnings are on: makes the date, then
    // the message from App's settings, and posts it through App's server.
    static void send(Variant variant, fw::SMTPSocket& client);
};

} // namespace brenvik
