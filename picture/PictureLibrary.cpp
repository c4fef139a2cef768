#include "PictureLibrary.h"

#include "PluginUtility.h"

#include <CoreFoundation/CoreFoundation.h>

namespace PictureLibrary {

int32_t movieToolboxResult = 0;
ICMProgressUPP ecallback = nullptr;
ICMProgressUPP icallback = nullptr;
GetThumbnailEnabledProc MyGraphicsExportGetThumbnailEnabled = nullptr;
SetThumbnailEnabledProc MyGraphicsExportSetThumbnailEnabled = nullptr;
SetExifEnabledProc MyGraphicsExportSetExifEnabled = nullptr;
GetExifEnabledProc MyGraphicsExportGetExifEnabled = nullptr;

// Kept for the life of the process: the functions found in it stay valid. (Outside the
// anonymous namespace, so that the compiler keeps the store of a value nothing reads.)
CFBundleRef quickTimeBundle = nullptr;

namespace {

template <class Proc> void lookUp(CFBundleRef bundle, const char* name, Proc& out)
{
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingASCII);
    out = text ? reinterpret_cast<Proc>(CFBundleGetFunctionPointerForName(bundle, text)) : nullptr;
    if (text)
        CFRelease(text);
}

} // namespace

void loadqtapi()
{
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, "QuickTime.framework", kCFStringEncodingASCII);
    CFBundleRef bundle = name ? LoadFrameworkBundle(name) : nullptr;
    if (name)
        CFRelease(name);
    if (!bundle)
        return;
    quickTimeBundle = bundle;
    lookUp(bundle, "GraphicsExportGetThumbnailEnabled", MyGraphicsExportGetThumbnailEnabled);
    lookUp(bundle, "GraphicsExportSetThumbnailEnabled", MyGraphicsExportSetThumbnailEnabled);
    lookUp(bundle, "GraphicsExportSetExifEnabled", MyGraphicsExportSetExifEnabled);
    lookUp(bundle, "GraphicsExportGetExifEnabled", MyGraphicsExportGetExifEnabled);
}

} // namespace PictureLibrary
