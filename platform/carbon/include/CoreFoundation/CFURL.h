/*
 * CFURL: an immutable URL, kept as its text (the object runtime sees it as "NSCFURL", with the
 * method absoluteString).
 *
 * CFURLCreateWithString checks the text against the URL syntax and gives NULL when it is no
 * valid URL: a character outside the URL alphabet (a space, a non-ASCII character, one of
 * "<>\"{}|\\^`"), a '%' not followed by two hex digits, a malformed scheme, a port that is not
 * a number, a second '#'. Base URLs are not supported: a relative text with a base gives NULL;
 * an absolute text ignores the base.
 *
 * File URLs are "file://" followed by the absolute POSIX path, with every byte outside the URL
 * alphabet percent-encoded (UTF-8); a folder's URL ends with '/'. Only the POSIX path style is
 * supported.
 */
#ifndef BRENVIK_CFURL_H
#define BRENVIK_CFURL_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct CFURLOpaque* CFURLRef;
struct FSRef;

typedef CFIndex CFURLPathStyle;
enum { kCFURLPOSIXPathStyle = 0 };

CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);
/* The file URL of the item the reference names; a folder's URL ends with '/'. */
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const struct FSRef* fsRef);
/* A relative path is taken from the current working directory. NULL for an empty path. */
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
/* Adds '/' when the path lacks one, then the component, percent-encoded; a trailing '/' when
   isDirectory. A query or fragment stays after the path. NULL for an empty component. */
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory);

/* The URL's text, owned by the URL. */
CFStringRef CFURLGetString(CFURLRef anURL);
/* For a file URL (or a URL without scheme): the decoded path, zero-terminated, without a
   trailing '/' (except for "/"). False for another scheme, a path that decodes to a zero byte,
   or a buffer too small. resolveAgainstBase has no effect: there are no base URLs. */
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
/* The same path as a new string, or NULL. */
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CFURL_H */
