/*
 * Image Compression Manager subset: image descriptions with extensions, compressing and
 * decompressing pixel maps with the codecs of this QuickTime, the codec list, progress
 * procedures, and the transformation matrices, with the published names, laid out for a 64-bit
 * machine.
 *
 * Codecs: 'raw ' (uncompressed, big-endian pixels), 'jpeg' (JFIF), 'png ' (PNG), 'tiff' (TIFF)
 * and 'gif ' (GIF). Compressed data of 'jpeg', 'png ', 'tiff' and 'gif ' is a complete file of
 * that format.
 *
 * ImageDescription: the published 86-byte record (no padding), in the machine's byte order in
 * memory, followed by its extensions, each a big-endian atom (size, type, data); idSize counts
 * the record and its extensions. In files the record is big-endian.
 *
 * Matrices: a MatrixRecord maps a point (x, y) as the row vector (x, y, 1) times the matrix.
 * Elements [i][0] and [i][1] are Fixed (16.16), elements [i][2] are Fract (2.30). The matrix
 * operations work in fixed point as published: products are rounded to the nearest value and
 * results that do not fit saturate.
 */
#ifndef BRENVIK_QT_IMAGECOMPRESSION_H
#define BRENVIK_QT_IMAGECOMPRESSION_H

#include <Carbon/QuickDraw.h>
#include <QuickTime/Components.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef OSType CodecType;
typedef UInt32 CodecQ;
typedef Component CodecComponent;
typedef Component CompressorComponent;
typedef Component DecompressorComponent;

enum {
    kRawCodecType = 0x72617720,  /* 'raw ' */
    kJPEGCodecType = 0x6A706567, /* 'jpeg' */
    kPNGCodecType = 0x706E6720,  /* 'png ' */
    kTIFFCodecType = 0x74696666, /* 'tiff' */
    kGIFCodecType = 0x67696620   /* 'gif ' */
};

#define anyCodec ((CodecComponent)0)
#define bestSpeedCodec ((CodecComponent)-1)
#define bestFidelityCodec ((CodecComponent)-2)
#define bestCompressionCodec ((CodecComponent)-3)

enum {
    codecMinQuality = 0x000,
    codecLowQuality = 0x100,
    codecNormalQuality = 0x200,
    codecHighQuality = 0x300,
    codecMaxQuality = 0x3FF,
    codecLosslessQuality = 0x400
};

/* Errors of the Image Compression Manager. */
enum {
    codecErr = -8960,
    noCodecErr = -8961,
    codecUnimpErr = -8962,
    codecSizeErr = -8963,
    codecImageBufErr = -8965,
    codecAbortErr = -8967,
    codecBadDataErr = -8969,
    codecDataVersErr = -8970,
    codecExtensionNotFoundErr = -8971,
    codecConditionErr = -8972
};

#pragma pack(push, 2)
typedef struct ImageDescription {
    SInt32 idSize;
    CodecType cType;
    SInt32 resvd1;
    SInt16 resvd2;
    SInt16 dataRefIndex;
    SInt16 version;
    SInt16 revisionLevel;
    SInt32 vendor;
    CodecQ temporalQuality;
    CodecQ spatialQuality;
    SInt16 width;
    SInt16 height;
    Fixed hRes;
    Fixed vRes;
    SInt32 dataSize;
    SInt16 frameCount;
    Str31 name;
    SInt16 depth;
    SInt16 clutID;
} ImageDescription;
#pragma pack(pop)
typedef ImageDescription* ImageDescriptionPtr;
typedef ImageDescriptionPtr* ImageDescriptionHandle;

enum {
    kImageDescriptionSize = 86
};

/* Depth values of descriptions: 1 to 8 indexed, 16, 24 and 32 (with alpha) direct, 40 grey. */

/* Progress procedures. Messages: codecProgressOpen, codecProgressUpdatePercent (completeness
   a Fixed fraction, 0x10000 = done), codecProgressClose. A result other than noErr from an
   update stops the work: the call then fails with that result when it is negative, otherwise
   with codecAbortErr. */
enum {
    codecProgressOpen = 0,
    codecProgressUpdatePercent = 1,
    codecProgressClose = 2
};
typedef void* SRefCon;
typedef OSErr (*ICMProgressProcPtr)(short message, Fixed completeness, SRefCon refcon);
typedef ICMProgressProcPtr ICMProgressUPP;
typedef struct ICMProgressProcRecord {
    ICMProgressUPP progressProc; /* NULL: no progress */
    SRefCon progressRefCon;
} ICMProgressProcRecord;
typedef ICMProgressProcRecord* ICMProgressProcRecordPtr;

ICMProgressUPP NewICMProgressUPP(ICMProgressProcPtr userRoutine);
void DisposeICMProgressUPP(ICMProgressUPP userUPP);
OSErr InvokeICMProgressUPP(short message, Fixed completeness, SRefCon refcon,
                           ICMProgressUPP userUPP);

/* ---- Compression ----
 * src is a 16- or 32-bit pixel map (a GWorld's); srcRect within its bounds. colorDepth 0 means
 * the codec's choice for the source. The worst-case size covers any data CompressImage can
 * write for that source, codec and depth. Errors: noCodecErr (unknown codec or codec
 * component), paramErr, cDepthErr, codecSizeErr, memFullErr. */
