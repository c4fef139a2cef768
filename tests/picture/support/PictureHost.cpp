/*
 * Builds the single test host that every picture test in a process shares, and the small helpers
 * the tests use to talk to it. The constructor starts the runtime, graphics and QuickTime
 * services, can register a movie toolbox that fails to start, loads the two plug-ins from a folder
 * of links, declares two program subclasses whose progress events feed a ProgressRecorder, and
 * binds every declaration key last. Tests reach the host through instance(), or through
 * withoutMovieToolbox() when it must be the first to create the host in its process. TestString
 * hands runtime strings in, and take copies a returned string out and unlocks it.
 */
#include "PictureHost.h"

#include "ClassTable.h"
#include "PictureServices.h"
#include "ProgramClass.h"
#include "QuickTimeServices.h"
#include "Runtime.h"
#include "RuntimeServices.h"
#include "ServiceRegistry.h"
#include "StringServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Set once the constructor has run, so withoutMovieToolbox can tell whether a host already exists.
bool g_hostMade = false;
// Read only by the constructor, so changing it after the host exists has no effect.
bool g_movieToolbox = true;

// Registered in place of the movie toolbox start service, and always reports that the toolbox
// failed to start.
int32_t movieToolboxThatCannotStart()
{
    return 0;
}

// A folder holding only Vellumport and the test objects, so the host loads nothing else.
std::filesystem::path pluginFolder()
{
    // The process id in the folder name keeps test processes that run side by side from sharing
    // links.
    const auto folder = std::filesystem::temp_directory_path() / ("brenvik-picture-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* library : {VELLUMPORT_LIBRARY, PICTURE_TEST_OBJECTS_LIBRARY}) {
        const auto link = folder / std::filesystem::path(library).filename();
        // create_symlink fails if the path already exists, so a link left by an earlier run is
        // removed first.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(library, link);
    }
    return folder;
}

} // namespace

