/*
 * Graphics importer ('grip') and exporter ('grex') components, with the published names, laid
 * out for a 64-bit machine.
 *
 * Formats: PNG ('PNGf'), JPEG ('JPEG'), TIFF ('TIFF'), GIF ('GIFf'), BMP ('BMPf'), PICT ('PICT',
 * version 2) and QuickTime image files ('qtif'). Each has one importer registered under its
 * file type and one more under each of its file name extensions (with the flag
 * movieImportSubTypeIsFileExtension), and one exporter under its file type.
 *
 * An importer reads its data lazily: bounds and description from the header, the pixels on the
 * first drawing, kept until the data changes. Data comes from a handle (the handle stays the
 * caller's and must live while the importer uses it), a file, or a data reference ('hndl',
 * 'url ' with a file URL, 'alis' holding an FSSpec). Malformed or truncated data gives
 * codecBadDataErr (or another error code), never a crash; an image beyond the limits (32767
 * pixels a side, 2^26 pixels) gives codecSizeErr.
 *
 * Drawing maps the source rectangle through the matrix into the current GWorld (or the one set
 * with GraphicsImportSetGWorld), through the graphics mode: srcCopy and ditherCopy copy,
 * blend (32) mixes by the operation colour, transparent (36) leaves out pixels of that colour,
 * graphicsModeStraightAlpha (256) and graphicsModeStraightAlphaBlend (260) composite by alpha
 * (the latter also by the operation colour); graphicsModePreWhiteAlpha (257) and
 * graphicsModePreBlackAlpha (258) take colours already multiplied by alpha over white or
 * black. The default mode is straight alpha for an image
 * with alpha, ditherCopy otherwise. Quality codecHighQuality and above samples bilinearly,
 * below it takes the nearest pixel.
 *
 * An exporter writes one image, taken from its input (GWorld, picture or importer), to its
 * output (handle or file; a file is written through a temporary file and renamed into place).
 *
 * Progress procedures are called from inside the call that works, on its thread.
 */
#ifndef BRENVIK_QT_QUICKTIMECOMPONENTS_H
#define BRENVIK_QT_QUICKTIMECOMPONENTS_H

#include <Carbon/Files.h>
#include <Carbon/QuickDraw.h>
#include <QuickTime/Components.h>
#include <QuickTime/ImageCompression.h>
#include <QuickTime/Movies.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef ComponentInstance GraphicsImportComponent;
typedef ComponentInstance GraphicsExportComponent;
typedef SInt16 ScriptCode;

enum {
    GraphicsImporterComponentType = 0x67726970, /* 'grip' */
    GraphicsExporterComponentType = 0x67726578  /* 'grex' */
};

enum {
    kQTFileTypePICT = 0x50494354,           /* 'PICT' */
    kQTFileTypeGIF = 0x47494666,            /* 'GIFf' */
    kQTFileTypePNG = 0x504E4766,            /* 'PNGf' */
    kQTFileTypeTIFF = 0x54494646,           /* 'TIFF' */
    kQTFileTypeJPEG = 0x4A504547,           /* 'JPEG' */
    kQTFileTypeBMP = 0x424D5066,            /* 'BMPf' */
    kQTFileTypeQuickTimeImage = 0x71746966  /* 'qtif' */
};

enum {
    movieImportSubTypeIsFileExtension = 1L << 12,
    kDontUseValidateToFindGraphicsImporter = 1L << 0
};

enum {
    smSystemScript = -1
};

/* Graphics modes beyond QuickDraw's transfer modes. */
enum {
    blend = 32,
    transparent = 36,
    graphicsModeStraightAlpha = 256,
    graphicsModePreWhiteAlpha = 257,
    graphicsModePreBlackAlpha = 258,
    graphicsModeStraightAlphaBlend = 260
};

