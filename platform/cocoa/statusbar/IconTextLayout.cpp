/*
 * Breaks a title form's words into lines once and fits them to squares of each size. arrange tries
 * every way to split the lead into one to three lines at a 64-pixel reference size. It keeps the
 * split that draws the lead largest per pixel of square, and records ratios that let mayReach
 * estimate a size without shaping any text. fittedTo builds a block, which calls shape for each
 * line, and placed turns that block into pieces with whole-pixel origins and measured heights.
 * Each fitted layout is a copy with its own pieces, which draw and outlineBounds place from a
 * centre.
 */
#include "IconTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>

using cocoa::AttributedRun;
using cocoa::AttributedText;
using cocoa::TextAttributes;

namespace {

constexpr double kReference = 64.0; // pixel size of the lead while arrangements compete
constexpr double kLineGap = 0.12;   // between lines, a share of the lead's pixel size
// Above 16 words only the single line is tried; at 16 there are 1 + 15 + 105 = 121 arrangements,
// each shaped once in arrange.
constexpr size_t kMaxWordsToBreak = 16;
const QString kDigits = QStringLiteral("0123456789");

using Run = IconTextLayout::Run;
using Word = IconTextLayout::Word;

// Each run takes the style's weight and stretch over its own font, defaultColor where it names no
// colour, and a size raised to at least 1.
std::vector<Word> wordsOf(const TitleForms::Words& words, const QColor& defaultColor,
                          const IconTextLayout::Style& style)
{
    std::vector<Word> result;
    for (const AttributedText& word : words) {
        Word runs;
        for (const AttributedRun& run : word.runs()) {
            const auto& color = run.attributes.color;
            QFont font = IconTextLayout::fontFor(run.attributes);
            font.setBold(style.bold);
            font.setStretch(style.stretch);
            runs.push_back({QString::fromStdU16String(word.text().substr(run.start, run.length)),
                            font,
                            color ? QColor(color->red, color->green, color->blue) : defaultColor,
                            std::max(1.0, run.attributes.pointSize)});
        }
        result.push_back(std::move(runs));
    }
    return result;
}

// The unit's words on one line, joined by blanks.
Word joined(const std::vector<Word>& words)
{
    Word line;
    for (const Word& word : words) {
        if (!line.empty()) {
            // The blank copies the run before it, so it takes that run's font, colour and size,
            // and it counts as a character in characterColors.
            Run blank = line.back();
            blank.text = QStringLiteral(" ");
            line.push_back(blank);
        }
        line.insert(line.end(), word.begin(), word.end());
    }
    return line;
}

double largestSize(const Word& runs)
{
    double largest = 0;
    for (const Run& run : runs)
        largest = std::max(largest, run.size);
    return largest;
}

QFont scaled(const Run& run, double scale)
{
    QFont font = run.font;
    // The drawn size is the title's size times the scale, rounded and at least 1 pixel: a run of
    // 12 at scale 64/12 draws at 64.
    font.setPixelSize(std::max(1, int(std::lround(run.size * scale))));
    // Hinted heights keep the tops and feet of glyphs on whole pixels; grey edges keep
    // curves apart, so that a small "G" does not read as "0".
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

double digitHeight(const QFont& font)
{
    // Measures the digits' tight bounds, not the text's, so a lead counts as high as digits would
    // stand in its font, whatever characters it holds.
    return QFontMetricsF(font).tightBoundingRect(kDigits).height();
}

// Every way to cut `count` words into one to three lines: the index where each line ends.
std::vector<std::vector<size_t>> arrangements(size_t count)
{
    // The single line comes first, and arrange keeps only a strictly better score, so it wins
    // ties. For 3 words the ends are {3}, {1,3}, {1,2,3} and {2,3}.
    std::vector<std::vector<size_t>> result{{count}};
    if (count > kMaxWordsToBreak)
        return result;
    for (size_t first = 1; first < count; ++first) {
        result.push_back({first, count});
        for (size_t second = first + 1; second < count; ++second)
            result.push_back({first, second, count});
    }
    return result;
}

} // namespace

// One line of words at a scale: its pieces placed from the pen's start, and its ink.
struct IconTextLayout::Line {
    std::vector<Piece> pieces;
    QRectF ink;
};

struct IconTextLayout::Block {
    std::vector<Line> lines;
    QSizeF size;
    double gap = 0;
    QRectF leadInk; // the lead's lines alone: their width and height
};

IconTextLayout::Line IconTextLayout::shape(const std::vector<Word>& words, size_t from, size_t to,
                                           double scale)
{
    Line line;
    qreal x = 0;
    for (size_t i = from; i < to; ++i) {
        // Words are spaced by a blank's advance in the previous piece's font; that blank is not a
        // piece, so it adds width but no ink.
        if (i > from && !line.pieces.empty())
            x += QFontMetricsF(line.pieces.back().font).horizontalAdvance(QLatin1Char(' '));
        for (const Run& run : words[i]) {
            const QFont font = scaled(run, scale);
            const QFontMetricsF metrics(font);
            // The baseline sits at y 0, so ink above it has a negative top.
            line.ink |= metrics.tightBoundingRect(run.text).translated(x, 0);
            line.pieces.push_back({run.text, font, run.color, QPointF(x, 0)});
            x += metrics.horizontalAdvance(run.text);
        }
    }
    return line;
}

// A piece placed in its line, and its lines stacked and centred: its origin from the top left
// of the whole ink.
IconTextLayout::Piece IconTextLayout::placedPiece(Piece piece, const Line& line, qreal top,
                                                  qreal width)
{
    // Centres the line's ink, not its pen start, across the block width, and puts the ink's top at
    // `top`; rounding puts every origin on a whole pixel.
    const qreal left = (width - line.ink.width()) / 2 - line.ink.left();
    piece.origin = QPointF(std::round(piece.origin.x() + left), std::round(top - line.ink.top()));
    return piece;
}

// The lead at `leadPixels` for its largest size, the unit at `unitPixels` for its own (0: none).
IconTextLayout::Block IconTextLayout::block(double leadPixels, double unitPixels) const
{
    Block block;
    // At the reference 64 pixels the gap is round(7.68) = 8, and it is never less than one pixel.
    block.gap = std::max(1.0, std::round(leadPixels * kLineGap));
    size_t from = 0;
    for (size_t end : m_lineEnds) {
        // The scale maps the lead's largest size to leadPixels, so smaller runs keep their
        // proportion to it.
        block.lines.push_back(shape(m_lead, from, end, leadPixels / m_leadLargest));
        from = end;
    }
    qreal width = 0;
    qreal height = block.gap * double(block.lines.size() - 1);
    for (const Line& line : block.lines) {
        width = std::max(width, line.ink.width());
        height += line.ink.height();
    }
    block.leadInk = QRectF(0, 0, width, height);
    // The unit counts in size but not in leadInk; with unitPixels 0 the block holds the lead
    // alone, which fittedWithSmallUnit relies on.
    if (!m_unit.empty() && unitPixels > 0) {
        block.lines.push_back(shape({m_unit}, 0, 1, unitPixels / m_unitLargest));
        width = std::max(width, block.lines.back().ink.width());
        height += block.gap + block.lines.back().ink.height();
    }
    block.size = QSizeF(width, height);
    return block;
}

QFont IconTextLayout::fontFor(const TextAttributes& attributes)
{
    QFont font;
    // The named family comes first, with the default font's family behind it as fallback.
    if (!attributes.fontName.empty())
        font.setFamilies({QString::fromStdString(attributes.fontName), font.family()});
    font.setBold(attributes.bold);
    font.setItalic(attributes.italic);
    return font;
}

IconTextLayout IconTextLayout::arrange(const TitleForms::Form& form, const QColor& defaultColor,
                                       Style style)
{
    IconTextLayout layout;
    layout.m_lead = wordsOf(form.lead, defaultColor, style);
    // The unit always takes the default style, whatever style the lead is drawn in.
    layout.m_unit = joined(wordsOf(form.unit, defaultColor, Style{}));
    layout.m_unitMayShrink = form.unitMayShrink;
    for (const Word& word : layout.m_lead)
        layout.m_leadLargest = std::max(layout.m_leadLargest, largestSize(word));
    layout.m_unitLargest = largestSize(layout.m_unit);
    // With no lead, no line ends are set, so mayReach is false and fittedTo returns the layout
    // with no pieces.
    if (layout.m_lead.empty())
        return layout;
    // The breaks compete at one size; the text grows linearly with it.
    const double unitPixels = kReference * layout.m_unitLargest / layout.m_leadLargest;
    for (const std::vector<size_t>& ends : arrangements(layout.m_lead.size())) {
        IconTextLayout candidate = layout;
        candidate.m_lineEnds = ends;
        const Block block = candidate.block(kReference, unitPixels);
        if (block.size.isEmpty())
            continue;
        // This is the lead's pixel size per pixel of side. A block 128 wide and 80 high at 64
        // scores 0.5, so a 14-pixel box draws the lead near 7 pixels.
        const double perSide = kReference / std::max(block.size.width(), block.size.height());
        if (perSide > layout.m_pixelsPerSide) {
            layout.m_pixelsPerSide = perSide;
            layout.m_lineEnds = ends;
            layout.m_leadWidthPerPixel = block.leadInk.width() / kReference;
        }
    }
    if (layout.m_lineEnds.empty())
        return layout;
    for (const Word& word : layout.m_lead) {
        for (const Run& run : word) {
            // The digit ratio comes from a run at the lead's largest size, the one that sets the
            // scale.
            if (run.size == layout.m_leadLargest)
                layout.m_digitsPerPixel = digitHeight(scaled(run, kReference / run.size)) / kReference;
        }
    }
    // For example, 0.5 × 0.7 = 0.35, so a 14-pixel box is expected to give digits near 4.9 pixels.
    layout.m_leadPerSide = layout.m_pixelsPerSide * layout.m_digitsPerPixel;
    return layout;
}

bool IconTextLayout::mayReach(int side, const Heights& need) const
{
    if (m_lineEnds.empty())
        return false;
    // Hinting moves sizes by a pixel or so either way.
    if (estimatedLeadHeight(side) >= need.lead - 1)
        return true;
    if (!m_unitMayShrink || m_unit.empty() || m_digitsPerPixel <= 0)
        return false;
    // Checks the lead alone at the size that gives its digits the needed height, allowing 10% over
    // the box. Need 8 at 0.72 per pixel asks for 11.1 pixels; at 1.2 width per pixel that is 13.3
    // wide, within 15.4 for a 14-pixel box.
    return m_leadWidthPerPixel * (need.lead / m_digitsPerPixel) <= side * 1.1;
}

IconTextLayout IconTextLayout::fittedTo(int side, const Heights& need) const
{
    if (m_lineEnds.empty() || side <= 0)
        return *this;
    IconTextLayout whole = fittedWhole(side);
    if (whole.reaches(need) || !m_unitMayShrink || m_unit.empty() || m_digitsPerPixel <= 0)
        return whole;
    IconTextLayout small = fittedWithSmallUnit(side, need);
    // The shrunken-unit fit is used only when it meets both needs. Otherwise the proportional fit
    // returns, and legibleLayout may still keep it as the largest.
    return small.reaches(need) ? small : whole;
}

IconTextLayout IconTextLayout::fittedWhole(int side) const
{
    const double unitShare = m_unitLargest / m_leadLargest;
    // Hinting makes small text a little wider or taller: measure the real size and step down.
    int pixels = std::max(1, int(std::floor(m_pixelsPerSide * side)) + 1);
    Block fitted;
    // Steps down a pixel at a time until the block fits, stopping at 1 even if it still overflows;
    // with 0.5 per side in a 14-pixel box it tries 8, then 7.
    for (;; --pixels) {
        fitted = block(pixels, pixels * unitShare);
        if (pixels == 1 || (fitted.size.width() <= side && fitted.size.height() <= side))
            break;
    }
    return placed(fitted);
}

// The lead as large as the unit's need leaves room for, from the height the lead needs up; the
// unit as large as the room left allows, never larger than at the title's proportions.
IconTextLayout IconTextLayout::fittedWithSmallUnit(int side, const Heights& need) const
{
    IconTextLayout best;
    const double unitShare = m_unitLargest / m_leadLargest;
    int unit = 0;
    // Starts a pixel below the size the digit ratio predicts, since hinted digits may already
    // reach the need there.
    for (int pixels = std::max(1, int(std::floor(need.lead / m_digitsPerPixel)) - 1);
         pixels <= 2 * side; ++pixels) {
        const Block lead = block(pixels, 0);
        // The lead must leave room for its gap and some unit; once it cannot, any larger lead fits
        // no better, so the search ends.
        if (lead.size.width() > side || lead.size.height() + lead.gap >= side)
            break;
        if (placed(lead).heights().lead < need.lead)
            continue;
        // A larger lead leaves less room: the unit only ever shrinks from here.
        unit = unit > 0 ? unit : int(std::ceil(pixels * unitShare));
        Block whole = block(pixels, unit);
        while (unit > 1 && (whole.size.width() > side || whole.size.height() > side))
            whole = block(pixels, --unit);
        const IconTextLayout candidate = placed(whole);
        // A unit that cannot fit or falls below its own need ends the search. best keeps the
        // largest lead that passed, or stays empty so fittedTo falls back to the whole fit.
        if (whole.size.width() > side || whole.size.height() > side ||
            candidate.heights().unit < need.unit)
            break;
        best = candidate;
    }
    return best;
}

IconTextLayout IconTextLayout::placed(const Block& block) const
{
    IconTextLayout layout = *this;
    // Only pieces, heights and size are replaced, so one arranged layout can be fitted to every
    // square.
    layout.m_pieces.clear();
    layout.m_heights = {};
    qreal top = 0;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        for (const Piece& piece : line.pieces) {
            layout.m_pieces.push_back(placedPiece(piece, line, top, block.size.width()));
            // Lines below the count of line ends are the lead; a line after them is the unit,
            // measured by its ink height.
            if (i < m_lineEnds.size())
                layout.m_heights.lead =
                    std::max(layout.m_heights.lead, int(std::lround(digitHeight(piece.font))));
        }
        if (i >= m_lineEnds.size())
            layout.m_heights.unit = int(std::lround(line.ink.height()));
        top += line.ink.height() + block.gap;
    }
    layout.m_size = block.size;
    return layout;
}

