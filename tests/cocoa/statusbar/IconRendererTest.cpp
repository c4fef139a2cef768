#include "Contrast.h"
#include "IconPixels.h"
#include "IconRenderer.h"
#include "TestApplication.h"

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

// The program's 14 x 14 picture stands in as a blue square with a yellow corner.
QImage picture()
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixelColor(13, 13, QColor(255, 255, 0));
    return image;
}

class IconRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication::ensure(); }
};

struct TextCase {
    const char* name;
    std::u16string title;
    std::optional<RgbColor> color;
    double size;
};

const TextCase kTextCases[] = {
    {"plain", u"74.22 GB", std::nullopt, 14},
    {"warning", u"0.42 GB", kWarning, 14},
    {"warning, large", u"3.21 GB", kWarning, 28},
    {"black", u"123.45 GB", RgbColor{0, 0, 0}, 12},
    {"white", u"9.99 GB", RgbColor{255, 255, 255}, 12},
    {"yellow", u"1234.5 GB", RgbColor{255, 255, 0}, 18},
    {"middle grey", u"5.00 GB", RgbColor{119, 119, 119}, 14},
    {"uptime", u"Uptime 3d 4h", std::nullopt, 14},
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
            const QColor text = qColor(c.color);
            EXPECT_GE(IconPixels::textPixels(icon, text), side / 2) << "the text is drawn";
            EXPECT_GE(IconPixels::worstTextContrast(icon, text), Contrast::kReadable)
                << "over black and over white";
            // Drawn at its size, not a small picture in a large square.
            const QRect bounds = IconPixels::textBounds(icon, text);
            EXPECT_GE(std::max(bounds.width(), bounds.height()), side * 3 / 4);
            EXPECT_EQ(IconPixels::textPixels(icon, QColor(0, 0, 255)), 0)
                << "the image gives way to the title";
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

TEST_F(IconRendererTest, TheLabelLookShowsTheImageAloneAndTheTitlesColourBesideIt)
{
    const QImage image = picture();
    const QList<QImage> plain =
        IconRenderer::render(image, titled(u"74.22 GB", std::nullopt), PanelLook::Label);
    EXPECT_EQ(plain, IconRenderer::render(image, {}, PanelLook::Label))
        << "the label carries the title: the figure is not drawn again";
    const QList<QImage> warning =
        IconRenderer::render(image, titled(u"0.42 GB", kWarning), PanelLook::Label);
    const QList<QImage> dot =
        IconRenderer::render({}, titled(u"0.42 GB", kWarning), PanelLook::Label);
    ASSERT_EQ(plain.size(), qsizetype(IconRenderer::kSizes.size()));
    ASSERT_EQ(warning.size(), plain.size());
    ASSERT_EQ(dot.size(), plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int side = IconRenderer::kSizes[size_t(i)];
        SCOPED_TRACE(side);
        EXPECT_EQ(plain[i].size(), QSize(side, side));
        EXPECT_EQ(IconPixels::textPixels(plain[i], qColor(kWarning)), 0);
        EXPECT_GT(IconPixels::textPixels(warning[i], QColor(0, 0, 255)), 50) << "the image";
        EXPECT_GT(IconPixels::textPixels(warning[i], qColor(kWarning)), side * 2)
            << "on a plate in the warning colour";
        EXPECT_GT(IconPixels::textPixels(dot[i], qColor(kWarning)), side * 2);
    }
    EXPECT_TRUE(IconRenderer::render({}, titled(u"74.22 GB", std::nullopt), PanelLook::Label)
                    .isEmpty())
        << "no image and no colour: nothing beside the label";
}

TEST_F(IconRendererTest, AnImageIsEnlargedByWholeFactorsAndShrunkToFit)
{
    const QImage image = picture();
    struct Case {
        int side;
        int factor; // 0: shrunk
    };
    for (const Case c : {Case{16, 1}, Case{22, 1}, Case{24, 1}, Case{32, 2}, Case{48, 3}}) {
        SCOPED_TRACE(c.side);
        const QImage icon = IconRenderer::renderSquare(c.side, image, {}, PanelLook::Label);
        const int drawn = 14 * c.factor;
        const int offset = (c.side - drawn) / 2;
        EXPECT_EQ(icon.pixelColor(offset, offset), QColor(0, 0, 255));
        EXPECT_EQ(icon.pixelColor(offset + drawn - 1, offset + drawn - 1), QColor(255, 255, 0));
        EXPECT_EQ(icon.pixelColor(offset + drawn - c.factor, offset + drawn - c.factor),
                  QColor(255, 255, 0))
            << "every pixel of the picture stays a sharp square";
        EXPECT_EQ(icon.pixelColor(offset + drawn - c.factor - 1, offset + drawn - 1),
                  QColor(0, 0, 255));
    }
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
