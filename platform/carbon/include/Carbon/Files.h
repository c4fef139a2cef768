/*
 * File references. On this platform both kinds hold a POSIX path of bounded length.
 *
 * FSRef names an existing file or folder. Its one field is the item's absolute path, without
 * symbolic links, zero-terminated. Only FSPathMakeRef, FSpMakeFSRef and FSFindFolder fill it.
 *
 * FSSpec names a file or folder that need not exist yet (an output file, for example). Its
 * layout, which other layers fill and read directly:
 *     vRefNum, parID   0 (volumes and folder ids are not used)
 *     name             the last path component as a Pascal string, cut to 63 bytes; for
 *                      display only
 *     path             the absolute POSIX path, zero-terminated: the only field that counts
 * A path that does not fit in kFSRefPathCapacity bytes with its zero is refused (bdNamErr).
 */
#ifndef BRENVIK_CARBON_FILES_H
#define BRENVIK_CARBON_FILES_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kFSRefPathCapacity = 1024 };

typedef struct FSRef {
    char path[kFSRefPathCapacity];
} FSRef;
typedef FSRef* FSRefPtr;

typedef struct FSSpec {
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
    char path[kFSRefPathCapacity];
} FSSpec;
typedef FSSpec* FSSpecPtr;

/* A reference to an existing item; a relative path is taken from the current working
   directory. isDirectory may be NULL. Errors: paramErr (NULL path or ref), fnfErr (no such
   item), bdNamErr (path too long), ioErr (other system errors). */
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
/* Copies the path, zero-terminated. paramErr for NULL arguments or when maxPathSize is too
   small for the path and its zero. */
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);

/* Our own addition: an FSSpec for a path, as FSMakeFSSpec makes one for an item that may not
   exist yet. A relative path is taken from the current working directory; the path is not
   otherwise changed. isDirectory (may be NULL) is true only for an existing folder. Errors:
   paramErr (NULL or empty path, NULL spec), bdNamErr (too long). */
OSStatus FSPathMakeFSSpec(const UInt8* path, FSSpec* spec, Boolean* isDirectory);
/* A reference to the item an FSSpec names: fnfErr when it does not exist. */
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_FILES_H */
