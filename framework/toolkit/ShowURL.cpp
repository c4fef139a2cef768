/*
 * Hands an address to the test hook if one is set, and otherwise to xdg-open.
 */
#include "ShowURL.h"

#include "QtText.h"

#include <QProcess>
#include <QStringList>

namespace fw {

namespace {

ShowURLHook& hook()
{
    static ShowURLHook h;
    return h;
}

} // namespace

void ShowURL(const String& url)
{
    const QString address = toQString(url).trimmed();
    // This check runs before the hook, so a hook never sees an empty address or one starting with
    // "-"; the hook is given the untrimmed text.
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return;
    if (hook()) {
        hook()(url);
        return;
    }
    QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{address});
}

ShowURLHook setShowURLHook(ShowURLHook h)
{
    return std::exchange(hook(), std::move(h));
}

} // namespace fw
