// Decoding and encoding a 12-megapixel photograph through Vellumport, as a host calls it: the
// framework runtime loads the built Vellumport.so and binds its global methods.
//
//   picture_bench FOLDER [benchmark flags]
//
// FOLDER holds what compare_with_imagemagick.py makes: photo.png, photo.jpg and photo.tif (the
// same photograph, written by ImageMagick) and photo.rgba (its 4000 x 3000 pixels, RGBA).
//   decode/FORMAT          StringtoPictureKWB of the file's bytes: a new picture (backed by the
//                          PICT that GraphicsImportGetAsPicture makes)
//   decode-pixels/FORMAT   a QTGraphicsImporterKWB object: OpenData, then MakeGWorld at the
//                          image's size: the pixels in an offscreen world
//   encode/FORMAT          PictureToFileStringKWB of the photograph's picture: the file's bytes
#include "BindingTable.h"
#include "Picture.h"
#include "PictureServices.h"
#include "QuickTimeServices.h"
#include "Runtime.h"
#include "RuntimeServices.h"
#include "StringServices.h"

#include <Carbon/QuickDraw.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

constexpr const char* kFromString = "StringtoPictureKWB(data as String, FileName as String, MimeType as String) as Picture";
constexpr const char* kToFileString = "PictureToFileStringKWB(p as picture, compressor as string, quality as integer) as string";
constexpr const char* kOpenData = "QTGraphicsImporterKWB.OpenData(data as string, datatype as string)";
constexpr const char* kMakeGWorld = "QTGraphicsImporterKWB.MakeGWorld(width as integer, height as integer) as Ptr";
constexpr const char* kClose = "QTGraphicsImporterKWB.Close";

fw::BindingTable& bindings()
{
    static fw::BindingTable table{kFromString, kToFileString, kOpenData, kMakeGWorld, kClose};
    return table;
}

bool loadVellumport()
{
    fw::Runtime::start();
    fw::installGraphics();
    fw::QuickTimeServices::install();
    const auto folder = std::filesystem::temp_directory_path() / ("picture-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(VELLUMPORT_LIBRARY, folder / "Vellumport.so");
    const int loaded = fw::Runtime::loadPlugins({folder});
    std::filesystem::remove_all(folder);
    bindings().bind();
    for (std::size_t i = 0; i < bindings().size(); ++i) {
        if (!bindings().isAvailable(i))
            return false;
    }
    return loaded == 1;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RuntimeString* rawString(const std::string& bytes)
{
    RuntimeString* s = fw::buildString(bytes.data(), int32_t(bytes.size()));
    fw::setStringEncoding(s, kRuntimeEncodingRawBytes);
    return s;
}

// The photograph as a framework picture, from its RGBA bytes.
fw::Ref<fw::Picture> photograph(const std::string& rgba)
{
    fw::Ref<fw::Picture> picture = fw::Picture::create(kWidth, kHeight, 32);
    PixMapHandle pixels = GetGWorldPixMap(picture->gworld());
    const long rowBytes = GetPixRowBytes(pixels);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pixels) + y * rowBytes);
        const auto* source = reinterpret_cast<const uint8_t*>(rgba.data()) + std::size_t(y) * kWidth * 4;
        for (int x = 0; x < kWidth; ++x, row += 4, source += 4) {
            row[0] = source[3];
            row[1] = source[0];
            row[2] = source[1];
            row[3] = source[2];
        }
    }
    return picture;
}

void decode(benchmark::State& state, const std::string& bytes)
{
    RuntimeString* data = rawString(bytes);
    using FromString = FrameworkObject(RuntimeString*, RuntimeString*, RuntimeString*);
    for (auto _ : state) {
        FrameworkObject picture = bindings().call<FromString>(0, data, nullptr, nullptr);
        if (!picture) {
            state.SkipWithError("StringtoPictureKWB gave no picture");
            break;
        }
        fw::unlockObject(picture);
    }
    fw::unlockString(data);
}

void decodePixels(benchmark::State& state, const std::string& bytes, const char* importer)
{
    RuntimeString* data = rawString(bytes);
    RuntimeString* type = fw::buildString(importer, 4);
    const FrameworkObject object = fw::pluginNewInstance("QTGraphicsImporterKWB");
    for (auto _ : state) {
        bindings().call<void(FrameworkObject, RuntimeString*, RuntimeString*)>(2, object, data, type);
        const intptr_t world = bindings().call<intptr_t(FrameworkObject, int32_t, int32_t)>(3, object, kWidth, kHeight);
        if (!world) {
            state.SkipWithError("MakeGWorld gave no world");
            break;
        }
        DisposeGWorld(reinterpret_cast<GWorldPtr>(world));
        bindings().call<void(FrameworkObject)>(4, object);
    }
    fw::unlockObject(object);
    fw::unlockString(type);
    fw::unlockString(data);
}

void encode(benchmark::State& state, FrameworkObject picture, const char* exporter, int32_t quality)
{
    RuntimeString* type = fw::buildString(exporter, 4);
    using ToFileString = RuntimeString*(FrameworkObject, RuntimeString*, int32_t);
    for (auto _ : state) {
        RuntimeString* file = bindings().call<ToFileString>(1, picture, type, quality);
        if (!file) {
            state.SkipWithError("PictureToFileStringKWB gave no bytes");
            break;
        }
        state.counters["bytes"] = double(file->length);
        fw::unlockString(file);
    }
    fw::unlockString(type);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER [benchmark flags]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string rgba = readAll(folder / "photo.rgba");
    if (rgba.size() != std::size_t(kWidth) * kHeight * 4 || !loadVellumport()) {
        std::fprintf(stderr, "%s: no 4000 x 3000 photo.rgba in %s, or Vellumport did not load\n", argv[0], argv[1]);
        return 1;
    }
    static const std::string png = readAll(folder / "photo.png"), jpeg = readAll(folder / "photo.jpg"),
                             tiff = readAll(folder / "photo.tif");
    static fw::Ref<fw::Picture> picture = photograph(rgba);
    // The quality ImageMagick is given too: JPEG 92 is 942 of 1023; PNG and TIFF ignore it
    // but for PNG's deflate level (codecNormalQuality: 5).
    struct Row {
        const char* format;
        const std::string* file;
        const char* fileType; // of the exporter and the importer
        int32_t quality;
    };
    static const Row rows[] = {{"png", &png, "PNGf", 0x200}, {"jpeg", &jpeg, "JPEG", 942}, {"tiff", &tiff, "TIFF", 0x200}};
    for (const Row& row : rows) {
        benchmark::RegisterBenchmark((std::string("decode/") + row.format).c_str(),
                                     [&row](benchmark::State& s) { decode(s, *row.file); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("decode-pixels/") + row.format).c_str(),
                                     [&row](benchmark::State& s) { decodePixels(s, *row.file, row.fileType); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("encode/") + row.format).c_str(),
                                     [&row](benchmark::State& s) { encode(s, picture->handle(), row.fileType, row.quality); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