/* Importer flags. */
enum {
    kGraphicsImporterDontDoGammaCorrection = 1L << 0,
    kGraphicsImporterTrustResolutionFromFile = 1L << 1,
    kGraphicsImporterEnableSubPixelPositioning = 1L << 2,
    kGraphicsImporterDontUseColorMatching = 1L << 3
};

/* Exporter compression methods of TIFF; the 'qtif' exporter takes a codec type instead. */
enum {
    kQTTIFFCompression_None = 1,
    kQTTIFFCompression_LZW = 5,
    kQTTIFFCompression_Deflate = 8,
    kQTTIFFCompression_PackBits = 32773
};

/* Interlace styles of PNG and GIF (JPEG: progressive). */
enum {
    kQTInterlaceNone = 0,
    kQTInterlaceStyleProgressive = 1
};

/* Request selectors, for CallComponentCanDo. */
enum {
    kGraphicsImportSetDataReferenceSelect = 0x0001,
    kGraphicsImportGetDataReferenceSelect = 0x0002,
    kGraphicsImportSetDataFileSelect = 0x0003,
    kGraphicsImportGetDataFileSelect = 0x0004,
    kGraphicsImportSetDataHandleSelect = 0x0005,
    kGraphicsImportGetDataHandleSelect = 0x0006,
    kGraphicsImportGetImageDescriptionSelect = 0x0007,
    kGraphicsImportSetSourceRectSelect = 0x000C,
    kGraphicsImportGetSourceRectSelect = 0x000D,
    kGraphicsImportGetNaturalBoundsSelect = 0x000E,
    kGraphicsImportDrawSelect = 0x000F,
    kGraphicsImportSetGWorldSelect = 0x0010,
    kGraphicsImportGetGWorldSelect = 0x0011,
    kGraphicsImportSetMatrixSelect = 0x0012,
    kGraphicsImportGetMatrixSelect = 0x0013,
    kGraphicsImportSetBoundsRectSelect = 0x0014,
    kGraphicsImportGetBoundsRectSelect = 0x0015,
    kGraphicsImportSaveAsPictureSelect = 0x0016,
    kGraphicsImportSetGraphicsModeSelect = 0x0017,
    kGraphicsImportGetGraphicsModeSelect = 0x0018,
    kGraphicsImportSetQualitySelect = 0x0019,
    kGraphicsImportGetQualitySelect = 0x001A,
    kGraphicsImportSaveAsQuickTimeImageFileSelect = 0x001B,
    kGraphicsImportValidateSelect = 0x001F,
    kGraphicsImportGetMetaDataSelect = 0x0020,
    kGraphicsImportGetAsPictureSelect = 0x0023,
    kGraphicsImportSetProgressProcSelect = 0x0029,
    kGraphicsImportGetProgressProcSelect = 0x002A,
    kGraphicsImportGetImageCountSelect = 0x002B,
    kGraphicsImportSetImageIndexSelect = 0x002C,
    kGraphicsImportGetImageIndexSelect = 0x002D,
    kGraphicsImportGetDefaultMatrixSelect = 0x0032,
    kGraphicsImportGetDefaultGraphicsModeSelect = 0x0034,
    kGraphicsImportGetDefaultSourceRectSelect = 0x0035,
    kGraphicsImportGetColorSyncProfileSelect = 0x0036,
    kGraphicsImportSetDestRectSelect = 0x0037,
    kGraphicsImportGetDestRectSelect = 0x0038,
    kGraphicsImportSetFlagsSelect = 0x0039,
    kGraphicsImportGetFlagsSelect = 0x003A
};

