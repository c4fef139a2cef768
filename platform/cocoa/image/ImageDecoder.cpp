/*
 * Turns bytes or a file into a QImage within the given limits. decode checks the byte count, picks
 * the format by signature through formatOf and forces QImageReader to use it, then checks the
 * pixel limits on the size the header reports and again on the decoded image; decodeFile feeds it
 * a file's bytes. Failures come back as an ImageError, which errorMessage turns into text.
 */
#include "ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace cocoa {

namespace {

struct Signature {
    QByteArrayView magic;
    const char* format;
};

const Signature kSignatures[] = {
    {QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png"},
    {QByteArrayView("\xFF\xD8\xFF", 3), "jpeg"},
    {QByteArrayView("GIF87a", 6), "gif"},
    {QByteArrayView("GIF89a", 6), "gif"},
    {QByteArrayView("II*\0", 4), "tiff"},
    {QByteArrayView("MM\0*", 4), "tiff"},
    {QByteArrayView("BM", 2), "bmp"},
};

} // namespace

ImageDecoder::ImageDecoder(const ImageLimits& limits) : m_limits(limits) {}

QByteArray ImageDecoder::formatOf(QByteArrayView data)
{
    // The first signature the data starts with wins; both GIF entries give the same format.
    for (const Signature& signature : kSignatures) {
        if (data.startsWith(signature.magic))
            return signature.format;
    }
    return {};
}

ImageResult ImageDecoder::decode(QByteArrayView data) const
{
    if (data.isEmpty())
        return {{}, ImageError::Empty};
    if (data.size() > m_limits.maxBytes)
        return {{}, ImageError::TooLarge};
    const QByteArray format = formatOf(data);
    if (format.isEmpty())
        return {{}, ImageError::UnknownFormat};

    QByteArray bytes = data.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Reading follows the format chosen by signature, and orientation tags are not applied, so the
    // image comes back as it is stored.
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // The limit is in megabytes: the default 64Mi pixels at four bytes each gives 256, plus one
    // makes 257, and the added one keeps it above zero, which Qt reads as no limit at all.
    reader.setAllocationLimit(int(m_limits.maxPixels * 4 / (1024 * 1024)) + 1);
    // An invalid size means the header did not tell; the allocation limit and the check after
    // reading still apply.
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > m_limits.maxDimension || size.height() > m_limits.maxDimension ||
         qint64(size.width()) * size.height() > m_limits.maxPixels))
        return {{}, ImageError::TooManyPixels};

    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {{}, ImageError::Corrupt};
    if (image.width() > m_limits.maxDimension || image.height() > m_limits.maxDimension)
        return {{}, ImageError::TooManyPixels};
    return {image, ImageError::None};
}

ImageResult ImageDecoder::decodeFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, ImageError::Unreadable};
    // Reading one byte past the limit lets decode report TooLarge rather than decode a cut-off
    // file.
    const QByteArray bytes = file.read(m_limits.maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, ImageError::Unreadable};
    return decode(bytes);
}

const char* ImageDecoder::errorMessage(ImageError error)
{
    switch (error) {
    case ImageError::None:
        return "image: no error";
    case ImageError::Empty:
        return "image: no data";
    case ImageError::TooLarge:
        return "image: the data is larger than the limit";
    case ImageError::UnknownFormat:
        return "image: not TIFF, PNG, JPEG, GIF or BMP";
    case ImageError::TooManyPixels:
        return "image: the picture is larger than the limit";
    case ImageError::Corrupt:
        return "image: the data cannot be decoded";
    case ImageError::Unreadable:
        return "image: the file cannot be read";
    }
    return "image: unknown error";
}

} // namespace cocoa
