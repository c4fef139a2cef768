#include "IconTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

using cocoa::AttributedRun;
using cocoa::AttributedText;
using cocoa::TextAttributes;

namespace {

constexpr double kReference = 64.0; // pixel size of the largest font while arrangements compete
constexpr double kLineGap = 0.12;   // between lines, a share of the largest font's pixel size
constexpr size_t kMaxWordsToBreak = 16;
constexpr int kSmoothFrom = 12; // pixel size from which text is anti-aliased

using Run = IconTextLayout::Run;
using Word = IconTextLayout::Word;

std::vector<Word> wordsOf(const TitleForms::Words& words, const QColor& defaultColor)
{
    std::vector<Word> result;
    for (const AttributedText& word : words) {
        Word runs;
        for (const AttributedRun& run : word.runs()) {
            const auto& color = run.attributes.color;
            runs.push_back({QString::fromStdU16String(word.text().substr(run.start, run.length)),
                            IconTextLayout::fontFor(run.attributes),
                            color ? QColor(color->red, color->green, color->blue) : defaultColor,
                            std::max(1.0, run.attributes.pointSize)});
        }
        result.push_back(std::move(runs));
    }
    return result;
}

QFont scaled(const Run& run, double scale)
{
    QFont font = run.font;
    const int pixels = std::max(1, int(std::lround(run.size * scale)));
    font.setPixelSize(pixels);
    // Grey edges blur glyphs a few pixels high; hinted solid pixels read better there.
    if (pixels < kSmoothFrom) {
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
    }
    return font;
}

// One line of words at a scale: its pieces placed from the pen's start, and its ink.
struct Line {
    std::vector<IconTextLayout::Piece> pieces;
    QRectF ink;
};

Line shape(const std::vector<Word>& words, size_t from, size_t to, double scale)
{
    Line line;
    qreal x = 0;
    for (size_t i = from; i < to; ++i) {
        if (i > from && !line.pieces.empty())
            x += QFontMetricsF(line.pieces.back().font).horizontalAdvance(QLatin1Char(' '));
        for (const Run& run : words[i]) {
            const QFont font = scaled(run, scale);
            const QFontMetricsF metrics(font);
            line.ink |= metrics.tightBoundingRect(run.text).translated(x, 0);
            line.pieces.push_back({run.text, font, run.color, QPointF(x, 0)});
            x += metrics.horizontalAdvance(run.text);
        }
    }
    return line;
}

// Lines stacked and centred, each piece's origin from the top left of the whole ink.
IconTextLayout::Piece placed(IconTextLayout::Piece piece, const Line& line, qreal top, qreal width)
{
    const qreal left = (width - line.ink.width()) / 2 - line.ink.left();
    piece.origin = QPointF(std::round(piece.origin.x() + left), std::round(top - line.ink.top()));
    return piece;
}

// Every way to cut `count` words into one to three lines: the index where each line ends.
std::vector<std::vector<size_t>> arrangements(size_t count)
{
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

struct Block {
    std::vector<Line> lines;
    QSizeF size;
};

Block stack(const std::vector<Word>& words, const std::vector<size_t>& ends, double scale,
            double gap)
{
    Block block;
    size_t from = 0;
    for (size_t end : ends) {
        block.lines.push_back(shape(words, from, end, scale));
        from = end;
    }
    qreal width = 0;
    qreal height = gap * double(block.lines.size() - 1);
    for (const Line& line : block.lines) {
        width = std::max(width, line.ink.width());
        height += line.ink.height();
    }
    block.size = QSizeF(width, height);
    return block;
}

} // namespace

QFont IconTextLayout::fontFor(const TextAttributes& attributes)
{
    QFont font;
    if (!attributes.fontName.empty())
        font.setFamilies({QString::fromStdString(attributes.fontName), font.family()});
    font.setBold(attributes.bold);
    font.setItalic(attributes.italic);
    return font;
}

IconTextLayout IconTextLayout::arrange(const TitleForms::Words& title, const QColor& defaultColor)
{
    IconTextLayout layout;
    layout.m_words = wordsOf(title, defaultColor);
    for (const Word& word : layout.m_words) {
        for (const Run& run : word)
            layout.m_largest = std::max(layout.m_largest, run.size);
    }
    if (layout.m_words.empty())
        return layout;
    // The breaks compete at one size; the text grows linearly with it.
    for (const std::vector<size_t>& ends : arrangements(layout.m_words.size())) {
        const Block block = stack(layout.m_words, ends, kReference / layout.m_largest,
                                  kReference * kLineGap);
        if (block.size.isEmpty())
            continue;
        const double perSide =
            kReference / std::max(block.size.width(), block.size.height());
        if (perSide > layout.m_pixelsPerSide) {
            layout.m_pixelsPerSide = perSide;
            layout.m_lineEnds = ends;
        }
    }
    return layout;
}

IconTextLayout IconTextLayout::fittedTo(int side) const
{
    IconTextLayout layout = *this;
    layout.m_pieces.clear();
    if (m_lineEnds.empty() || side <= 0)
        return layout;
    // Hinting makes small text a little wider or taller: measure the real size and step down.
    int pixels = std::max(1, int(std::floor(m_pixelsPerSide * side)));
    Block block;
    double gap = 1;
    for (;; --pixels) {
        gap = std::max(1.0, std::round(pixels * kLineGap));
        block = stack(m_words, m_lineEnds, pixels / m_largest, gap);
        if (pixels == 1 || (block.size.width() <= side && block.size.height() <= side))
            break;
    }
    qreal top = 0;
    for (const Line& line : block.lines) {
        for (const Piece& piece : line.pieces)
            layout.m_pieces.push_back(placed(piece, line, top, block.size.width()));
        top += line.ink.height() + gap;
    }
    layout.m_size = block.size;
    layout.m_pixelSize = pixels;
    return layout;
}

std::vector<QColor> IconTextLayout::characterColors() const
{
    std::vector<QColor> colors;
    for (const Piece& piece : m_pieces)
        colors.insert(colors.end(), size_t(piece.text.size()), piece.color);
    return colors;
}

void IconTextLayout::draw(QPainter& painter, const QPointF& centre,
                          const std::function<QColor(const QColor&)>& recolor) const
{
    const QPointF topLeft(std::round(centre.x() - m_size.width() / 2),
                          std::round(centre.y() - m_size.height() / 2));
    for (const Piece& piece : m_pieces) {
        painter.setFont(piece.font);
        painter.setPen(recolor(piece.color));
        painter.drawText(topLeft + piece.origin, piece.text);
    }
}