OSErr GetMaxCompressionSize(PixMapHandle src, const Rect* srcRect, short colorDepth,
                            CodecQ quality, CodecType cType, CompressorComponent codec,
                            long* size);
/* Compresses into data (at least the worst-case size) and fills the description handle, which
   is resized to fit the record. The description's depth is 32 for a 32-bit source, 24 for a
   16-bit one. */
OSErr CompressImage(PixMapHandle src, const Rect* srcRect, CodecQ quality, CodecType cType,
                    ImageDescriptionHandle desc, Ptr data);
/* Decompresses desc's dataSize bytes at data into dst: srcRect of the image (NULL: all of it)
   scaled onto dstRect (NULL: dst's bounds), with mode srcCopy or ditherCopy, through mask.
   Errors: noCodecErr, codecBadDataErr, badImageDescription, paramErr, memFullErr. */
OSErr DecompressImage(Ptr data, ImageDescriptionHandle desc, PixMapHandle dst,
                      const Rect* srcRect, const Rect* dstRect, short mode, RgnHandle mask);

/* ---- Image description extensions ---- */
/* The index-th extension (from 1) of that type, as a new handle the caller disposes.
   codecExtensionNotFoundErr when there is none; badImageDescription for a malformed one. */
OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, long idType,
                                   long index);
OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, long idType);
OSErr RemoveImageDescriptionExtension(ImageDescriptionHandle desc, long idType, long index);
OSErr CountImageDescriptionExtensionType(ImageDescriptionHandle desc, long idType, long* count);

enum {
    kColorSpaceImageDescriptionExtension = 0x63737063 /* 'cspc': a big-endian pixel format code */
};

/* ---- Codec list ---- */
typedef struct CodecNameSpec {
    CodecComponent codec; /* NULL: the codec is built in */
    CodecType cType;
    Str31 typeName;       /* e.g. "PNG" */
    Handle name;          /* NULL */
} CodecNameSpec;

typedef struct CodecNameSpecList {
    short count;
    CodecNameSpec list[1];
} CodecNameSpecList;
typedef CodecNameSpecList* CodecNameSpecListPtr;

/* A new list of every codec, which the caller gives back with DisposeCodecNameList. */
OSErr GetCodecNameList(CodecNameSpecListPtr* list, short showAll);
OSErr DisposeCodecNameList(CodecNameSpecListPtr list);

/* ---- Matrices ---- */
#define fract1 ((Fract)0x40000000)

typedef struct MatrixRecord {
    Fixed matrix[3][3];
} MatrixRecord;
typedef MatrixRecord* MatrixRecordPtr;

enum {
    identityMatrixType = 0x00,
    translateMatrixType = 0x01,
    scaleMatrixType = 0x02,
    scaleTranslateMatrixType = 0x03,
    linearMatrixType = 0x04,
    linearTranslateMatrixType = 0x05,
    perspectiveMatrixType = 0x06
};

void SetIdentityMatrix(MatrixRecord* matrix);
short GetMatrixType(const MatrixRecord* m);
void CopyMatrix(const MatrixRecord* m1, MatrixRecord* m2);
Boolean EqualMatrix(const MatrixRecord* m1, const MatrixRecord* m2);
/* Each appends a transformation: the result maps a point first through m, then through it. */
void TranslateMatrix(MatrixRecord* m, Fixed deltaH, Fixed deltaV);
/* degrees (Fixed) turn +x towards +y, that is clockwise on a screen whose y grows downwards. */
void RotateMatrix(MatrixRecord* m, Fixed degrees, Fixed aboutX, Fixed aboutY);
void ScaleMatrix(MatrixRecord* m, Fixed scaleX, Fixed scaleY, Fixed aboutX, Fixed aboutY);
/* x' = x + skewX * y, y' = y + skewY * x, about the point. */
void SkewMatrix(MatrixRecord* m, Fixed skewX, Fixed skewY, Fixed aboutX, Fixed aboutY);
/* b = a * b: a point goes first through a, then through b. */
void ConcatMatrix(const MatrixRecord* a, MatrixRecord* b);
/* false when m cannot be inverted (im unchanged). */
Boolean InverseMatrix(const MatrixRecord* m, MatrixRecord* im);
/* The matrix that maps srcRect onto dstRect. */
void RectMatrix(MatrixRecord* matrix, const Rect* srcRect, const Rect* dstRect);
/* Changes matrix so that it maps within toRect as it did within fromRect. */
void MapMatrix(MatrixRecord* matrix, const Rect* fromRect, const Rect* toRect);
/* The projective map of the quadrilateral `source` onto `dest`: four FixedPoints each, in
   order around the quadrilateral. paramErr when either is degenerate or the map does not fit. */
OSErr QuadToQuadMatrix(const Fixed* source, const Fixed* dest, MatrixRecord* map);
OSErr TransformPoints(const MatrixRecord* mp, Point* pt1, long count);
OSErr TransformFixedPoints(const MatrixRecord* m, FixedPoint* fpt, long count);
/* Maps r; true when the result is still an axis-aligned rectangle. Otherwise r becomes the
   bounding box and points (when not NULL) receives the four corners. */
Boolean TransformRect(const MatrixRecord* m, Rect* r, FixedPoint* points);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_QT_IMAGECOMPRESSION_H */
