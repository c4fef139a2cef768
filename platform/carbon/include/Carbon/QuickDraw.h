/*
 * QuickDraw subset: colour graphics ports, offscreen graphics worlds (GWorlds), pixel maps,
 * CopyBits, rectangle painting and pictures (PICT version 2), with the published names, laid
 * out for a 64-bit machine.
 *
 * Pixels. A 32-bit pixel is four bytes in memory, big-endian ARGB: alpha (or pad), red, green,
 * blue (pixelFormat k32ARGBPixelFormat). A 16-bit pixel is a big-endian word x555 (pixelFormat
 * k16BE555PixelFormat). New GWorlds start with every byte zero (transparent black). Drawing with
 * the foreground or background colour writes opaque pixels (alpha 0xFF); CopyBits copies all
 * four bytes, alpha included.
 *
 * Row bytes. PixMap.rowBytes is a 16-bit field whose two high bits are flags (0x8000: the
 * structure is a PixMap, not a BitMap). The field can hold at most 0x3FFF bytes per row; a
 * GWorld whose rows are longer keeps 0 there and the true value elsewhere. Read row bytes with
 * GetPixRowBytes, which returns them without flags, as a long, in every case.
 *
 * Ports. GrafPtr, CGrafPtr and GWorldPtr are the same opaque port. Every call checks the port
 * it is given (or the current port): a port that was disposed or never made is refused with
 * paramErr in QDError and nothing happens. Drawing is clipped to the port's bounds.
 *
 * Threads. Each thread has its own current port and device (GetGWorld/SetGWorld, GetPort/
 * SetPort) and its own QDError. A thread starts with no current port and the main device. A
 * port, its pixels and its pictures are used by one thread at a time.
 *
 * Pictures. A PicHandle is a Memory Manager handle (MacMemory.h) holding a PICT version 2 as
 * stored in files, big-endian: picSize (the size's low 16 bits), picFrame, the version opcode
 * 0x0011 0x02FF, the header opcode 0x0C00, the drawing opcodes and 0x00FF. On this machine the
 * Picture fields must not be read as native integers: use QDGetPictureBounds. While a picture
 * is open on a port (OpenCPicture), CopyBits into that port, PaintRect, EraseRect and
 * DrawPicture are recorded and also drawn. DrawPicture reads any PICT version 2 with direct or
 * indexed pixel opcodes; malformed data stops playback with an error in QDError, never more
 * than the data allows.
 *
 * Errors. Functions that return QDErr/OSErr also leave it in QDError; the others report only
 * through QDError (noErr after success).
 */
#ifndef BRENVIK_QUICKDRAW_H
#define BRENVIK_QUICKDRAW_H

#include "MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef OSErr QDErr;

enum {
    cDepthErr = -157,               /* pixel depth or pixel format not supported */
    noMemForPictPlaybackErr = -145, /* a picture exceeds a limit or memory ran out */
    rgnTooBigErr = -500,            /* a region too large or malformed */
    pictureDataErr = -11005         /* the picture data is malformed */
};

typedef struct RGBColor {
    unsigned short red;
    unsigned short green;
    unsigned short blue;
} RGBColor;

typedef struct ColorSpec {
    short value;
    RGBColor rgb;
} ColorSpec;

typedef struct ColorTable {
    SInt32 ctSeed;
    short ctFlags;
    short ctSize; /* entries - 1 */
    ColorSpec ctTable[1];
} ColorTable;
typedef ColorTable* CTabPtr;
typedef CTabPtr* CTabHandle;

typedef struct BitMap {
    Ptr baseAddr;
    short rowBytes;
    Rect bounds;
} BitMap;
typedef BitMap* BitMapPtr;

