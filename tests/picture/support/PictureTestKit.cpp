/*
 * Helpers that turn test pixel images into framework pictures and encoded files, and back again.
 * pictureOf copies pixels straight into a new 32-bit picture's GWorld, while pictureFromPict goes
 * through a PICT file made by the program's own encoder. pixelsOf renders a picture a member
 * returned and releases it. decodeTiffWithLibtiff reads TIFF bytes independently of that encoder,
 * so its output can be checked against something else.
 */
#include "PictureTestKit.h"
#include "TemporaryFolder.h"

#include "FormatTable.h"
#include "OwnedHandle.h"

#include <Carbon/MacMemory.h>
#include <Carbon/QuickDraw.h>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace picturekit {

fw::Ref<fw::Picture> pictureOf(const qtime::PixelImage& image)
{
    fw::Ref<fw::Picture> picture = fw::Picture::create(image.width(), image.height(), 32);
    PixMapHandle pixels = GetGWorldPixMap(picture->gworld());
    const long rowBytes = GetPixRowBytes(pixels);
    // Rows are copied one at a time because the GWorld's row stride (rowBytes) may be wider than
    // the image's own rows.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(GetPixBaseAddr(pixels) + y * rowBytes, image.row(y), image.rowBytes());
    return picture;
}

fw::Ref<fw::Picture> pictureFromPict(const qtime::PixelImage& image)
{
    const std::string file = fileBytes(0x50494354, image); // 'PICT'
    Handle h = nullptr;
    // Skips the 512-byte header that comes before the picture data in a PICT file; PtrToHand
    // copies the rest into a new handle, and the picture is made from that handle.
    PtrToHand(file.data() + 512, &h, long(file.size() - 512));
    return fw::Picture::fromPicHandle(h, true);
}

qtime::PixelImage pixelsOf(FrameworkObject handle)
{
    qtime::PixelImage image;
    // Adopting first releases the returned reference on every exit, including the two early
    // returns that give an empty image.
    const fw::OwnedHandle owned = fw::OwnedHandle::adopt(handle);
    auto* picture = dynamic_cast<fw::Picture*>(fw::Object::fromHandle(handle));
    if (!picture)
        return image;
    // QuickDraw's Rect order is top, left, bottom, right, so this covers the whole picture at its
    // own size.
    const Rect whole = {0, 0, short(picture->Height()), short(picture->Width())};
    GWorldPtr world = picture->renderToNewGWorld(whole);
    if (!world)
        return image;
    image = qttest::pixelsOf(world);
    DisposeGWorld(world);
    return image;
}

std::string fileBytes(uint32_t fileType, const qtime::PixelImage& image, uint32_t quality)
{
    std::vector<uint8_t> bytes;
    qtime::EncodeOptions options;
    options.quality = quality;
    qtime::formatForFileType(fileType)->makeEncoder()->encode(image.view(), options, bytes, nullptr);
    return {bytes.begin(), bytes.end()};
}

qtime::PixelImage decodeTiffWithLibtiff(const std::string& bytes)
{
    const TemporaryFolder folder("picture-tiff");
    const std::string path = folder.file("decoded.tif");
    // libtiff opens files by path, so the bytes go through a temporary file that disappears along
    // with the folder.
    const bool written = bool(std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size())));
    qtime::PixelImage image;
    TIFF* tiff = written ? TIFFOpen(path.c_str(), "r") : nullptr;
    uint32_t width = 0, height = 0;
    if (tiff && TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)) {
        std::vector<uint32_t> raster(std::size_t(width) * height);
        if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
            image.allocate(int(width), int(height));
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    const uint32_t p = raster[y * width + x];
                    const unsigned a = TIFFGetA(p);
                    // Undoes premultiplication with rounding: a = 128 and c = 64 give (16320 + 64)
                    // / 128 = 128. Zero alpha gives 0, and min keeps the result at most 255.
                    auto straight = [a](unsigned c) { return a ? uint8_t(std::min(255u, (c * 255 + a / 2) / a)) : uint8_t(0); };
                    uint8_t* q = image.row(int(y)) + x * 4;
                    q[0] = uint8_t(a), q[1] = straight(TIFFGetR(p)), q[2] = straight(TIFFGetG(p)), q[3] = straight(TIFFGetB(p));
                }
            }
        }
    }
    if (tiff)
        TIFFClose(tiff);
    return image;
}

} // namespace picturekit
