#pragma once

#include "AttributedText.h"
#include "StatusNotifierTypes.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <string_view>

// Draws what a status item shows in a menu bar into one picture: its image, then its title in
// the title's own fonts, sizes and colours (the default colour where the title names none),
// on one line, vertically centred. Panels that show no label show this picture. Text needs a
// QGuiApplication; without one only the image is drawn.
class IconRenderer {
public:
    static constexpr int kGap = 3;
    static constexpr int kMaxWidth = 1024;
    static constexpr int kMaxHeight = 256;

    IconRenderer();

    void setDefaultColor(const QColor& color) { m_defaultColor = color; }
    QColor defaultColor() const { return m_defaultColor; }

    // ARGB32 (not premultiplied); a null image when there is nothing to draw.
    QImage render(const QImage& image, const cocoa::AttributedText& title) const;

    // A title is one line in a menu bar: line and paragraph breaks become blanks.
    static QString singleLine(std::u16string_view text);

    // The pixels as StatusNotifierItem carries them: ARGB32 in network byte order.
    static IconPixmap toIconPixmap(const QImage& image);

private:
    QColor m_defaultColor;
};
