/*
 * Declares the graphics exporter instance that the C entry points reach through its component
 * instance. A caller picks one input (a GWorld, a picture or an importer) and one output (a handle
 * or a file), adjusts settings, and then calls doExport. m_input records which of the three input
 * fields is current. m_hasOutputFile is needed because an FSSpec has no empty value to say whether
 * m_outputFile holds a file. Settings live in m_settings, and settings() exposes them mutably so
 * the entry points can write some fields without a dedicated setter.
 */
#pragma once

#include "ComponentInstanceBase.h"
#include "ExporterSettings.h"
#include "FormatTable.h"

#include <Carbon/Files.h>
#include <QuickTime/QuickTimeComponents.h>

namespace qtime {

class GraphicsImporter;

// One open graphics exporter: its input (a GWorld, a picture or an importer, which stay the
// caller's), its output (a handle or a file), and its settings.
class GraphicsExporter final : public ComponentInstanceRecord {
public:
    explicit GraphicsExporter(const ComponentRecord& component);

    bool canDo(SInt16 selector) const override;
    // Dereferences the component's format with no check, so an exporter must only be built from a
    // component record whose format is set.
    const FormatRow& format() const { return *component().format; }

    OSErr doExport(unsigned long* written);

    OSErr setInputGWorld(GWorldPtr world);
    OSErr inputGWorld(GWorldPtr* world) const;
    OSErr setInputPicture(PicHandle picture);
    OSErr inputPicture(PicHandle* picture) const;
    OSErr setInputImporter(ComponentInstance importer);
    OSErr inputImporter(ComponentInstance* importer) const;

    OSErr setOutputHandle(Handle h);
    OSErr outputHandle(Handle* h) const;
    OSErr setOutputFile(const FSSpec* file);
    OSErr outputFile(FSSpec* file) const;
    OSErr setOutputTypeAndCreator(OSType type, OSType creator);
    OSErr outputTypeAndCreator(OSType* type, OSType* creator) const;
    OSErr defaultTypeAndCreator(OSType* type, OSType* creator) const;
    OSErr defaultExtension(OSType* extension) const;

    OSErr settingsContainer(QTAtomContainer* container) const;
    OSErr setSettingsContainer(QTAtomContainer container);
    OSErr settingsAsText(Handle* text) const;

    OSErr setDepth(long depth);
    OSErr setQuality(CodecQ quality);
    OSErr setResolution(Fixed h, Fixed v);
    OSErr setCompressionMethod(long method);
    OSErr setInterlaceStyle(unsigned long style);
    OSErr setColorSyncProfile(Handle profile);
    OSErr colorSyncProfile(Handle* profile) const;
    OSErr setMetaData(UserData userData);
    OSErr metaData(UserData userData) const;
    OSErr setThumbnail(bool enabled, long maxWidth, long maxHeight);
    // Returned by non-const reference so the C layer can write fields directly. These include
    // dontRecompress, options.targetDataSize and options.exif.enabled.
    ExporterSettings& settings() { return m_settings; }
    ICMProgressProcRecord& progress() { return m_progress; }

private:
    // Says which of m_world, m_picture and m_importer is the current input; it is None from
    // construction.
    enum class Input { None, GWorld, Picture, Importer };

    OSErr checkSettings(const ExporterSettings& settings) const;
    OSErr inputPixels(PixelImage& scratch, PixelView& out, ProgressSink* progress);
    OSErr encode(std::vector<uint8_t>& bytes, ProgressSink* progress);
    GraphicsImporter* importer() const;

    ExporterSettings m_settings;
    Input m_input = Input::None;
    GWorldPtr m_world = nullptr;
    PicHandle m_picture = nullptr;
    ComponentInstance m_importer = nullptr;
    Handle m_outputHandle = nullptr;
    FSSpec m_outputFile{};
    bool m_hasOutputFile = false;
    OSType m_fileType;
    OSType m_creator;
    // A null proc with null refcon means no progress callback; GraphicsExportSetProgressProc
    // stores this same pair when given a null record.
    ICMProgressProcRecord m_progress{nullptr, nullptr};
};

} // namespace qtime