enum {
    kGraphicsExportDoExportSelect = 0x0001,
    kGraphicsExportGetDefaultFileTypeAndCreatorSelect = 0x0007,
    kGraphicsExportGetDefaultFileNameExtensionSelect = 0x0008,
    kGraphicsExportRequestSettingsSelect = 0x000B,
    kGraphicsExportSetSettingsFromAtomContainerSelect = 0x000C,
    kGraphicsExportGetSettingsAsAtomContainerSelect = 0x000D,
    kGraphicsExportGetSettingsAsTextSelect = 0x000E,
    kGraphicsExportSetDontRecompressSelect = 0x000F,
    kGraphicsExportGetDontRecompressSelect = 0x0010,
    kGraphicsExportSetInterlaceStyleSelect = 0x0011,
    kGraphicsExportGetInterlaceStyleSelect = 0x0012,
    kGraphicsExportSetMetaDataSelect = 0x0013,
    kGraphicsExportGetMetaDataSelect = 0x0014,
    kGraphicsExportSetTargetDataSizeSelect = 0x0015,
    kGraphicsExportGetTargetDataSizeSelect = 0x0016,
    kGraphicsExportSetCompressionMethodSelect = 0x0017,
    kGraphicsExportGetCompressionMethodSelect = 0x0018,
    kGraphicsExportSetCompressionQualitySelect = 0x0019,
    kGraphicsExportGetCompressionQualitySelect = 0x001A,
    kGraphicsExportSetResolutionSelect = 0x001B,
    kGraphicsExportGetResolutionSelect = 0x001C,
    kGraphicsExportSetDepthSelect = 0x001D,
    kGraphicsExportGetDepthSelect = 0x001E,
    kGraphicsExportSetColorSyncProfileSelect = 0x0021,
    kGraphicsExportGetColorSyncProfileSelect = 0x0022,
    kGraphicsExportSetProgressProcSelect = 0x0023,
    kGraphicsExportGetProgressProcSelect = 0x0024,
    kGraphicsExportSetInputGraphicsImporterSelect = 0x002D,
    kGraphicsExportGetInputGraphicsImporterSelect = 0x002E,
    kGraphicsExportSetInputPictureSelect = 0x002F,
    kGraphicsExportGetInputPictureSelect = 0x0030,
    kGraphicsExportSetInputGWorldSelect = 0x0031,
    kGraphicsExportGetInputGWorldSelect = 0x0032,
    kGraphicsExportSetOutputFileSelect = 0x0039,
    kGraphicsExportGetOutputFileSelect = 0x003A,
    kGraphicsExportSetOutputHandleSelect = 0x003B,
    kGraphicsExportGetOutputHandleSelect = 0x003C,
    kGraphicsExportSetOutputFileTypeAndCreatorSelect = 0x0044,
    kGraphicsExportGetOutputFileTypeAndCreatorSelect = 0x0045,
    kGraphicsExportSetThumbnailEnabledSelect = 0x004C,
    kGraphicsExportGetThumbnailEnabledSelect = 0x004D,
    kGraphicsExportSetExifEnabledSelect = 0x004E,
    kGraphicsExportGetExifEnabledSelect = 0x004F
};

/* ---- Finding an importer ----
 * By the data itself first; then by the file name extension (of the FSSpec, the URL's path or
 * the handle reference's name), then by the MIME type of a handle reference, when the data
 * matches no importer. Errors: cantFindHandler (no importer reads the data),
 * couldNotResolveDataRef (a reference whose data cannot be reached), invalidDataRef (a
 * malformed reference), fnfErr, paramErr. With kDontUseValidateToFindGraphicsImporter only the
 * name is used. */
OSErr GetGraphicsImporterForFile(const FSSpec* theFile, ComponentInstance* gi);
OSErr GetGraphicsImporterForFileWithFlags(const FSSpec* theFile, ComponentInstance* gi,
                                          long flags);
OSErr GetGraphicsImporterForDataRef(Handle dataRef, OSType dataRefType, ComponentInstance* gi);
OSErr GetGraphicsImporterForDataRefWithFlags(Handle dataRef, OSType dataRefType,
                                             ComponentInstance* gi, long flags);

/* ---- Graphics importers ---- */
ComponentResult GraphicsImportSetDataReference(GraphicsImportComponent ci, Handle dataRef,
                                               OSType dataReType);
