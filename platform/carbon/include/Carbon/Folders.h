/*
 * Folder Manager: where the system's folders are.
 *
 * The system's root is the folder above the one that holds this library
 * (<root>/lib/libplatform-carbon.so), found from the library's own file, so the build tree
 * and an installed tree work alike.
 *
 * Supported: kFrameworksFolderType ('fram'), in kOnSystemDisk, kOnAppropriateDisk,
 * kSystemDomain, kLocalDomain and kUserDomain alike: <root>/System/Library/Frameworks.
 * Errors: fnfErr for another folder type, or for a missing folder when createFolder is false;
 * nsvErr for another volume or domain; paramErr for a NULL foundRef; ioErr when the folder
 * cannot be made.
 */
#ifndef BRENVIK_CARBON_FOLDERS_H
#define BRENVIK_CARBON_FOLDERS_H

#include <Carbon/Files.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kOnSystemDisk = -32768,
    kOnAppropriateDisk = -32767,
    kSystemDomain = -32766,
    kLocalDomain = -32765,
    kNetworkDomain = -32764,
    kUserDomain = -32763,
    kClassicDomain = -32762
};

enum { kCreateFolder = 1, kDontCreateFolder = 0 };

enum {
    kFrameworksFolderType = 0x6672616D /* 'fram' */
};

/* With createFolder true, a missing folder is made (with its missing parents). */
OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_FOLDERS_H */
