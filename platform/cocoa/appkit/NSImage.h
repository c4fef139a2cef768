#pragma once

#include <QByteArray>
#include <QImage>

#include <objc/runtime.h>

namespace cocoa {

// NSImage: decoded from TIFF, PNG, JPEG, GIF or BMP data (-initWithData:) or a file URL
// (-initWithContentsOfURL:), or an empty image of a size (-initWithSize:) that shows its bitmap
// representations (-addRepresentation:). Data that is no such image gives nil.
Class defineNSImage();
// The picture at the image's size; a null image for nil, another kind of object or no pixels.
QImage imageFromNSImage(id image);
// The same as PNG, kept once made; empty for no picture.
QByteArray pngFromNSImage(id image);

} // namespace cocoa
