#pragma once

#include "Ref.h"

#include <QImage>

namespace fw {

class Picture;

// Pictures as Qt images, for drawing them in widgets and for decoding resources.
QImage pictureToImage(const Picture& picture);
// A new 32-bit picture of the image; nil for a null image.
Ref<Picture> imageToPicture(const QImage& image);

} // namespace fw