/* The first three fields sit where BitMap has them, so a PixMap passes as a BitMap. */
typedef struct PixMap {
    Ptr baseAddr;
    short rowBytes; /* flags in the two high bits; see GetPixRowBytes */
    Rect bounds;
    short pmVersion;
    short packType;
    SInt32 packSize;
    Fixed hRes; /* 72 dpi: 0x00480000 */
    Fixed vRes;
    short pixelType; /* RGBDirect for 16 and 32 bits */
    short pixelSize; /* bits per pixel */
    short cmpCount;
    short cmpSize;
    OSType pixelFormat;
    CTabHandle pmTable; /* NULL for direct pixels */
    void* pmExt;        /* private */
} PixMap;
typedef PixMap* PixMapPtr;
typedef PixMapPtr* PixMapHandle;

enum {
    kPixMapRowBytesFlag = 0x8000, /* rowBytes flag: the structure is a PixMap */
    kRowBytesMask = 0x3FFF        /* bits of rowBytes that hold the count */
};

enum {
    RGBDirect = 16 /* pixelType of direct pixels */
};

enum { k16BE555PixelFormat = 0x00000010, k32ARGBPixelFormat = 0x00000020 };

/* A region: rgnSize bytes in all, rgnBBox, then (for a non-rectangular region) the scan lines
 * of inversion points. Its fields are native integers in a RgnHandle, big-endian in a PICT. */
typedef struct MacRegion {
    unsigned short rgnSize;
    Rect rgnBBox;
} MacRegion;
typedef MacRegion* RgnPtr;
typedef RgnPtr* RgnHandle;

typedef struct OpaqueGrafPtr GrafPort;
typedef GrafPort CGrafPort;
typedef GrafPort* GrafPtr;
typedef GrafPtr CGrafPtr;
typedef CGrafPtr GWorldPtr;

typedef struct GDevice GDevice;
typedef GDevice* GDPtr;
typedef GDPtr* GDHandle;

typedef UInt32 GWorldFlags;
enum {
    pixPurge = 1 << 0,
    noNewDevice = 1 << 1,
    useTempMem = 1 << 2,
    keepLocal = 1 << 3,
    pixelsPurgeable = 1 << 6,
    pixelsLocked = 1 << 7,
    kNativeEndianPixMap = 1 << 8 /* refused: pixels are always big-endian here */
};

/* Transfer modes. CopyBits, DrawPicture and the recorded pictures support srcCopy and
 * ditherCopy (the same here: no dithering is needed at 16 and 32 bits). */
enum { srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3, notSrcCopy = 4, ditherCopy = 64 };

/* The classic colours of ForeColor and BackColor. */
enum {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409
};

typedef struct Picture {
    short picSize;
    Rect picFrame;
} Picture;
typedef Picture* PicPtr;
typedef PicPtr* PicHandle;

typedef struct OpenCPicParams {
    Rect srcRect; /* the picture frame, in the port's coordinates */
    Fixed hRes;
    Fixed vRes;
    short version; /* -2 */
    short reserved1;
    SInt32 reserved2;
} OpenCPicParams;

/* ---- Rectangles ---- */
void SetRect(Rect* r, short left, short top, short right, short bottom);
void OffsetRect(Rect* r, short dh, short dv);
Boolean SectRect(const Rect* src1, const Rect* src2, Rect* dstRect); /* false: empty result */
Boolean EmptyRect(const Rect* r);
Boolean EqualRect(const Rect* rect1, const Rect* rect2);

/* ---- Offscreen graphics worlds ----
 * pixelDepth 16 or 32 (0 means 32); boundsRect gives the local coordinates and the size, at
 * most 32767 pixels a side and kMaxGWorldBytes of pixels. cTable is ignored for direct pixels.
 * aGDevice NULL gives the GWorld a device of its own. Errors: paramErr (NULL out pointer, empty
 * bounds, kNativeEndianPixMap), cDepthErr, memFullErr. On error *offscreenGWorld is NULL. */
enum { kMaxGWorldBytes = 0x40000000 };
QDErr NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
/* A GWorld over the caller's pixels (pixelFormat k32ARGBPixelFormat or k16BE555PixelFormat),
 * which stay the caller's and must outlive the GWorld. rowBytes must hold a row. */
