/*
 * Converts between the framework's String and QString through UTF-8. toDisplayText turns CR and CR
 * LF into LF. fromDisplayText turns LF and Qt's line and paragraph separators back into CR.
 */
#include "QtText.h"

namespace fw {

QString toQString(const String& text)
{
    const std::string utf8 = text.toUtf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

String fromQString(const QString& text)
{
    return String(text.toStdString());
}

QString toDisplayText(const String& text)
{
    QString display = toQString(text);
    // CR LF is replaced first, so the pair becomes one LF rather than two.
    display.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    display.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return display;
}

String fromDisplayText(const QString& text)
{
    QString framework = text;
    framework.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    framework.replace(QChar::LineSeparator, QLatin1Char('\r'));
    framework.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return fromQString(framework);
}

} // namespace fw
