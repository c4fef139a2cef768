#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace cocoa {

enum class ImageError {
    None,
    Empty,         // no bytes
    TooLarge,      // more bytes than the limit
    UnknownFormat, // not TIFF, PNG, JPEG, GIF or BMP
    TooManyPixels, // width, height or pixel count above the limit
    Corrupt,       // the decoder refused the data
    Unreadable,    // the file could not be opened or read
};

struct ImageLimits {
    qsizetype maxBytes = 64 * 1024 * 1024;
    int maxDimension = 16384;
    qint64 maxPixels = 64LL * 1024 * 1024;
};

struct [[nodiscard]] ImageResult {
    QImage image;
    ImageError error = ImageError::None;
    bool ok() const { return error == ImageError::None; }
};

// Decodes the image formats an NSImage reads: TIFF, PNG, JPEG, GIF (first frame) and BMP. The
// format is told by the data's signature, never by a name, and nothing else is accepted. Sizes
// are checked against the limits before any pixel is allocated.
class ImageDecoder {
public:
    explicit ImageDecoder(const ImageLimits& limits = {});

    ImageResult decode(QByteArrayView data) const;
    ImageResult decodeFile(const QString& path) const;

    // "tiff", "png", "jpeg", "gif", "bmp", or empty when the signature is none of them.
    static QByteArray formatOf(QByteArrayView data);
    static const char* errorMessage(ImageError error);

private:
    ImageLimits m_limits;
};

} // namespace cocoa
