#include "Contrast.h"
#include "IconPixels.h"
#include "IconRenderer.h"
#include "TestApplication.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

using namespace cocoa;

namespace {

const RgbColor kWarning{200, 10, 20};

AttributedText titled(const std::u16string& text, std::optional<RgbColor> color, double size = 14)
{
    TextAttributes attributes;
    attributes.color = color;
    attributes.pointSize = size;
    return AttributedText::plain(text, attributes);
}

QColor qColor(const std::optional<RgbColor>& color)
{
    return color ? QColor(color->red, color->green, color->blue) : IconRenderer::defaultTextColor();
}

// A 14 x 14 picture with one odd pixel: a blue square with a yellow corner.
QImage picture()
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixelColor(13, 13, QColor(255, 255, 0));
    return image;
}

// What the program gives: a disk seen from the front, a light body in a dark outline, on
// nothing.
QImage diskPicture()
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 3.5, 0, 10.5);
    shade.setColorAt(0, QColor(214, 218, 224));
    shade.setColorAt(1, QColor(120, 126, 136));
    painter.setPen(QPen(QColor(40, 44, 52), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(0.5, 3.5, 13, 7), 2, 2);
    return image;
}

// What a glance needs at each size the icon is drawn at: the digits' height (8 at the sizes
// panels draw at 16 to 20 pixels; from 22 up, what two digits over "GB" were given before) and
// the height of a unit's letters under them.
struct Need {
    int side;
    int digits;
    int unit;
};
const Need kNeeds[] = {{16, 8, 5}, {18, 8, 6}, {20, 8, 7}, {22, 9, 7},
                       {24, 9, 8}, {32, 12, 10}, {48, 18, 15}};

const QColor kPanels[] = {Qt::white, QColor(0xEF, 0xF0, 0xF1), QColor(0x35, 0x35, 0x35), Qt::black};

class IconRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication::ensure(); }
};

struct TextCase {
    const char* name;
    std::u16string title;
    std::optional<RgbColor> color;
    double size;
    QColor drawn; // the colour the text is drawn in
};

const TextCase kTextCases[] = {
    {"plain", u"74.22 GB", std::nullopt, 14, Qt::white},
    {"warning", u"0.42 GB", kWarning, 14, Qt::white},
    {"warning, large", u"3.21 GB", kWarning, 28, Qt::white},
    {"black", u"123.45 GB", RgbColor{0, 0, 0}, 12, Qt::black},
    {"white", u"9.99 GB", RgbColor{255, 255, 255}, 12, Qt::white},
    {"yellow", u"1234.5 GB", RgbColor{255, 255, 0}, 18, QColor(255, 255, 0)},
    {"middle grey", u"5.00 GB", RgbColor{119, 119, 119}, 14, QColor(119, 119, 119)},
    {"uptime", u"Uptime 3d 4h", std::nullopt, 14, Qt::white},
};

} // namespace

TEST_F(IconRendererTest, TextInTheIconIsSquareAtEverySizeAndReadableOnDarkAndLightPanels)
{
    for (const TextCase& c : kTextCases) {
        const QList<QImage> icons =
            IconRenderer::render(picture(), titled(c.title, c.color, c.size), PanelLook::TextInIcon);
        ASSERT_EQ(icons.size(), qsizetype(IconRenderer::kSizes.size())) << c.name;
        for (qsizetype i = 0; i < icons.size(); ++i) {
            const QImage& icon = icons[i];
            const int side = IconRenderer::kSizes[size_t(i)];
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(side));
            EXPECT_EQ(icon.size(), QSize(side, side));
            EXPECT_EQ(icon.format(), QImage::Format_ARGB32);
            EXPECT_GE(IconPixels::textPixels(icon, c.drawn), side / 2) << "the text is drawn";
            EXPECT_GE(IconPixels::worstTextContrast(icon, c.drawn), Contrast::kReadable)
                << "over black and over white";
            // Drawn at its size, not a small picture in a large square.
            const QRect bounds = IconPixels::textBounds(icon, c.drawn);
            EXPECT_GE(std::max(bounds.width(), bounds.height()), side * 2 / 3);
            EXPECT_EQ(IconPixels::textPixels(icon, QColor(0, 0, 255)), 0)
                << "the image gives way to the title";
        }
    }
}