// The six global function keys first, then each class's member keys with the class name and a dot
// in front; a key's position here is its binding index.
std::vector<std::string> PictureHost::declarations()
{
    std::vector<std::string> keys = {
        "StringtoPictureKWB(data as String, FileName as String, MimeType as String) as Picture",
        "StringtoPictureByOSTypeKWB(data as String, OSType as String) as Picture",
        "PictureToStringKWB(p as picture,codec as string,quality as integer,depth as integer) as string",
        "QuickTimePresentKWB as boolean",
        "PictureToFileStringKWB(p as picture, compressor as string, quality as integer) as string",
        "MemoryBlock.GetPictureKWB(Name as string, MimeType as string) as Picture",
    };
    const char* const matrix[] = {
        "SetIdentityMatrix", "CopyMatrix as QTGraphicsImporterMatrixKWB",
        "EqualMatrix(secondmatrix as QTGraphicsImporterMatrixKWB) as boolean",
        "RotateMatrix(degrees as double, anchorx as double, anchory as double)",
        "ScaleMatrix(ScaleX as double, ScaleY as double, AboutX as double, AboutY as double)",
        "SkewMatrix(SkewX as double, SkewY as double, AboutX as double, AboutY as double)",
        "TranslateMatrix(DeltaH as double, DeltaW as double)", "Close",
        "QuadToQuadMatrix(frompoints() as object, topoints() as object)", "__exit"};
    const char* const importer[] = {
        "CurrentBoundsLeft.Get", "CurrentBoundsLeft.Set", "CurrentBoundsWidth.Get", "CurrentBoundsWidth.Set",
        "CurrentBoundsHeight.Get", "CurrentBoundsTop.Get", "SourceRectLeft.Get", "SourceRectWidth.Get",
        "DestRectWidth.Get", "DestRectLeft.Set", "DefaultSourceRectWidth.Get", "NaturalBoundsLeft.Get",
        "NaturalBoundsWidth.Get", "NaturalBoundsHeight.Get", "Progress.Set",
        "MetaDataString as String", "MetaData as object", "ImageCount as integer", "ImageIndex as integer",
        "ImageIndex as integer.Set", "ColorSyncProfileData as string", "Close", "Validate as boolean",
        "FileTypes as string", "FileExtensions as string", "OpenFile(file as folderitem)",
        "OpenFileWithFlags(file as folderitem, flags as integer)", "OpenURL(url as string)",
        "OpenData(data as string, datatype as string)", "Draw(g as graphics)", "DrawWindow(win as window)",
        "DrawGWorld(GWorldHandle as Ptr)", "SaveAsPicture(f as folderitem)", "SaveAsImage(f as folderitem)",
        "MakePicHandle as picture", "MakePicture(width as integer, height as integer) as picture",
        "MakeGWorld(width as integer, height as integer) as Ptr", "NaturalBounds as object",
        "CurrentBounds as object", "CurrentBounds as object.Set", "Matrix as QTGraphicsImporterMatrixKWB",
        "Matrix as QTGraphicsImporterMatrixKWB.Set", "SourceBounds as object", "SourceBounds as object.Set",
        "DestBounds as object", "DestBounds as object.Set", "DefaultSourceBounds as object",
        "File as folderitem", "File as folderitem.Set",
        "ImageDescription as QTGraphicsImporterImageDescriptionKWB", "Quality as integer",
        "Quality as integer.Set", "GraphicsMode as integer", "GraphicsMode as integer.Set",
        "GraphicsModeColor as color", "GraphicsModeColor as color.Set",
        "DefaultMatrix as QTGraphicsImporterMatrixKWB", "Flags as integer", "Flags as integer.Set",
        "__init", "__exit"};
    const char* const exporter[] = {
        "ThumbnailEnabled.Get", "ThumbnailMaxWidth.Get", "ThumbnailMaxHeight.Get", "ExifEnabled.Get",
        "ExifEnabled.Set", "OutputFile.Get", "OutputFile.Set", "Depth.Get", "Depth.Set",
        "HorizontalResolution.Get", "VerticalResolution.Get", "CompressionQuality.Get",
        "CompressionQuality.Set", "CompressionMethod.Get", "CompressionMethod.Set", "DontRecompress.Get",
        "DontRecompress.Set", "InterlaceStyle.Get", "InterlaceStyle.Set", "TargetDataSize.Get",
        "TargetDataSize.Set", "InputPicture.Get", "InputPicture.Set", "InputGWorldHandle.Get",
        "InputGWorldHandle.Set", "Progress.Set",
        "MetaData as object", "MetaData as object.Set", "MetaDataString as string", "MetaDataString as string.Set",
        "Settings as string", "Settings as string.Set", "ColorSyncProfileData as string",
        "ColorSyncProfileData as string.Set",
        "SetThumbnail(enabled as boolean, maxwidth as integer, maxheight as integer)",
        "SetResolution(h as double, v as double)", "SettingsAsText as string", "CanRequestSettings as boolean",
        "RequestSettings as boolean", "GetDefaultFileNameExtension as string", "GetDefaultMacType as string",
        "GetDefaultMacCreator as string", "GetOutputMacType as string", "GetOutputMacCreator as string",
        "Export as integer", "ExportToString as string", "CodecList as string", "Close", "CanThumbnail as boolean",
        "CanExif as boolean", "SetInputGraphicsImporter(input as QTGraphicsImporterKWB)",
        "OpenExporter(type as string)", "SetOutputFileTypeAndCreator(type as string, creator as string)",
        "__init", "__exit"};
    const char* const description[] = {"HorizontalResolution.Get", "HorizontalResolution.Set",
                                       "VerticalResolution.Get", "VerticalResolution.Set", "Close", "__exit"};
    // For example "Close" in the matrix list becomes "QTGraphicsImporterMatrixKWB.Close".
    for (const char* d : matrix)
        keys.push_back(std::string("QTGraphicsImporterMatrixKWB.") + d);
    for (const char* d : importer)
        keys.push_back(std::string("QTGraphicsImporterKWB.") + d);
    for (const char* d : exporter)
        keys.push_back(std::string("QTGraphicsExporterKWB.") + d);
    for (const char* d : description)
        keys.push_back(std::string("QTGraphicsImporterImageDescriptionKWB.") + d);
    return keys;
}

