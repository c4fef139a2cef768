/*
 * Finds the resource file, either the path a test set or the one beside the running program, and
 * loads and checks it once, on the first lookup. It then serves pictures and sounds by number,
 * decoding their bytes again at each call. Changing the path drops the loaded file, so the next
 * lookup loads the new one.
 */
#include "Resources.h"

#include "Exceptions.h"
#include "Picture.h"
#include "PictureImage.h"
#include "ResourceFile.h"
#include "Sound.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace fw {

namespace {

// Pictures larger than this are refused before decoding.
constexpr int kMaxPictureSide = 4096;

// An empty path means the bundle's file; file stays empty until a load succeeds.
struct ResourceState {
    std::string path;
    std::optional<ResourceFile> file;
};

ResourceState& state()
{
    static ResourceState s;
    return s;
}

std::string bundleResourceFile()
{
    std::error_code error;
    // /proc/self/exe links to the running program, so "/x/Contents/MacOS/prog" leads to
    // "/x/Contents/Resources/…".
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / ".." / "Resources" / "Brenvik.resources").lexically_normal().string();
}

const ResourceFile& openFile()
{
    ResourceState& s = state();
    // A failed load leaves file empty, so every later lookup tries again and throws again.
    if (!s.file) {
        ResourceFile file;
        if (ResourceError error = file.load(resourceFilePath()); error != ResourceError::None)
            throw NilObjectException(std::string(resourceErrorText(error)) + ": " + resourceFilePath());
        s.file = std::move(file);
    }
    return *s.file;
}

QImage decodePng(std::span<const uint8_t> bytes)
{
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "png");
    // The size comes from the PNG header, so a 5000 by 10 picture is refused before any pixels are
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return QImage();
    return reader.read();
}

} // namespace

std::string resourceFilePath()
{
    return state().path.empty() ? bundleResourceFile() : state().path;
}

void setResourceFilePath(const std::string& path)
{
    state().path = path;
    // The file is dropped even when the path is unchanged, which forces a fresh load.
    state().file.reset();
}

Ref<Picture> GetPicture(int32_t number)
{
    auto bytes = openFile().find(kResourcePicture, number);
    if (!bytes)
        return nullptr;
    const QImage image = decodePng(*bytes);
    if (image.isNull()) {
        std::fprintf(stderr, "toolkit: picture %d of the resource file does not decode\n", number);
        return nullptr;
    }
    return imageToPicture(image);
}

Ref<Sound> GetSound(int32_t number)
{
    auto bytes = openFile().find(kResourceSound, number);
    return bytes ? Sound::fromWave(*bytes) : nullptr;
}

} // namespace fw
