#pragma once

#include "String.h"

#include <QString>

namespace fw {

QString toQString(const String& text);
String fromQString(const QString& text);

// The framework's texts end their lines with CR (character 13); Qt shows line breaks for LF.
// A CR LF pair counts as one line end.
QString toDisplayText(const String& text);
// Text typed into a widget, with its line ends turned back into CR.
String fromDisplayText(const QString& text);

} // namespace fw
