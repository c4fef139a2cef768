/*
 * Builds framework strings from raw bytes and loads bundles from a frameworks folder.
 * BuildEncodedString depends on PluginServices both to build the string and to mark it. The bundle
 * loader chains Folder Manager, CFURL and CFBundle calls and releases each intermediate object
 * before it returns.
 */
#include "PluginUtility.h"

#include "PluginServices.h"

#include <Carbon/Folders.h>

#include <climits>

RuntimeString* BuildEncodedString(const void* bytes, uint32_t length, uint32_t encoding)
{
    // The upper bound is there because the framework's BuildString takes an int32_t length.
    if (!bytes || length == 0 || length > uint32_t(INT32_MAX))
        return nullptr;
    // Without SetStringEncoding the string could not be marked: build none at all.
    if (!PluginServices::lookup(kServiceSetStringEncoding))
        return nullptr;
    RuntimeString* string = PluginServices::buildString(bytes, int32_t(length));
    if (!string)
        return nullptr;
    PluginServices::setStringEncoding(string, encoding);
    return string;
}

CFBundleRef LoadBundleFromFrameworksFolder(int16_t domain, CFStringRef name)
{
    FSRef folder;
    // With kCreateFolder, a missing frameworks folder is created rather than reported as a
    // failure.
    if (FSFindFolder(domain, kFrameworksFolderType, kCreateFolder, &folder) != noErr)
        return nullptr;
    CFURLRef folderUrl = CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &folder);
    if (!folderUrl)
        return nullptr;
    CFURLRef bundleUrl =
        CFURLCreateCopyAppendingPathComponent(kCFAllocatorSystemDefault, folderUrl, name, false);
    CFBundleRef bundle = nullptr;
    if (bundleUrl) {
        bundle = CFBundleCreate(kCFAllocatorSystemDefault, bundleUrl);
        // When the executable does not load, the bundle is released, so the caller gets null and
        // owns nothing.
        if (bundle && !CFBundleLoadExecutable(bundle)) {
            CFRelease(bundle);
            bundle = nullptr;
        }
        CFRelease(bundleUrl);
    }
    CFRelease(folderUrl);
    return bundle;
}

CFBundleRef LoadFrameworkBundle(CFStringRef name)
{
    return LoadBundleFromFrameworksFolder(kOnAppropriateDisk, name);
}
