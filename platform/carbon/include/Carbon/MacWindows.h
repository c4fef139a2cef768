/*
 * Window Manager subset: a window's content as a drawing port. A window here is its content
 * area as an offscreen port of 32-bit pixels; the toolkit that owns the window on screen shows
 * that port's pixels. The calls check the window they are given: one that was disposed or
 * never made is refused (NULL, or errInvalidWindowRef).
 */
#ifndef BRENVIK_CARBON_MACWINDOWS_H
#define BRENVIK_CARBON_MACWINDOWS_H

#include <Carbon/QuickDraw.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OpaqueWindowPtr* WindowRef;
typedef UInt32 WindowClass;
typedef UInt32 WindowAttributes;

enum {
    kDocumentWindowClass = 6
};

enum {
    kWindowNoAttributes = 0
};

enum {
    errInvalidWindowRef = -5600
};

/* A window whose content has the size of contentBounds; its port's local coordinates start at
   (0, 0) and every pixel is transparent. Errors: paramErr (NULL arguments, an empty or too
   large rectangle), memFullErr. */
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                         const Rect* contentBounds, WindowRef* outWindow);
void DisposeWindow(WindowRef window);
/* The window's port (a GWorld), or NULL for an unknown window. */
CGrafPtr GetWindowPort(WindowRef window);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_MACWINDOWS_H */
