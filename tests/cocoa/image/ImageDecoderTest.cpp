/*
 * Checks ImageDecoder on pictures made here and on samples from disk. An 8 x 8 reference is
 * encoded by Qt into several formats and decoded back, and two corner pixels are compared within a
 * tolerance set for each format. For bad input the test expects a given ImageError and a null
 * image. One such input is a real PNG whose header is rewritten with a matching CRC, so only the
 * claimed size is wrong. Byte and dimension limits, and decodeFile on a missing path and on a
 * folder, are checked last.
 */
#include "ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace cocoa;

namespace {

const QColor kRed(200, 10, 20);
const QColor kBlue(0, 0, 255);

// 8 x 8, red with a blue 4 x 4 square at the top left (big enough to survive JPEG's chroma
// subsampling); the samples drawn by another encoder look alike.
QImage reference()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(kRed);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, kBlue);
    }
    return image;
}

QByteArray encoded(const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps JPEG's loss small. A failed save is reported with the format, and whatever
    // bytes were written are still returned.
    EXPECT_TRUE(reference().save(&buffer, format, 100)) << format;
    return bytes;
}

QByteArray sample(const char* name)
{
    QFile file(QStringLiteral(COCOA_IMAGE_SAMPLES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // Alpha is not compared, and a tolerance of 0 demands the exact colour on each channel.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

quint32 crc32(QByteArrayView bytes)
{
    // The all-ones start value and the final inversion belong to the CRC-32 that PNG chunks carry.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header was rewritten to claim the given size.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = encoded("png");
    // The 8-byte signature is followed by the IHDR chunk's 4-byte length and 4-byte type. That
    // puts the big-endian width at offset 16 and the height at 20.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // The chunk CRC covers the type and the 13 data bytes, which are 17 bytes from offset 12, and
    // it is stored at 29. Recomputing it keeps the header valid, so only the claimed size can be
    // rejected.
    qToBigEndian(crc32(QByteArrayView(bytes).sliced(12, 17)), bytes.data() + 29);
    return bytes;
}

} // namespace

TEST(ImageDecoder, DecodesEveryFormatThatNSImageReads)
{
    struct Case {
        const char* name;
        QByteArray data;
        const char* format;
        int tolerance;
    };
    // JPEG is lossy and gets a tolerance of 40, while every other case must match exactly.
    const Case cases[] = {
        {"png", encoded("png"), "png", 0},
        {"bmp", encoded("bmp"), "bmp", 0},
        {"jpeg", encoded("jpeg"), "jpeg", 40},
        {"tiff from another encoder", sample("sample.tiff"), "tiff", 0},
        {"gif from another encoder", sample("sample.gif"), "gif", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageDecoder::formatOf(c.data), QByteArray(c.format));
        const ImageResult result = ImageDecoder().decode(c.data);
        ASSERT_TRUE(result.ok()) << ImageDecoder::errorMessage(result.error);
        ASSERT_EQ(result.image.size(), QSize(8, 8));
        // Pixel (0,0) lies in the blue square and (7,7) in the red rest, so a flipped or swapped
        // image fails.
        EXPECT_TRUE(near(result.image.pixelColor(0, 0), kBlue, c.tolerance));
        EXPECT_TRUE(near(result.image.pixelColor(7, 7), kRed, c.tolerance));
    }
}

TEST(ImageDecoder, BadDataGivesAnErrorAndNoImage)
{
    const QByteArray png = encoded("png");
    struct Case {
        const char* name;
        QByteArray data;
        ImageError error;
    };
    // 100000 x 100000 is 10^10 pixels, while the bytes behind that header hold only an 8 x 8
    // picture.
    const Case cases[] = {
        {"empty", QByteArray(), ImageError::Empty},
        {"text", QByteArray("not a picture at all"), ImageError::UnknownFormat},
        {"xpm is no NSImage format", QByteArray("/* XPM */\nstatic char* x[] = {\"1 1 1 1\"};"),
         ImageError::UnknownFormat},
        {"png signature, garbage", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'),
         ImageError::Corrupt},
        {"png cut after its header", png.left(40), ImageError::Corrupt},
        {"png claiming 100000 x 100000", pngClaiming(100000, 100000), ImageError::TooManyPixels},
        {"tiff header only", QByteArray("II*\0\x08\0\0\0", 8), ImageError::Corrupt},
    };
    for (const Case& c : cases) {
        const ImageResult result = ImageDecoder().decode(c.data);
        EXPECT_EQ(result.error, c.error) << c.name;
        // A failure must also leave the image null rather than partly decoded.
        EXPECT_TRUE(result.image.isNull()) << c.name;
    }
}

TEST(ImageDecoder, LimitsAndFiles)
{
    ImageLimits limits;
    // 16 bytes is less than the encoded reference PNG, so TooLarge is expected.
    limits.maxBytes = 16;
    EXPECT_EQ(ImageDecoder(limits).decode(encoded("png")).error, ImageError::TooLarge);
    // Resetting to {} restores the defaults, so only maxDimension applies here. The 8 x 8 picture
    // exceeds 7 on both sides.
    limits = {};
    limits.maxDimension = 7;
    EXPECT_EQ(ImageDecoder(limits).decode(encoded("bmp")).error, ImageError::TooManyPixels);

    const ImageResult fromFile = ImageDecoder().decodeFile(QStringLiteral(COCOA_IMAGE_SAMPLES "/sample.gif"));
    EXPECT_TRUE(fromFile.ok());
    EXPECT_EQ(ImageDecoder().decodeFile(QStringLiteral("/nonexistent/picture.png")).error,
              ImageError::Unreadable);
    // An existing path that is a directory fails as Unreadable, the same as a missing file.
    EXPECT_EQ(ImageDecoder().decodeFile(QStringLiteral(COCOA_IMAGE_SAMPLES)).error,
              ImageError::Unreadable)
        << "a folder is no picture";
}