// Every free space from megabytes to tens of terabytes, as the program writes it, at every size
// that text is drawn into: the figure's digits as high as a glance needs (read from the pixels),
// in smooth glyphs, and a figure in another unit than the title's always with that unit.
TEST_F(IconRendererTest, TheFigureReadsAtAGlanceAtEverySize)
{
    struct Figure {
        std::u16string title;
        bool otherUnit; // only shown in megabytes or terabytes, so its unit must show
    };
    const Figure figures[] = {
        {u".05 GB", true},     {u".50 GB", false},     {u"5.67 GB", false},
        {u"79.40 GB", false},  {u"512.00 GB", false},  {u"999.90 GB", false},
        {u"1500.00 GB", true}, {u"12000.00 GB", true}, {u"45000.00 GB", true},
    };
    for (const Figure& figure : figures) {
        for (const std::optional<RgbColor>& color : {std::optional<RgbColor>(), std::optional(kWarning)}) {
            const QList<QImage> icons =
                IconRenderer::render({}, titled(figure.title, color), PanelLook::TextInIcon);
            ASSERT_EQ(icons.size(), qsizetype(std::size(kNeeds)));
            for (size_t i = 0; i < std::size(kNeeds); ++i) {
                const Need& need = kNeeds[i];
                SCOPED_TRACE(QString::fromStdU16String(figure.title).toStdString() +
                             (color ? " warning" : "") + " at " + std::to_string(need.side));
                const std::vector<int> bands = IconPixels::textBands(icons[qsizetype(i)]);
                ASSERT_FALSE(bands.empty()) << "no text";
                EXPECT_GE(bands[0], need.digits) << "the figure's height";
                EXPECT_LE(bands.size(), 2u);
                if (figure.otherUnit) {
                    EXPECT_EQ(bands.size(), 2u) << "the unit under the figure";
                }
                if (bands.size() == 2) {
                    EXPECT_GE(bands[1], need.unit) << "the unit's height";
                }
                EXPECT_GE(IconPixels::greyEdgePixels(icons[qsizetype(i)]), 3)
                    << "glyphs are smoothed";
            }
        }
    }
}

// The uptime item's title ("Uptime 3d 4h") at every size: the days, and the hours where they fit
// at that height, as high as the figure's digits; the hours are left out only where both do not
// fit (never at 32 pixels).
TEST_F(IconRendererTest, TheUptimeReadsAtAGlanceAtEverySize)
{
    for (const std::u16string title : {u"Uptime 3d 4h", u"Uptime 0d 5h", u"Uptime 12d 23h"}) {
        const QList<QImage> icons =
            IconRenderer::render({}, titled(title, std::nullopt), PanelLook::TextInIcon);
        ASSERT_EQ(icons.size(), qsizetype(std::size(kNeeds)));
        for (size_t i = 0; i < std::size(kNeeds); ++i) {
            SCOPED_TRACE(QString::fromStdU16String(title).toStdString() + " at " +
                         std::to_string(kNeeds[i].side));
            const std::vector<int> bands = IconPixels::textBands(icons[qsizetype(i)]);
            ASSERT_FALSE(bands.empty()) << "no text";
            EXPECT_LE(bands.size(), 2u) << "days over hours at most";
            for (int band : bands)
                EXPECT_GE(band, kNeeds[i].digits);
            if (kNeeds[i].side == 32) {
                EXPECT_EQ(bands.size(), 2u) << "the hours where there is room";
            }
        }
    }
}