/* A new copy of the reference, which the caller disposes. */
ComponentResult GraphicsImportGetDataReference(GraphicsImportComponent ci, Handle* dataRef,
                                               OSType* dataReType);
ComponentResult GraphicsImportSetDataFile(GraphicsImportComponent ci, const FSSpec* theFile);
ComponentResult GraphicsImportGetDataFile(GraphicsImportComponent ci, FSSpec* theFile);
ComponentResult GraphicsImportSetDataHandle(GraphicsImportComponent ci, Handle h);
ComponentResult GraphicsImportGetDataHandle(GraphicsImportComponent ci, Handle* h);
/* A new description handle, which the caller disposes. */
ComponentResult GraphicsImportGetImageDescription(GraphicsImportComponent ci,
                                                  ImageDescriptionHandle* desc);
ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* naturalBounds);
ComponentResult GraphicsImportSetSourceRect(GraphicsImportComponent ci, const Rect* sourceRect);
ComponentResult GraphicsImportGetSourceRect(GraphicsImportComponent ci, Rect* sourceRect);
ComponentResult GraphicsImportGetDefaultSourceRect(GraphicsImportComponent ci,
                                                   Rect* defaultSourceRect);
ComponentResult GraphicsImportSetMatrix(GraphicsImportComponent ci, const MatrixRecord* matrix);
ComponentResult GraphicsImportGetMatrix(GraphicsImportComponent ci, MatrixRecord* matrix);
ComponentResult GraphicsImportGetDefaultMatrix(GraphicsImportComponent ci,
                                               MatrixRecord* defaultMatrix);
/* The bounds: the source rectangle mapped through the matrix (its bounding box). Setting it
   sets the matrix that maps the source rectangle onto it. The destination rectangle is the same
   rectangle, kept for the published pair of calls. */
ComponentResult GraphicsImportSetBoundsRect(GraphicsImportComponent ci, const Rect* bounds);
ComponentResult GraphicsImportGetBoundsRect(GraphicsImportComponent ci, Rect* bounds);
ComponentResult GraphicsImportSetDestRect(GraphicsImportComponent ci, const Rect* destRect);
ComponentResult GraphicsImportGetDestRect(GraphicsImportComponent ci, Rect* destRect);
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent ci, CGrafPtr port,
                                        GDHandle gd);
ComponentResult GraphicsImportGetGWorld(GraphicsImportComponent ci, CGrafPtr* port,
                                        GDHandle* gd);
ComponentResult GraphicsImportDraw(GraphicsImportComponent ci);
/* A new PICT of the image at its bounds, which the caller disposes (KillPicture). */
ComponentResult GraphicsImportGetAsPicture(GraphicsImportComponent ci, PicHandle* picture);
ComponentResult GraphicsImportSaveAsPicture(GraphicsImportComponent ci, const FSSpec* fss,
                                            ScriptCode scriptTag);
ComponentResult GraphicsImportSaveAsQuickTimeImageFile(GraphicsImportComponent ci,
                                                       const FSSpec* fss, ScriptCode scriptTag);
ComponentResult GraphicsImportSetGraphicsMode(GraphicsImportComponent ci, long graphicsMode,
                                              const RGBColor* opColor);
/* Either pointer may be NULL. */
ComponentResult GraphicsImportGetGraphicsMode(GraphicsImportComponent ci, long* graphicsMode,
                                              RGBColor* opColor);
ComponentResult GraphicsImportGetDefaultGraphicsMode(GraphicsImportComponent ci,
                                                     long* defaultGraphicsMode,
                                                     RGBColor* defaultOpColor);
