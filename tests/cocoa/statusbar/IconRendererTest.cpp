#include "IconRenderer.h"
#include "RtfReader.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

using namespace cocoa;

namespace {

// Pixels that show a colour: opaque enough and within a small distance of it.
int pixelsOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 12 &&
                std::abs(pixel.green() - color.green()) < 12 &&
                std::abs(pixel.blue() - color.blue()) < 12)
                ++count;
        }
    }
    return count;
}

AttributedText coloured(const std::u16string& text, RgbColor color, double size)
{
    TextAttributes attributes;
    attributes.color = color;
    attributes.pointSize = size;
    return AttributedText::plain(text, attributes);
}

class IconRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApplication::ensure(); }
};

} // namespace

TEST_F(IconRendererTest, DrawsTheTitleInItsColourAndSize)
{
    IconRenderer renderer;
    renderer.setDefaultColor(Qt::black);
    const QImage warning = renderer.render({}, coloured(u"12.34 GB", {200, 10, 20}, 14));
    ASSERT_FALSE(warning.isNull());
    EXPECT_EQ(warning.format(), QImage::Format_ARGB32);
    EXPECT_GT(pixelsOf(warning, QColor(200, 10, 20)), 10);
    EXPECT_EQ(pixelsOf(warning, Qt::black), 0);

    const QImage plain = renderer.render({}, AttributedText::plain(u"12.34 GB"));
    EXPECT_GT(pixelsOf(plain, Qt::black), 10) << "no colour in the title: the default colour";
    EXPECT_EQ(pixelsOf(plain, QColor(200, 10, 20)), 0);

    const QImage large = renderer.render({}, coloured(u"12.34 GB", {200, 10, 20}, 28));
    EXPECT_GT(large.height(), warning.height());
    EXPECT_GT(large.width(), warning.width());
}

TEST_F(IconRendererTest, TheImageStandsLeftOfTheTitle)
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    IconRenderer renderer;
    const RtfResult title = RtfReader().read(
        "{\\rtf1{\\colortbl;\\red200\\green10\\blue20;}\\fs28\\cf1 5.00 GB}");
    ASSERT_TRUE(title.ok());
    const QImage icon = renderer.render(image, title.text);
    ASSERT_GE(icon.height(), 14);
    EXPECT_GT(icon.width(), 14 + IconRenderer::kGap);
    const int top = (icon.height() - 14) / 2;
    EXPECT_EQ(icon.pixelColor(0, top), QColor(0, 0, 255));
    EXPECT_EQ(icon.pixelColor(13, top + 13), QColor(0, 0, 255));
    EXPECT_EQ(pixelsOf(icon.copy(0, 0, 14 + IconRenderer::kGap, icon.height()),
                       QColor(200, 10, 20)),
              0);
    EXPECT_GT(pixelsOf(icon.copy(14 + IconRenderer::kGap, 0, icon.width(), icon.height()),
                       QColor(200, 10, 20)),
              10);

    const QImage imageOnly = renderer.render(image, {});
    EXPECT_EQ(imageOnly.size(), QSize(14, 14));
    EXPECT_TRUE(renderer.render({}, {}).isNull());
    EXPECT_TRUE(IconRenderer::toIconPixmap({}).bytes.isEmpty());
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
}

TEST_F(IconRendererTest, TitlesStayInsideTheLimits)
{
    const QImage wide = IconRenderer().render({}, AttributedText::plain(std::u16string(2000, u'W')));
    EXPECT_EQ(wide.width(), IconRenderer::kMaxWidth);
    const QImage tall = IconRenderer().render({}, coloured(u"X", {0, 0, 0}, 4000));
    EXPECT_LE(tall.height(), IconRenderer::kMaxHeight);
}
