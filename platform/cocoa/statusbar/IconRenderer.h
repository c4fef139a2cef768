#pragma once

#include "AttributedText.h"
#include "PanelLook.h"
#include "StatusNotifierTypes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <string_view>

// Draws what a status item shows into square icons, one per size that panels ask for, each
// drawn at its own size.
// - Text in the icon: the title, or the shortest true form of it that is still large enough
//   (TitleForms), in its own colours and fonts on a plate that gives it a contrast of at least
//   4.5:1; where the title has no colour it is light on a dark plate. The image is left out;
//   with no title the image is the icon.
// - Label: the image, on a plate in the title's colour when the title has one; with no image,
//   a dot in that colour; otherwise nothing.
// An image is enlarged by whole factors only, so that it stays sharp, and shrunk smoothly.
// Text needs a QGuiApplication; without one only the image is drawn.
class IconRenderer {
public:
    static constexpr std::array<int, 5> kSizes{16, 22, 24, 32, 48};
    // Text smaller than this share of the square is not read at a glance.
    static constexpr double kLegibleShare = 0.42;
    static constexpr int kMenuBarGap = 3;

    // One ARGB32 (not premultiplied) picture per size in kSizes; empty when there is nothing to
    // draw.
    static QList<QImage> render(const QImage& image, const cocoa::AttributedText& title,
                                PanelLook look);
    static QImage renderSquare(int side, const QImage& image, const cocoa::AttributedText& title,
                               PanelLook look);

    // The colour of text whose title names none.
    static QColor defaultTextColor() { return QColor(255, 255, 255); }

    // The width the image and the title take side by side in a menu bar.
    static int menuBarWidth(const QImage& image, const cocoa::AttributedText& title);

    // A title is one line in a menu bar: line and paragraph breaks become blanks.
    static QString singleLine(std::u16string_view text);

    // The pixels as StatusNotifierItem carries them: ARGB32 in network byte order.
    static IconPixmap toIconPixmap(const QImage& image);
};