ComponentResult GraphicsImportSetQuality(GraphicsImportComponent ci, CodecQ quality);
ComponentResult GraphicsImportGetQuality(GraphicsImportComponent ci, CodecQ* quality);
/* valid: whether the data is an image this importer reads (its header and structure). */
ComponentResult GraphicsImportValidate(GraphicsImportComponent ci, Boolean* valid);
/* Adds the image's text metadata to the user data (text items, see Movies.h). */
ComponentResult GraphicsImportGetMetaData(GraphicsImportComponent ci, void* userData);
/* A new handle of the embedded ICC profile, or NULL when there is none. */
ComponentResult GraphicsImportGetColorSyncProfile(GraphicsImportComponent ci, Handle* profile);
ComponentResult GraphicsImportSetProgressProc(GraphicsImportComponent ci,
                                              ICMProgressProcRecordPtr progressProc);
ComponentResult GraphicsImportGetProgressProc(GraphicsImportComponent ci,
                                              ICMProgressProcRecordPtr progressProc);
ComponentResult GraphicsImportGetImageCount(GraphicsImportComponent ci,
                                            unsigned long* imageCount);
/* Images are numbered from 1. */
ComponentResult GraphicsImportSetImageIndex(GraphicsImportComponent ci, unsigned long imageIndex);
ComponentResult GraphicsImportGetImageIndex(GraphicsImportComponent ci,
                                            unsigned long* imageIndex);
ComponentResult GraphicsImportSetFlags(GraphicsImportComponent ci, long flags);
ComponentResult GraphicsImportGetFlags(GraphicsImportComponent ci, long* flags);

/* ---- Graphics exporters ---- */
/* actualSizeWritten may be NULL. */
ComponentResult GraphicsExportDoExport(GraphicsExportComponent ci,
                                       unsigned long* actualSizeWritten);
ComponentResult GraphicsExportSetInputGWorld(GraphicsExportComponent ci, GWorldPtr gworld);
ComponentResult GraphicsExportGetInputGWorld(GraphicsExportComponent ci, GWorldPtr* gworld);
ComponentResult GraphicsExportSetInputPicture(GraphicsExportComponent ci, PicHandle picture);
ComponentResult GraphicsExportGetInputPicture(GraphicsExportComponent ci, PicHandle* picture);
ComponentResult GraphicsExportSetInputGraphicsImporter(GraphicsExportComponent ci,
                                                       GraphicsImportComponent grip);
ComponentResult GraphicsExportGetInputGraphicsImporter(GraphicsExportComponent ci,
                                                       GraphicsImportComponent* grip);
/* NULL handle: no output handle. */
ComponentResult GraphicsExportSetOutputHandle(GraphicsExportComponent ci, Handle h);
ComponentResult GraphicsExportGetOutputHandle(GraphicsExportComponent ci, Handle* h);
ComponentResult GraphicsExportSetOutputFile(GraphicsExportComponent ci, const FSSpec* theFile);
ComponentResult GraphicsExportGetOutputFile(GraphicsExportComponent ci, FSSpec* theFile);
ComponentResult GraphicsExportSetOutputFileTypeAndCreator(GraphicsExportComponent ci,
                                                          OSType fileType, OSType fileCreator);
ComponentResult GraphicsExportGetOutputFileTypeAndCreator(GraphicsExportComponent ci,
                                                          OSType* fileType, OSType* fileCreator);
ComponentResult GraphicsExportGetDefaultFileTypeAndCreator(GraphicsExportComponent ci,
                                                           OSType* fileType, OSType* fileCreator);
ComponentResult GraphicsExportGetDefaultFileNameExtension(GraphicsExportComponent ci,
                                                          OSType* fileNameExtension);
/* No settings dialog exists here: badComponentSelector (CallComponentCanDo gives 0). */
ComponentResult GraphicsExportRequestSettings(GraphicsExportComponent ci, void* filterProc,
                                              void* yourDataProc);
ComponentResult GraphicsExportSetSettingsFromAtomContainer(GraphicsExportComponent ci,
                                                           void* qtAtomContainer);
/* A new container, which the caller disposes. */
ComponentResult GraphicsExportGetSettingsAsAtomContainer(GraphicsExportComponent ci,
                                                         void* qtAtomContainerPtr);