// Some panels take the largest icon whatever size they draw at and shrink it smoothly (waybar,
// to 16 pixels unless told otherwise): shrunk so, it still reads as the 16-pixel icon does.
TEST_F(IconRendererTest, TheLargestIconShrunkToTheSmallestSizeStillReads)
{
    for (const std::u16string title : {u"79.40 GB", u"512.00 GB", u"1500.00 GB", u".05 GB",
                                       u"Uptime 12d 23h"}) {
        for (const std::optional<RgbColor>& color : {std::optional<RgbColor>(), std::optional(kWarning)}) {
            SCOPED_TRACE(QString::fromStdU16String(title).toStdString() + (color ? " warning" : ""));
            const QList<QImage> icons =
                IconRenderer::render({}, titled(title, color), PanelLook::TextInIcon);
            ASSERT_EQ(icons.size(), qsizetype(std::size(kNeeds)));
            const std::vector<int> smallest = IconPixels::textBands(icons.front());
            const std::vector<int> shrunk = IconPixels::textBands(icons.back().scaled(
                kNeeds[0].side, kNeeds[0].side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            ASSERT_EQ(shrunk.size(), smallest.size()) << "the same lines as the smallest";
            EXPECT_GE(shrunk[0], kNeeds[0].digits) << "the figure's height";
            if (shrunk.size() == 2) {
                EXPECT_GE(shrunk[1], kNeeds[0].unit) << "the unit's height";
            }
        }
    }
}

TEST_F(IconRendererTest, EveryColourOfAManyColouredTitleIsReadable)
{
    AttributedText title;
    TextAttributes white;
    white.color = RgbColor{255, 255, 255};
    TextAttributes black;
    black.color = RgbColor{0, 0, 0};
    title.append(u"88", white);
    title.append(u" GB", black);
    const QImage icon = IconRenderer::renderSquare(48, {}, title, PanelLook::TextInIcon);
    // One of the two must give way on whichever plate is chosen; what it is drawn in is read.
    const QColor plate = icon.pixelColor(24, 1);
    ASSERT_EQ(plate.alpha(), 255);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            if (pixel.alpha() == 255 && (pixel == QColor(Qt::white) || pixel == QColor(Qt::black))) {
                EXPECT_GE(Contrast::ratio(pixel, plate), Contrast::kReadable) << x << "," << y;
            }
        }
    }
}

// The warning must catch the eye at least as well as the normal look on light, grey and dark
// panels, in both looks and at every size, and not by its hue alone: in grey it still differs.
TEST_F(IconRendererTest, TheWarningStandsOutAtLeastAsMuchAsTheNormalLookAndNotByHueAlone)
{
    for (const PanelLook look : {PanelLook::TextInIcon, PanelLook::Label}) {
        const QList<QImage> normal =
            IconRenderer::render(diskPicture(), titled(u"79.40 GB", std::nullopt), look);
        const QList<QImage> warning =
            IconRenderer::render(diskPicture(), titled(u"79.40 GB", kWarning), look);
        ASSERT_EQ(normal.size(), qsizetype(IconRenderer::kSizes.size()));
        ASSERT_EQ(warning.size(), normal.size());
        for (qsizetype i = 0; i < normal.size(); ++i) {
            for (const QColor& panel : kPanels) {
                SCOPED_TRACE(std::string(look == PanelLook::Label ? "label" : "text in icon") +
                             " at " + std::to_string(IconRenderer::kSizes[size_t(i)]) + " on " +
                             panel.name().toStdString());
                const double plain = IconPixels::standOut(normal[i], panel);
                const double warned = IconPixels::standOut(warning[i], panel);
                EXPECT_GE(warned, plain);
                EXPECT_GE(warned, 3.0) << "what graphics need against what is around them";
                EXPECT_GE(IconPixels::lightnessDifference(normal[i], warning[i], panel, 2.0), 0.3)
                    << "told apart in grey";
            }
            const QColor text = IconPixels::textOnPlate(warning[i]);
            EXPECT_GE(Contrast::ratio(text, IconPixels::plateOf(warning[i])), Contrast::kReadable)
                << "what stands on the warning's plate reads";
        }
    }
}