QDErr NewGWorldFromPtr(GWorldPtr* offscreenGWorld, UInt32 pixelFormat, const Rect* boundsRect,
                       CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags, Ptr newBuffer,
                       long rowBytes);
/* Frees the world and its pixels. A thread whose current port it was gets no current port and
 * the main device; a picture still open on it is closed first. */
void DisposeGWorld(GWorldPtr offscreenGWorld);

void GetGWorld(CGrafPtr* port, GDHandle* gdh);
void SetGWorld(CGrafPtr port, GDHandle gdh); /* gdh NULL: the port's own device */
GDHandle GetGWorldDevice(GWorldPtr offscreenGWorld);
GDHandle GetMainDevice(void);
GDHandle GetGDevice(void);

void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
Boolean IsValidPort(CGrafPtr port);
Rect* GetPortBounds(CGrafPtr port, Rect* rect);
PixMapHandle GetPortPixMap(CGrafPtr port);
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port);

/* ---- Pixel maps ----
 * A PixMapHandle of a GWorld stays valid until the GWorld is disposed; its pixels never move,
 * so LockPixels always succeeds for a live pixel map. A PixMapHandle made elsewhere is read as
 * it is. */
PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld); /* NULL for a port that is no GWorld */
Boolean LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
Ptr GetPixBaseAddr(PixMapHandle pm);
long GetPixRowBytes(PixMapHandle pm); /* without flags; also beyond 0x3FFF */
short GetPixDepth(PixMapHandle pm);
Rect* GetPixBounds(PixMapHandle pm, Rect* bounds);

/* ---- Colours and painting, in the current port ----
 * ForeColor and BackColor take a classic colour. Any other value is read by its ink bits as
 * the classic values are built: bit 5 black; otherwise white less red for bit 8 (cyan), less
 * green for bit 7 (magenta), less blue for bit 6 (yellow). The defaults are black on white. */
void ForeColor(SInt32 color);
void BackColor(SInt32 color);
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);
void PaintRect(const Rect* r); /* foreground colour */
void EraseRect(const Rect* r); /* background colour */

/* ---- CopyBits ----
 * Copies srcRect of srcBits into dstRect of dstBits, scaling (nearest pixel) when the rects
 * differ in size, clipped to both bounds and, when maskRgn is not NULL, to that region (in
 * destination coordinates). Either side may be a PixMap of 16 or 32 bits (rowBytes flag set)
 * from any source; a PixMap of a GWorld also when its rows exceed 0x3FFF bytes. A BitMap
 * without the PixMap flag is refused (cDepthErr). Modes: srcCopy, ditherCopy; others paramErr.
 * When dstBits is the pixel map of a port with an open picture, the copy is also recorded:
 * all of srcRect that lies inside the source bounds, onto dstRect, whatever the port holds. */
void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect,
              const Rect* dstRect, short mode, RgnHandle maskRgn);

/* ---- Pictures ----
 * OpenCPicture starts recording in the current port and returns the new picture, owned by the
 * caller (KillPicture); ClosePicture ends the recording of the current port. A port records one
 * picture at a time: OpenCPicture on a recording port gives NULL and paramErr. */
PicHandle OpenCPicture(const OpenCPicParams* newHeader);
void ClosePicture(void);
/* Plays the picture into the current port, its frame mapped onto dstRect (nearest pixel),
 * clipped to dstRect and the port. */
void DrawPicture(PicHandle myPicture, const Rect* dstRect);
/* Disposes the picture; one still being recorded stops recording first. */
void KillPicture(PicHandle myPicture);
/* The frame of a picture, converted from its stored form. NULL (and paramErr or
 * pictureDataErr) when the handle holds no picture header. */
Rect* QDGetPictureBounds(PicHandle picH, Rect* outRect);

OSErr QDError(void);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_QUICKDRAW_H */
