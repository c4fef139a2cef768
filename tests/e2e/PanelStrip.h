#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

// A screenshot of a panel read as a user reads it: the panel's background, the area where a
// status item shows, and how its pixels stand out from the background by WCAG's contrast ratio
// of relative luminances (4.5:1 is what normal text needs).
class PanelStrip
{
public:
    explicit PanelStrip(QImage image);

    // WCAG's minimum contrast for normal text.
    static constexpr double kTextContrast = 4.5;
    // A figure readable at a glance has its strokes at that contrast: a digit or letter of 16 px
    // text has ten to fifteen such pixels, so two of them pass. The disk picture alone, 16 px
    // wide, has about twenty, which must not pass for text.
    static constexpr int kLegiblePixels = 30;
    // The warning colour must show as more than a stray pixel or two.
    static constexpr int kWarningPixels = 6;

    const QImage& image() const { return m_image; }
    // The bounding box of what is not the panel's background; empty when nothing shows.
    QRect itemArea() const { return m_itemArea; }
    // The panel's colour right next to the item area.
    QColor background() const { return m_background; }

    // How many pixels of `area` stand out from the background at least `ratio` : 1.
    int pixelsAtContrast(const QRect& area, double ratio) const;
    // How many colours the pixels of `area` that are not background take.
    int inkColours(const QRect& area) const;
    // How many pixels of `area` read as red: a warning drawn in red over anything.
    int redPixels(const QRect& area) const;
    // How much `area` stands out from the background: the contrast that at least a tenth of its
    // pixels reach, so a large element (a plate, a figure's strokes), not an edge.
    double standOut(const QRect& area) const;
    // The heights of the bands of rows of `area` that hold the text of an icon drawn as text on
    // a plate, top down (the figure's digits, then its unit).
    std::vector<int> textBands(const QRect& area) const;
    // The share of `area` in which this picture and `other` differ in lightness by at least
    // `ratio`: what tells two looks apart without their hues.
    double lightnessDifference(const PanelStrip& other, const QRect& area, double ratio) const;

    static double relativeLuminance(QColor colour);
    static double contrastRatio(QColor a, QColor b);

private:
    bool isInk(QColor colour) const;
    int countPixels(const QRect& area, const std::function<bool(QColor)>& counts) const;
    QRect inkBounds() const;
    QColor mostCommonColour(const QRect& area) const;

    QImage m_image;
    QColor m_background;
    QRect m_itemArea;
};