// m_bindings gets its keys before the body runs, but bind() is called last, after both plug-ins
// and the program classes exist.
PictureHost::PictureHost() : m_bindings(declarations())
{
    fw::Runtime::start();
    fw::installGraphics();
    fw::QuickTimeServices::install();
    // The failing service is registered before the plug-ins load, so Vellumport's start-up call
    // sees it.
    if (!g_movieToolbox)
        fw::registerService(kServiceStartMovieToolbox, &movieToolboxThatCannotStart);
    g_hostMade = true;
    const auto folder = pluginFolder();
    // Exactly two libraries are expected: Vellumport and the test objects.
    EXPECT_EQ(fw::Runtime::loadPlugins({folder}), 2);
    // Once the plug-ins are loaded the links are not needed, so the folder is removed.
    std::filesystem::remove_all(folder);
    for (const char* name : {"TestImporter", "TestExporter"}) {
        // TestImporter subclasses the importer class, and TestExporter the exporter class.
        const std::string super = name == std::string("TestImporter") ? "QTGraphicsImporterKWB" : "QTGraphicsExporterKWB";
        auto declared = fw::declareProgramClass(
            {name,
             super,
             {{"ProgressOpen", fw::eventFunction<&ProgressRecorder::Event_ProgressOpen>()},
              {"ProgressUpdatePercent(percent as double) as boolean",
               fw::eventFunction<&ProgressRecorder::Event_ProgressUpdatePercent>()},
              {"ProgressClose", fw::eventFunction<&ProgressRecorder::Event_ProgressClose>()}},
             nullptr});
        EXPECT_TRUE(declared.ok()) << declared.error().message;
    }
    // Resolves every declaration key against what the plug-ins registered; RegistrationTest checks
    // that each one is available.
    m_bindings.bind();
}

PictureHost& PictureHost::instance()
{
    // Built on the first call and shared by every test for the rest of the process.
    static PictureHost host;
    return host;
}

PictureHost& PictureHost::withoutMovieToolbox()
{
    // Fails only if a host was already built with QuickTime started; calling it again on a host
    // built without the toolbox passes.
    EXPECT_FALSE(g_hostMade && g_movieToolbox) << "this process's host started QuickTime already";
    g_movieToolbox = false;
    return instance();
}

// Linear search by exact key; on a miss it records a test failure and returns size(), an index
// past every entry.
std::size_t PictureHost::entry(std::string_view key) const
{
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings.key(i) == key)
            return i;
    }
    ADD_FAILURE() << "no declaration " << key;
    return m_bindings.size();
}

fw::OwnedHandle PictureHost::newObject(const char* className)
{
    // The new instance is adopted, so the handle releases it when it goes out of scope.
    return fw::OwnedHandle::adopt(fw::pluginNewInstance(className));
}

unsigned char* PictureHost::instanceData(FrameworkObject object, const char* className)
{
    const fw::ClassInfo* cls = fw::ClassTable::instance().find(className);
    // Gives nullptr when no class has that name.
    return cls ? reinterpret_cast<unsigned char*>(object) + cls->dataOffset() : nullptr;
}

ProgressRecorder::ProgressRecorder(const char* className)
    : Object(fw::ClassTable::instance().require(className))
{
}

void ProgressRecorder::Event_ProgressOpen()
{
    events.push_back("open");
}

// Returns true, which asks for cancel, once the number of updates is greater than cancelAfter;
// with cancelAfter 2 the third update cancels, and a negative value never does.
bool ProgressRecorder::Event_ProgressUpdatePercent(double percent)
{
    events.push_back("update");
    percents.push_back(percent);
    return cancelAfter >= 0 && int(percents.size()) > cancelAfter;
}

void ProgressRecorder::Event_ProgressClose()
{
    events.push_back("close");
}

// The string is built from the bytes with their explicit length, so embedded NULs are kept, and is
// then tagged with the given encoding.
TestString::TestString(const std::string& bytes, uint32_t encoding)
    : m_string(fw::buildString(bytes.data(), int32_t(bytes.size())))
{
    fw::setStringEncoding(m_string, encoding);
}

TestString::~TestString()
{
    fw::unlockString(m_string);
}

// A null string gives the default TakenString; otherwise it copies length bytes (NULs included)
// and the encoding, then unlocks the string, which must not be used after this call.
TakenString take(RuntimeString* string)
{
    TakenString taken;
    if (!string)
        return taken;
    taken.isNull = false;
    taken.bytes.assign(reinterpret_cast<const char*>(RuntimeStringBytes(string)), std::size_t(string->length));
    taken.encoding = fw::getStringEncoding(string);
    fw::unlockString(string);
    return taken;
}