TEST_F(IconRendererTest, TheLabelLookShowsTheImageAloneAndTheTitlesColourBesideIt)
{
    const QImage image = picture();
    const QList<QImage> plain =
        IconRenderer::render(image, titled(u"74.22 GB", std::nullopt), PanelLook::Label);
    EXPECT_EQ(plain, IconRenderer::render(image, {}, PanelLook::Label))
        << "the label carries the title: the figure is not drawn again";
    const QColor custom(0, 128, 0);
    const QList<QImage> coloured = IconRenderer::render(
        image, titled(u"74.22 GB", RgbColor{0, 128, 0}), PanelLook::Label);
    const QList<QImage> dot =
        IconRenderer::render({}, titled(u"74.22 GB", RgbColor{0, 128, 0}), PanelLook::Label);
    const QList<QImage> warning =
        IconRenderer::render(image, titled(u"0.42 GB", kWarning), PanelLook::Label);
    const QList<QImage> warningWithoutImage =
        IconRenderer::render({}, titled(u"0.42 GB", kWarning), PanelLook::Label);
    ASSERT_EQ(plain.size(), qsizetype(IconRenderer::kSizes.size()));
    for (const QList<QImage>* icons : {&coloured, &dot, &warning, &warningWithoutImage})
        ASSERT_EQ(icons->size(), plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int side = IconRenderer::kSizes[size_t(i)];
        SCOPED_TRACE(side);
        EXPECT_EQ(plain[i].size(), QSize(side, side));
        EXPECT_EQ(IconPixels::textPixels(plain[i], qColor(kWarning)), 0);
        EXPECT_GT(IconPixels::textPixels(coloured[i], QColor(0, 0, 255)), 50) << "the image";
        EXPECT_GT(IconPixels::textPixels(coloured[i], custom), side * 2)
            << "on a plate in the title's colour";
        EXPECT_GT(IconPixels::textPixels(dot[i], custom), side * 2) << "a dot in it";
        // An alarm: a sign in place of the image, the same with or without one.
        EXPECT_EQ(IconPixels::textPixels(warning[i], QColor(0, 0, 255)), 0);
        EXPECT_EQ(warning[i], warningWithoutImage[i]);
        EXPECT_GT(IconPixels::textPixels(warning[i], qColor(kWarning)), side * side / 3)
            << "a plate in the warning colour";
        EXPECT_GE(IconPixels::textPixels(warning[i], Qt::white), side * side / 12)
            << "a mark on it";
    }
    EXPECT_TRUE(IconRenderer::render({}, titled(u"74.22 GB", std::nullopt), PanelLook::Label)
                    .isEmpty())
        << "no image and no colour: nothing beside the label";
}

