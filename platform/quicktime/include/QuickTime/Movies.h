/*
 * Movie Toolbox subset: starting QuickTime, movie user data and QT atom containers, with the
 * published names, laid out for a 64-bit machine, and the error codes of this QuickTime.
 *
 * User data is a list of items, each a type and bytes; items of one type are numbered from 1
 * in the order they were added. Flattened (PutUserDataIntoHandle) it is the contents of a
 * 'udta' atom: for each item one big-endian atom, 32-bit size (8 + data bytes), type, data.
 * No items flatten to no bytes.
 *
 * A QT atom container is a Handle: a 12-byte header (10 zero bytes, 2-byte lock count), then
 * QT atoms, big-endian: size (32), type, atom ID (32), 2 reserved bytes, child count (16),
 * 4 reserved bytes, then either the data (a leaf) or the child atoms. A QTAtom is the offset of
 * an atom's header; kParentAtomIsContainer names the container's top level.
 *
 * Every reader of flattened data checks each size against what remains: malformed bytes give
 * an error, never a read beyond the handle. User data and containers are used by one thread at
 * a time.
 */
#ifndef BRENVIK_QT_MOVIES_H
#define BRENVIK_QT_MOVIES_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Errors of the Movie Toolbox. */
enum {
    couldNotResolveDataRef = -2000,
    badImageDescription = -2001,
    cantFindHandler = -2003,
    cantOpenHandler = -2004,
    badComponentType = -2005,
    noDataHandler = -2007,
    invalidDataRef = -2012,
    progressProcAborted = -2019,
    movieToolboxUninitialized = -2020,
    userDataItemNotFound = -2026,
    internalQuickTimeError = -2034,
    invalidRect = -2036,
    dataNotOpenForRead = -2042,
    endOfDataReached = -2046,
    dataNoDataRef = -2047,
    invalidDataRefContainer = -2049,
    featureUnsupported = -2053
};

/* Errors of QT atoms and containers. */
enum {
    cannotFindAtomErr = -2101,
    notLeafAtomErr = -2102,
    atomsNotOfSameTypeErr = -2103,
    atomIndexInvalidErr = -2104,
    duplicateAtomTypeAndIDErr = -2105,
    invalidAtomErr = -2106,
    invalidAtomContainerErr = -2107,
    invalidAtomTypeErr = -2108
};

/* Data reference types and extensions. A handle data reference ('hndl') is a Handle holding a
   Handle (pointer-sized, machine order), optionally followed by a file name as a Pascal string
   and then extension atoms (big-endian size, type, data). A URL data reference ('url ') is a
   Handle holding a zero-terminated URL. */
enum {
    HandleDataHandlerSubType = 0x686E646C,  /* 'hndl' */
    URLDataHandlerSubType = 0x75726C20,     /* 'url ' */
    rAliasType = 0x616C6973,                /* 'alis' */
    kDataRefExtensionMIMEType = 0x6D696D65, /* 'mime' */
    kDataRefExtensionMacOSFileType = 0x66747970 /* 'ftyp' */
};

/* Starts the Movie Toolbox for the process (the codecs and components). noErr once started;
   calling it again does nothing. ExitMovies is accepted and does nothing. */
OSErr EnterMovies(void);
void ExitMovies(void);
/* The result of the last Movie Toolbox call on this thread. */
OSErr GetMoviesError(void);

/* ---- User data ---- */
typedef struct UserDataRecord* UserData;

enum {
    kUserDataTextFullName = 0xA96E616D,        /* '(c)nam' */
    kUserDataTextAuthor = 0xA9617574,      /* '(c)aut' */
    kUserDataTextComment = 0xA9636D74,     /* '(c)cmt' */
    kUserDataTextCopyright = 0xA9637079,   /* '(c)cpy' */
    kUserDataTextCreationDate = 0xA9646179, /* '(c)day' */
    kUserDataTextDescription = 0xA9646573, /* '(c)des' */
    kUserDataTextSoftware = 0xA9737772,    /* '(c)swr' */
    kUserDataTextDisclaimer = 0xA9646973,  /* '(c)dis' */
    kUserDataTextWarning = 0xA977726E,     /* '(c)wrn' */
    kUserDataTextOriginalSource = 0xA9737263 /* '(c)src' */
};

