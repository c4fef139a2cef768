/*
 * Reports one screen's rectangle, with the primary screen moved to index 0 and the other screens
 * kept in Qt's order, and computes the origin that centres a window.
 */
#include "ScreenInfo.h"

#include "Exceptions.h"
#include "GuiSession.h"
#include "StringFunctions.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>

namespace fw {

ScreenInfo Screen(int32_t index)
{
    GuiSession::ensure();
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen, Qt's order stands as it is.
    if (primary) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    if (index < 0 || index >= screens.size())
        throw NilObjectException("Screen(" + std::to_string(index) + ") does not exist");
    const QRect g = screens[index]->geometry();
    ScreenInfo info;
    info.m_left = g.x();
    info.m_top = g.y();
    info.m_width = g.width();
    info.m_height = g.height();
    return info;
}

int32_t centeredOrigin(int32_t screenExtent, int32_t windowExtent)
{
    // A screen of 1920 and a window of 801 give 960 − 400.5 = 559.5, which becomes 559; 100 and
    // 301 give −100.
    return toInt32(double(screenExtent) / 2.0 - double(windowExtent) / 2.0);
}

} // namespace fw
