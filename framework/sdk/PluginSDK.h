/*
 * The plug-in interface: the only framework header a plug-in library sees.
 *
 * A plug-in library exports one function, PluginInit, which the framework calls once on the
 * main thread before the program binds any member. Through the ServiceResolver it asks the
 * framework for services by name and registers its classes, class extensions and global
 * methods with static records that stay valid for the life of the process.
 *
 * Layout on a 64-bit machine: a record word that holds an address, a function or a C string is
 * pointer-sized; counts, versions, offsets and other integers are 32-bit. Records are plain C
 * structs with natural alignment.
 *
 * Calling convention of every member function: the object first, then the declared parameters
 * in order. String: RuntimeString* or NULL. Integer: int32_t. Boolean: a 32-bit slot of which
 * only the low byte counts. Single: float. Double: double. Ptr: intptr_t. Colour: uint32_t
 * (0x00RRGGBB). MemoryBlock, Picture, FolderItem, any object, variant: FrameworkObject or NULL.
 * Results use the same forms; a returned string or object is a new reference for the caller.
 * Nothing may raise or throw across this interface.
 */
#ifndef BRENVIK_PLUGIN_SDK_H
#define BRENVIK_PLUGIN_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kPluginInterfaceVersion = 9
};

/* A framework object. The instance data of a plug-in class lies at this address + dataOffset. */
typedef struct FrameworkObjectOpaque* FrameworkObject;

/* Text encodings, in Core Foundation's numbering. UTF-16 is in the machine's byte order. */
enum {
    kRuntimeEncodingMacRoman = 0,
    kRuntimeEncodingUTF16 = 0x100,
    kRuntimeEncodingASCII = 0x600,
    kRuntimeEncodingRawBytes = 0xFFFF,
    kRuntimeEncodingUTF8 = 0x08000100
};

/*
 * The framework's string. Plug-ins read `storage` and `length` directly and the encoding
 * through GetStringEncoding; they never change a string they are given.
 */
typedef struct RuntimeString {
    int32_t refCount;
    unsigned char* storage;  /* one byte that plug-ins skip, `length` bytes, then a zero byte */
    uintptr_t frameworkWord; /* the framework's own; plug-ins never read it */
    int32_t length;          /* in bytes */
    uint32_t encoding;
} RuntimeString;

/* The bytes of a string: they start one byte after its storage pointer. */
#define RuntimeStringBytes(s) ((s)->storage + 1)

/*
 * "The framework reads or writes the field itself", in a property's getter or setter slot. A
 * String or object field that the framework writes holds one reference to its value (the old
 * value is given up); the class's destructor gives up whatever the fields hold at the end.
 */
#define kPluginFieldAccess ((void*)(uintptr_t)-1)

typedef struct PluginPropertyDefinition {
    uintptr_t reserved0;
    const char* name;     /* e.g. "Handle" */
    const char* typeName; /* "Integer", "Boolean", "Ptr", "Double", "String", "Picture"... */
    uintptr_t reserved3;
    void* getter;         /* T (*)(FrameworkObject, int32_t constant), or kPluginFieldAccess */
    void* setter;         /* void (*)(FrameworkObject, T), kPluginFieldAccess, or NULL: read-only */
    int32_t fieldOffset;  /* field: byte offset in the instance data; accessor: the constant */
    uintptr_t reserved7[3];
} PluginPropertyDefinition;

typedef struct PluginMethodDefinition {
    void* function;
    void* setterFunction; /* assigning form of a computed property, or NULL */
    const char* declaration;
    uintptr_t reserved;
} PluginMethodDefinition;

/* The method record as frameworks below version 5.9 read it: the reserved word dropped. */
typedef struct PluginMethodDefinitionLegacy {
    void* function;
    void* setterFunction;
    const char* declaration;
} PluginMethodDefinitionLegacy;

typedef struct PluginEventDefinition {
    const char* declaration; /* e.g. "Action(id as integer)" */
    int32_t eventSlot;       /* written by the framework at registration */
} PluginEventDefinition;

typedef struct PluginClassDefinition {
    int32_t version;            /* kPluginInterfaceVersion */
    const char* name;           /* for an extension: the existing framework class */
    const char* superclassName; /* a registered class, or NULL */
    int32_t dataSize;           /* bytes of instance data, zero-filled at creation */
    int32_t dataOffset;         /* written by the framework at registration */
    void (*constructor)(FrameworkObject);
    void (*destructor)(FrameworkObject);
    PluginPropertyDefinition* properties;
    int32_t propertyCount;
    PluginMethodDefinition* methods; /* PluginMethodDefinitionLegacy* below framework 5.9 */
    int32_t methodCount;
    PluginEventDefinition* events;
    int32_t eventCount;
    uintptr_t reserved[12];
} PluginClassDefinition;

