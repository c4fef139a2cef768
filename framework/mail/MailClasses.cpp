#include "MailClasses.h"

#include "ClassTable.h"
#include "EmailMessage.h"
#include "Runtime.h"
#include "SMTPSocket.h"

#include <utility>

namespace fw {

namespace {

// Loading the library makes its classes available by kind, so that a window can list an
// SMTPSocket among its controls without any start-up call.
struct Registrar {
    Registrar() { installMailClasses(); }
} const registrar;

} // namespace

void installMailClasses()
{
    const std::pair<const char*, ClassFactory> factories[] = {
        {"SMTPSocket", &SMTPSocket::createForClass},
        {"EmailMessage", &EmailMessage::createForClass},
    };
    for (const auto& [name, factory] : factories) {
        if (RuntimeError error = ClassTable::instance().setFactory(name, factory))
            Runtime::warn("mail: " + error.message);
    }
}

} // namespace fw
