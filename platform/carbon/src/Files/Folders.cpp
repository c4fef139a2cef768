// Folder Manager: FSFindFolder.
#include <Carbon/Folders.h>

#include "Files/FrameworksFolder.h"
#include "Files/SystemRoot.h"

namespace
{

bool isKnownDomain(SInt16 vRefNum)
{
    switch (vRefNum) {
    case kOnSystemDisk:
    case kOnAppropriateDisk:
    case kSystemDomain:
    case kLocalDomain:
    case kUserDomain:
        return true;
    default:
        return false;
    }
}

} // namespace

// Only the frameworks folder is known: any other type is fnfErr before the domain is checked, and
// every accepted domain leads to the same folder below the system root.
extern "C" OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder,
                              FSRef* foundRef)
{
    if (!foundRef)
        return paramErr;
    if (folderType != kFrameworksFolderType)
        return fnfErr;
    if (!isKnownDomain(vRefNum))
        return nsvErr;
    return FrameworksFolder::find(SystemRoot::path(), createFolder, foundRef);
}
