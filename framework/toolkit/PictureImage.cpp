/*
 * Converts between Picture and QImage through Picture's own conversions.
 */
#include "PictureImage.h"

#include "Picture.h"

namespace fw {

QImage pictureToImage(const Picture& picture)
{
    return picture.toImage();
}

Ref<Picture> imageToPicture(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return Picture::fromImage(image);
}

} // namespace fw
