/*
 * Composes and sends the warning e-mail. send gathers App's settings into a Facts and a Server;
 * body turns the facts into text; message wraps that text with the sender and subject; and post
 * hands the result to the window's SMTP client.
 */
#include "WarningMail.h"

#include "App.h"
#include "Date.h"
#include "EmailMessage.h"
#include "SMTPSocket.h"
#include "StringFunctions.h"

#include <vector>

namespace brenvik {

fw::String WarningMail::body(Variant variant, const Facts& facts, const fw::Date& sent)
{
    const bool otherVolume = variant == Variant::OtherVolume;
    // The second line depends on the variant. For a volume named "Data" it reads "The amount of
    // free space available on The Volume Data is ", and the following lines finish the sentence.
    std::vector<fw::String> lines = {
        "Warning!",
        otherVolume ? "The amount of free space available on " + ("The Volume " + facts.volumeName) + " is "
                    : fw::String("The amount of free space available on your startup disk is "),
        "decreasing. It's now below the limit you've chosen in Brenvik ",
        "preferences.",
        "",
        "Reference: " + facts.reference,
    };
    if (otherVolume)
        lines.push_back("Volume: " + facts.volumeName);
    lines.push_back("Warning level: " + fw::Str(facts.limit) + " GB");
    lines.push_back("");
    lines.push_back("This mail was sent from Brenvik " + sent.ShortDate() + " : " + sent.ShortTime());

    // An empty line still gets its CR, so each "" entry becomes a blank line between paragraphs.
    const fw::String cr = fw::Chr(13);
    fw::String text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += i == 0 ? lines[i] : cr + lines[i];
    return text;
}

fw::Ref<fw::EmailMessage> WarningMail::message(const fw::String& subjectText, const fw::String& body,
                                               const fw::String& recipient)
{
    fw::Ref<fw::EmailMessage> mail = fw::makeRef<fw::EmailMessage>();
    mail->setFromAddress(kSender);
    mail->setSubject(kSubjectStart + subjectText);
    mail->setBodyPlainText(body);
    mail->AddRecipient(recipient);
    return mail;
}

void WarningMail::send(Variant variant, fw::SMTPSocket& client)
{
    const class App& app = App();
    const fw::Ref<fw::Date> now = fw::makeRef<fw::Date>();
    const bool otherVolume = variant == Variant::OtherVolume;
    // The other-volume variant uses the volume name and its own limit, UndreGransAndradiskar. The
    // startup variant leaves the name empty and uses UndreGrans.
    const Facts facts{app.emailReference, otherVolume ? app.volnameforotherdrive : fw::String(),
                      otherVolume ? app.UndreGransAndradiskar : app.UndreGrans};
    const fw::Ref<fw::EmailMessage> mail =
        message(app.emailReference, body(variant, facts, *now), app.emailMail);
    post(client, {app.emailSMTP, app.smtpport, app.emailUsername, app.emailPassword}, mail);
}

void WarningMail::post(fw::SMTPSocket& client, const Server& server, const fw::Ref<fw::EmailMessage>& mail)
{
    // The server settings are given before SendMail, so the connection it starts uses them.
    client.setPort(server.port);
    client.setAddress(server.address);
    client.setUsername(server.username);
    client.setPassword(server.password);
    client.Messages().push_back(mail);
    client.SendMail();
}

} // namespace brenvik