/* A new handle of text lines, which the caller disposes. */
ComponentResult GraphicsExportGetSettingsAsText(GraphicsExportComponent ci, Handle* theText);
ComponentResult GraphicsExportSetDontRecompress(GraphicsExportComponent ci,
                                                Boolean dontRecompress);
ComponentResult GraphicsExportGetDontRecompress(GraphicsExportComponent ci,
                                                Boolean* dontRecompress);
ComponentResult GraphicsExportSetInterlaceStyle(GraphicsExportComponent ci,
                                                unsigned long interlaceStyle);
ComponentResult GraphicsExportGetInterlaceStyle(GraphicsExportComponent ci,
                                                unsigned long* interlaceStyle);
/* The text items of the user data are written where the format has room for them. */
ComponentResult GraphicsExportSetMetaData(GraphicsExportComponent ci, void* userData);
ComponentResult GraphicsExportGetMetaData(GraphicsExportComponent ci, void* userData);
ComponentResult GraphicsExportSetTargetDataSize(GraphicsExportComponent ci,
                                                unsigned long targetDataSize);
ComponentResult GraphicsExportGetTargetDataSize(GraphicsExportComponent ci,
                                                unsigned long* targetDataSize);
ComponentResult GraphicsExportSetCompressionMethod(GraphicsExportComponent ci,
                                                   long compressionMethod);
ComponentResult GraphicsExportGetCompressionMethod(GraphicsExportComponent ci,
                                                   long* compressionMethod);
ComponentResult GraphicsExportSetCompressionQuality(GraphicsExportComponent ci,
                                                    CodecQ spatialQuality);
ComponentResult GraphicsExportGetCompressionQuality(GraphicsExportComponent ci,
                                                    CodecQ* spatialQuality);
ComponentResult GraphicsExportSetResolution(GraphicsExportComponent ci, Fixed horizontalResolution,
                                            Fixed verticalResolution);
ComponentResult GraphicsExportGetResolution(GraphicsExportComponent ci,
                                            Fixed* horizontalResolution,
                                            Fixed* verticalResolution);
ComponentResult GraphicsExportSetDepth(GraphicsExportComponent ci, long depth);
ComponentResult GraphicsExportGetDepth(GraphicsExportComponent ci, long* depth);
ComponentResult GraphicsExportSetColorSyncProfile(GraphicsExportComponent ci,
                                                  Handle colorSyncProfile);
/* A new handle of the profile, or NULL when none is set. */
ComponentResult GraphicsExportGetColorSyncProfile(GraphicsExportComponent ci,
                                                  Handle* colorSyncProfile);
ComponentResult GraphicsExportSetProgressProc(GraphicsExportComponent ci,
                                              ICMProgressProcRecordPtr progressProc);
ComponentResult GraphicsExportGetProgressProc(GraphicsExportComponent ci,
                                              ICMProgressProcRecordPtr progressProc);
/* JPEG only: an EXIF block (APP1) with the image's facts, and in it a JPEG thumbnail that fits
   in maxWidth x maxHeight (0: 160). Other exporters answer badComponentSelector. */
ComponentResult GraphicsExportSetThumbnailEnabled(GraphicsExportComponent ci, Boolean enableThumbnail,
                                                  long maxThumbnailWidth, long maxThumbnailHeight);
ComponentResult GraphicsExportGetThumbnailEnabled(GraphicsExportComponent ci,
                                                  Boolean* thumbnailEnabled,
                                                  long* maxThumbnailWidth,
                                                  long* maxThumbnailHeight);
ComponentResult GraphicsExportSetExifEnabled(GraphicsExportComponent ci, Boolean enableExif);
ComponentResult GraphicsExportGetExifEnabled(GraphicsExportComponent ci, Boolean* exifEnabled);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_QT_QUICKTIMECOMPONENTS_H */