// The program's picture is 14 pixels square, plates, rings, marks and text are drawn at each
// size: nothing larger is a small icon blown up into blocks.
TEST_F(IconRendererTest, EverySizeIsDrawnAtItsOwnResolution)
{
    const QImage image = picture();
    const QImage at16 = IconRenderer::renderSquare(16, image, {}, PanelLook::Label);
    EXPECT_EQ(at16.pixelColor(1, 1), QColor(0, 0, 255)) << "at 16 the picture as it is";
    EXPECT_EQ(at16.pixelColor(14, 14), QColor(255, 255, 0));
    EXPECT_EQ(at16.pixelColor(13, 14), QColor(0, 0, 255));
    struct Case {
        const char* name;
        QImage picture;
        AttributedText title;
        PanelLook look;
    };
    const Case cases[] = {
        {"picture", diskPicture(), {}, PanelLook::Label},
        {"warning sign", diskPicture(), titled(u"0.42 GB", kWarning), PanelLook::Label},
        {"figure", {}, titled(u"79.40 GB", std::nullopt), PanelLook::TextInIcon},
        {"warning figure", {}, titled(u"4.21 GB", kWarning), PanelLook::TextInIcon},
    };
    for (const Case& c : cases) {
        const QImage small = IconRenderer::renderSquare(16, c.picture, c.title, c.look);
        for (const int factor : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(16 * factor));
            const QImage large = IconRenderer::renderSquare(16 * factor, c.picture, c.title, c.look);
            const QImage blownUp = small.scaled(small.size() * factor, Qt::IgnoreAspectRatio,
                                                Qt::FastTransformation);
            EXPECT_NE(large, blownUp);
            EXPECT_GE(IconPixels::unevenBlockShare(large, factor), 0.15)
                << "edges drawn at this size, not in blocks of " << factor;
        }
    }
    const QImage at48 = IconRenderer::renderSquare(48, image, {}, PanelLook::Label);
    EXPECT_EQ(at48.pixelColor(24, 24), QColor(0, 0, 255)) << "the picture fills the square";
    EXPECT_EQ(at48.pixelColor(4, 4), QColor(0, 0, 255));
    EXPECT_EQ(at48.pixelColor(2, 2).alpha(), 0);

    QImage large(64, 32, QImage::Format_ARGB32);
    large.fill(QColor(0, 0, 255));
    const QImage shrunk = IconRenderer::renderSquare(22, large, {}, PanelLook::TextInIcon);
    EXPECT_EQ(shrunk.size(), QSize(22, 22));
    EXPECT_EQ(shrunk.pixelColor(11, 11), QColor(0, 0, 255)) << "no title: the image is the icon";
    EXPECT_EQ(shrunk.pixelColor(11, 2).alpha(), 0) << "the aspect is kept";
    EXPECT_TRUE(IconRenderer::render({}, {}, PanelLook::TextInIcon).isEmpty());
}

TEST_F(IconRendererTest, AVeryLongOrLargeTitleStillFits)
{
    for (const AttributedText& title : {AttributedText::plain(std::u16string(2000, u'W')),
                                        titled(u"X", RgbColor{0, 0, 0}, 4000),
                                        titled(u"a b c d e f g h i j k l m n o p q r s", std::nullopt)}) {
        const QImage icon = IconRenderer::renderSquare(22, {}, title, PanelLook::TextInIcon);
        EXPECT_EQ(icon.size(), QSize(22, 22));
    }
}

TEST_F(IconRendererTest, IconPixmapIsArgbInNetworkByteOrder)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0x11, 0x22, 0x33, 0x80));
    image.setPixel(1, 0, qRgba(0xC8, 0x0A, 0x14, 0xFF));
    const IconPixmap pixmap = IconRenderer::toIconPixmap(image);
    EXPECT_EQ(pixmap.width, 2);
    EXPECT_EQ(pixmap.height, 1);
    EXPECT_EQ(pixmap.bytes, QByteArray("\x80\x11\x22\x33\xFF\xC8\x0A\x14", 8));
    EXPECT_TRUE(IconRenderer::toIconPixmap({}).bytes.isEmpty());
}

TEST_F(IconRendererTest, TheMenuBarWidthIsTheImageAGapAndTheTitle)
{
    const AttributedText title = titled(u"12.34 GB", std::nullopt);
    const int text = IconRenderer::menuBarWidth({}, title);
    EXPECT_GT(text, 30);
    EXPECT_EQ(IconRenderer::menuBarWidth(picture(), title), 14 + IconRenderer::kMenuBarGap + text);
    EXPECT_EQ(IconRenderer::menuBarWidth(picture(), {}), 14);
    EXPECT_GT(IconRenderer::menuBarWidth({}, titled(u"12.34 GB", kWarning, 28)), text);
}