/* What lockPictureDescription fills for a framework picture. */
enum {
    kPictureTypePICT = 1,  /* pictureData is a PicHandle */
    kPictureTypeGWorld = 4 /* pictureData is a GWorldPtr */
};

typedef struct PictureDescription {
    int32_t pictureType;
    void* pictureData;
    uintptr_t reserved[4];
} PictureDescription;

/* Returns the framework service of that name, or NULL. Valid for the whole run. */
typedef void* (*ServiceResolver)(const char* serviceName);

/* The one export of every plug-in library. */
typedef void (*PluginInitProc)(ServiceResolver resolver);
#define kPluginInitSymbol "PluginInit"

/* Service names and signatures. */
#define kServiceRegisterPluginVersion "RegisterPluginVersion"
typedef void (*RegisterPluginVersionProc)(int32_t version);
#define kServicePluginRegisterClass "PluginRegisterClass"
typedef void (*PluginRegisterClassProc)(PluginClassDefinition* definition);
#define kServicePluginRegisterClassExtension "PluginRegisterClassExtension"
typedef void (*PluginRegisterClassExtensionProc)(PluginClassDefinition* definition);
#define kServicePluginRegisterMethod "PluginRegisterMethod"
typedef void (*PluginRegisterMethodProc)(PluginMethodDefinition* definition);
#define kServiceGetFrameworkVersion "GetFrameworkVersion"
typedef double (*GetFrameworkVersionProc)(void);

#define kServiceBuildString "BuildString"
typedef RuntimeString* (*BuildStringProc)(const void* bytes, int32_t length);
#define kServiceSetStringEncoding "SetStringEncoding"
typedef void (*SetStringEncodingProc)(RuntimeString* string, uint32_t encoding);
#define kServiceGetStringEncoding "GetStringEncoding"
typedef uint32_t (*GetStringEncodingProc)(RuntimeString* string);
#define kServiceConvertString "ConvertString"
typedef RuntimeString* (*ConvertStringProc)(RuntimeString* string, uint32_t encoding);
#define kServiceUnlockString "UnlockString"
typedef void (*UnlockStringProc)(RuntimeString* string);

#define kServiceLockObject "LockObject"
typedef void (*LockObjectProc)(FrameworkObject object);
#define kServiceUnlockObject "UnlockObject"
typedef void (*UnlockObjectProc)(FrameworkObject object);
#define kServiceGetEventInstance "GetEventInstance"
typedef void* (*GetEventInstanceProc)(FrameworkObject object, int32_t eventSlot);
#define kServicePluginNewInstance "PluginNewInstance"
typedef FrameworkObject (*PluginNewInstanceProc)(const char* className);
#define kServiceRuntimeMsgBox "RuntimeMsgBox"
typedef void (*RuntimeMsgBoxProc)(RuntimeString* message);
#define kServiceYieldToFramework "YieldToFramework"
typedef void (*YieldToFrameworkProc)(void);

#define kServiceMemoryBlockGetPtr "memoryBlockGetPtr"
typedef void* (*MemoryBlockGetPtrProc)(FrameworkObject block);
#define kServiceMemoryBlockGetSize "memoryBlockGetSize"
typedef int32_t (*MemoryBlockGetSizeProc)(FrameworkObject block);
#define kServiceRuntimeUBound "RuntimeUBound"
typedef int32_t (*RuntimeUBoundProc)(FrameworkObject array);
#define kServiceRuntimeDirectReadObjectArray "RuntimeDirectReadObjectArray"
typedef FrameworkObject (*RuntimeDirectReadObjectArrayProc)(FrameworkObject array, int32_t index);