bool IconTextLayout::reaches(const Heights& need) const
{
    return !isEmpty() && m_heights.lead >= need.lead &&
           (m_unit.empty() || m_heights.unit >= need.unit);
}

std::vector<QColor> IconTextLayout::characterColors() const
{
    std::vector<QColor> colors;
    for (const Piece& piece : m_pieces)
        colors.insert(colors.end(), size_t(piece.text.size()), piece.color);
    return colors;
}

QPointF IconTextLayout::topLeftAt(const QPointF& centre) const
{
    // Rounding keeps the whole-pixel origins on whole pixels: centre 8 with size 13 gives 1.5,
    // rounded to 2.
    return {std::round(centre.x() - m_size.width() / 2), std::round(centre.y() - m_size.height() / 2)};
}

QRectF IconTextLayout::outlineBounds(const QPointF& centre) const
{
    const QPointF topLeft = topLeftAt(centre);
    QPainterPath outlines;
    // The path holds unhinted outlines, so these bounds scale exactly under a scaling painter,
    // unlike hinted drawn text.
    for (const Piece& piece : m_pieces)
        outlines.addText(topLeft + piece.origin, piece.font, piece.text);
    return outlines.boundingRect();
}

void IconTextLayout::draw(QPainter& painter, const QPointF& centre,
                          const std::function<QColor(const QColor&)>& recolor) const
{
    const QPointF topLeft = topLeftAt(centre);
    for (const Piece& piece : m_pieces) {
        painter.setFont(piece.font);
        painter.setPen(recolor(piece.color));
        painter.drawText(topLeft + piece.origin, piece.text);
    }
}
