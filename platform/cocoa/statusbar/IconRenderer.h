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
// - Text in the icon: the most complete true form of the title (TitleForms) whose digits reach
//   the height a glance needs at that size, drawn narrower only where no form reaches it in the
//   font's own width. Text in a colour that raises an alarm (a strong red) is drawn white or
//   black on a plate of that colour framed by a dark ring; other text in its own colours on a
//   plate that gives it a contrast of at least 4.5:1, light on a dark plate where the title has
//   no colour. The image is left out; with no title the image is the icon.
// - Label: the image; on a plate in the title's colour when the title has one, or, for a colour
//   that raises an alarm, the alarm plate with an exclamation mark in place of the image; with
//   no image, a dot in the title's colour; otherwise nothing.
// Plates, rings and marks are drawn at each size; the image is scaled smoothly to each. The
// largest size shows the text of the smallest, as large as it fits: some panels always take the
// largest and shrink it to their own size.
// Text needs a QGuiApplication; without one only the image is drawn.
class IconRenderer {
public:
    static constexpr std::array<int, 7> kSizes{16, 18, 20, 22, 24, 32, 48};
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