/* Errors: paramErr (NULL out pointer), memFullErr. */
OSErr NewUserData(UserData* theUserData);
/* paramErr for NULL or an unknown user data. */
OSErr DisposeUserData(UserData theUserData);
/* Reads a flattened 'udta' payload (see above). A handle of 0 bytes gives empty user data.
   Errors: nilHandleErr, invalidAtomErr (malformed), memFullErr. */
OSErr NewUserDataFromHandle(Handle h, UserData* theUserData);
/* Replaces the handle's contents with the flattened user data. */
OSErr PutUserDataIntoHandle(UserData theUserData, Handle h);

/* Adds a copy of the handle's bytes as a new item of that type. */
OSErr AddUserData(UserData theUserData, Handle data, OSType udType);
/* Copies item `index` (from 1) of that type into the handle, resized to fit; userDataItemNotFound
   when there is none. */
OSErr GetUserData(UserData theUserData, Handle data, OSType udType, long index);
OSErr RemoveUserData(UserData theUserData, OSType udType, long index);
short CountUserDataType(UserData theUserData, OSType udType);
/* The first item type after udType in the list's order of types (0: the first), or 0. */
long GetNextUserDataType(UserData theUserData, OSType udType);

/* Text items: an item holds entries of (16-bit length, 16-bit region tag, text), big-endian.
   AddUserDataText adds or replaces the entry of that region in item `index` (created when it is
   the next index); GetUserDataText copies its text. */
OSErr AddUserDataText(UserData theUserData, Handle data, OSType udType, long index,
                      short itlRegionTag);
OSErr GetUserDataText(UserData theUserData, Handle data, OSType udType, long index,
                      short itlRegionTag);

/* ---- QT atom containers ---- */
typedef Handle QTAtomContainer;
typedef SInt32 QTAtom;
typedef UInt32 QTAtomType;
typedef SInt32 QTAtomID;

enum {
    kParentAtomIsContainer = 0
};

OSErr QTNewAtomContainer(QTAtomContainer* atomData);
OSErr QTDisposeAtomContainer(QTAtomContainer atomData);
/* Inserts a child of that type and ID (0: the next unused ID) at `index` (0 or past the end:
   last) under `parentAtom`, holding a copy of dataSize bytes (a parent when dataSize is 0 and
   data NULL). Errors: duplicateAtomTypeAndIDErr, invalidAtomErr, invalidAtomContainerErr,
   notLeafAtomErr... */
OSErr QTInsertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                    QTAtomID id, short index, long dataSize, void* data, QTAtom* newAtom);
/* 0 when there is no such child. index (from 1) and id may be NULL. */
QTAtom QTFindChildByIndex(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                          short index, QTAtomID* id);
QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                       QTAtomID id, short* index);
short QTCountChildrenOfType(QTAtomContainer container, QTAtom parentAtom, QTAtomType childType);
/* A leaf's bytes: its size and their address in the container (valid until the container
   changes). */
OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, long* dataSize, Ptr* atomData);
/* Copies a leaf's bytes: exactly `size` of them, or fewer when sizeOrLessOK; paramErr when the
   buffer is too small. */
OSErr QTCopyAtomDataToPtr(QTAtomContainer container, QTAtom atom, Boolean sizeOrLessOK,
                          long size, void* targetPtr, long* actualSize);
/* Checks the whole container: noErr, or invalidAtomContainerErr for malformed bytes. Our own
   addition, used before a container from outside is read. */
OSErr QTValidateAtomContainer(QTAtomContainer container);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_QT_MOVIES_H */
