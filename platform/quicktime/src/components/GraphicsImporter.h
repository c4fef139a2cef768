#pragma once

#include "ComponentInstanceBase.h"
#include "DataSource.h"
#include "FormatTable.h"
#include "ImageRenderer.h"

#include <QuickTime/QuickTimeComponents.h>

#include <memory>
#include <optional>

namespace qtime {

// One open graphics importer: its data, the image's facts read lazily from it, how it is to be
// drawn, and the decoded pixels of the current image, kept until the data or the image index
// changes. Without data every question gives dataNoDataRef.
class GraphicsImporter final : public ComponentInstanceRecord {
public:
    explicit GraphicsImporter(const ComponentRecord& component);
    ~GraphicsImporter() override;

    bool canDo(SInt16 selector) const override;
    const FormatRow& format() const { return *component().format; }

    OSErr setDataHandle(Handle h);
    OSErr setDataFile(const FSSpec* file);
    OSErr setDataReference(Handle dataRef, OSType type);
    // Takes a source that was read already (finding an importer reads it once).
    OSErr setSource(DataSource source);
    OSErr dataHandle(Handle* h) const;
    OSErr dataFile(FSSpec* file) const;
    OSErr dataReference(Handle* dataRef, OSType* type) const;

    OSErr imageDescription(ImageDescriptionHandle* desc);
    OSErr naturalBounds(Rect* bounds);
    OSErr setSourceRect(const Rect* rect);
    OSErr sourceRect(Rect* rect);
    OSErr setMatrix(const MatrixRecord* matrix);
    OSErr matrix(MatrixRecord* matrix);
    OSErr setBoundsRect(const Rect* rect);
    OSErr boundsRect(Rect* rect);
    OSErr setGWorld(CGrafPtr port, GDHandle device);
    OSErr gworld(CGrafPtr* port, GDHandle* device) const;
    OSErr setGraphicsMode(long mode, const RGBColor* opColor);
    OSErr graphicsMode(long* mode, RGBColor* opColor);
    OSErr defaultGraphicsMode(long* mode, RGBColor* opColor);
    OSErr setQuality(CodecQ quality);
    OSErr quality(CodecQ* quality) const;
    OSErr setFlags(long flags);
    OSErr flags(long* flags) const;
    OSErr setProgressProc(const ICMProgressProcRecord* record);
    OSErr progressProc(ICMProgressProcRecord* record) const;
    OSErr validate(Boolean* valid);
    OSErr metaData(UserData userData);
    OSErr colorSyncProfile(Handle* profile);
    OSErr imageCount(unsigned long* count);
    OSErr setImageIndex(unsigned long index);
    OSErr imageIndex(unsigned long* index) const;

    OSErr draw();
    OSErr asPicture(PicHandle* picture);
    OSErr saveAsPicture(const FSSpec* file);
    OSErr saveAsQuickTimeImageFile(const FSSpec* file);

    // For an exporter: the image as drawn onto transparency at its bounds (the decoded pixels
    // themselves when nothing moves them; `scratch` holds them otherwise).
    OSErr exportPixels(PixelImage& scratch, PixelView& out, ProgressSink* progress);
    // The data's bytes, and whether the image would be drawn as it is stored.
    std::span<const uint8_t> sourceBytes() const { return m_source.bytes(); }
    bool drawsUnchanged();
    OSErr metadata(Metadata& out);

private:
    OSErr ensureInfo();
    OSErr ensurePixels(ProgressSink* progress);
    DrawRequest drawRequest();
    Rect natural() const;

    DataSource m_source;
    std::unique_ptr<ImageDecoder> m_decoder;
    std::optional<ImageInfo> m_info;
    PixelImage m_pixels;
    bool m_pixelsOpaque = false;
    uint32_t m_index = 0; // from 0
    std::optional<Rect> m_sourceRect;
    MatrixRecord m_matrix{};
    std::optional<long> m_mode;
    RGBColor m_opColor{0x8000, 0x8000, 0x8000};
    CodecQ m_quality = codecNormalQuality;
    long m_flags = 0;
    CGrafPtr m_port = nullptr;
    GDHandle m_device = nullptr;
    ICMProgressProcRecord m_progress{nullptr, nullptr};
};

} // namespace qtime