/* Pictures and files. Platform types (PicHandle, GWorldPtr, FSSpec*, WindowRef) pass as void*. */
#define kServiceLockPictureDescription "lockPictureDescription"
typedef void (*LockPictureDescriptionProc)(FrameworkObject picture, PictureDescription* out);
#define kServiceUnlockPictureDescription "unlockPictureDescription"
typedef void (*UnlockPictureDescriptionProc)(FrameworkObject picture);
#define kServiceBuildPictureFromPicHandle "BuildPictureFromPicHandle"
typedef FrameworkObject (*BuildPictureFromPicHandleProc)(void* picHandle, uint8_t takeOver);
#define kServiceBuildPictureFromGWorld "BuildPictureFromGWorld"
typedef FrameworkObject (*BuildPictureFromGWorldProc)(void* gworld, uint8_t takeOver);
#define kServiceSelectGraphics "SelectGraphics"
typedef void (*SelectGraphicsProc)(FrameworkObject graphics);
#define kServiceGetWindowHandle "GetWindowHandle"
typedef void* (*GetWindowHandleProc)(FrameworkObject window);
#define kServiceFSSpecFromFolderItem "FSSpecFromFolderItem"
typedef uint8_t (*FSSpecFromFolderItemProc)(void* fsSpecOut, FrameworkObject folderItem);
#define kServiceFolderItemFromFSSpec "FolderItemFromFSSpec"
typedef FrameworkObject (*FolderItemFromFSSpecProc)(const void* fsSpec);
#define kServiceStartMovieToolbox "StartMovieToolbox"
typedef int32_t (*StartMovieToolboxProc)(void);

/* ---- Services for the vendor's libraries (preferences, volumes, login items, facts, icons).
 * Served by framework/app/VendorServices. In their declarations an Int64 is an int64_t. ---- */

/* The folder item's POSIX path as a new UTF-8 string; null for null, a dead object or an
   object that is no folder item. */
#define kServiceFolderItemPosixPath "FolderItemPosixPath"
typedef RuntimeString* (*FolderItemPosixPathProc)(FrameworkObject folderItem);
/* A new folder item (one reference for the caller) for an absolute POSIX path in UTF-8; null
   for a null, empty or relative path. The item need not exist. */
#define kServiceFolderItemFromPosixPath "FolderItemFromPosixPath"
typedef FrameworkObject (*FolderItemFromPosixPathProc)(const char* posixPath);

/* What the system tells of the volume that holds a folder item (statfs, mount table). */
typedef struct VolumeFacts {
    uint64_t freeBytes;      /* f_bavail * f_frsize: what an ordinary user may still write */
    uint64_t totalBytes;     /* f_blocks * f_frsize */
    uint64_t blockSize;      /* f_frsize */
    uint64_t totalBlocks;    /* f_blocks */
    uint64_t freeBlocks;     /* f_bavail */
    uint64_t files;          /* inodes in all (0 when the file system does not count them) */
    uint64_t freeFiles;
    uint64_t fileSystemId;   /* f_fsid */
    int64_t fileSystemType;  /* statfs f_type: the file system's magic number */
    uint32_t deviceMajor;    /* of the listed volume that holds the item */
    uint32_t deviceMinor;
    uint8_t readOnly;        /* mounted read-only */
    uint8_t startupVolume;   /* the item lies on volume 0, "/" */
    uint8_t blockDevice;     /* the volume is a block device the system lists */
    uint8_t deviceReadOnly;  /* that block device is read-only (0 without blockDevice) */
} VolumeFacts;
/* 1 with *out filled; 0 with *out zeroed for a null or dead item, a path on no readable volume,
   or a volume that has not answered within a short time (it never blocks for long). */
#define kServiceVolumeFactsForFolderItem "VolumeFactsForFolderItem"
typedef uint8_t (*VolumeFactsForFolderItemProc)(FrameworkObject folderItem, VolumeFacts* out);

/* The family name of the toolkit's system font, as a new UTF-8 string. */
#define kServiceSystemFontName "SystemFontName"
typedef RuntimeString* (*SystemFontNameProc)(void);
/* Returns after that many seconds (NaN or negative: at once; at most a day) while the event
   loop goes on handling events, also while the program quits. Main thread. */
#define kServiceDelayKeepingEvents "DelayKeepingEvents"
typedef void (*DelayKeepingEventsProc)(double seconds);

/* Pixels of a picture, side x side, rows top-down, each 0xAARRGGBB (not premultiplied), into
   argbOut (side * side values). side: 1 to kVendorMaxIconSide. 1 when filled, 0 otherwise. */
enum {
    kVendorMaxIconSide = 1024
};
/* An image file (PNG, JPEG, ...; at most 16 MiB) scaled to fit, centred on transparency.
   0 for a missing, oversized or undecodable file. */
#define kServiceImageFilePixels "ImageFilePixels"
typedef uint8_t (*ImageFilePixelsProc)(const char* posixPath, int32_t side, uint32_t* argbOut);
/* The desktop icon theme's icon for the file or folder at that path (by its content type).
   0 when the theme has none. */
#define kServiceThemeIconPixels "ThemeIconPixels"
typedef uint8_t (*ThemeIconPixelsProc)(const char* posixPath, int32_t side, uint32_t* argbOut);

/* ---- End of the services for the vendor's libraries ---- */

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_PLUGIN_SDK_H */
