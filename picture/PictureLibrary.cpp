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

template <class Proc> void lookUp(CFBundleRef bundle, CFStringRef name, Proc& out)
{
    out = reinterpret_cast<Proc>(CFBundleGetFunctionPointerForName(bundle, name));
}

} // namespace

void loadqtapi()
{
    CFBundleRef bundle = LoadFrameworkBundle(CFSTR("QuickTime.framework"));
    if (!bundle)
        return;
    quickTimeBundle = bundle;
    lookUp(bundle, CFSTR("GraphicsExportGetThumbnailEnabled"), MyGraphicsExportGetThumbnailEnabled);
    lookUp(bundle, CFSTR("GraphicsExportSetThumbnailEnabled"), MyGraphicsExportSetThumbnailEnabled);
    lookUp(bundle, CFSTR("GraphicsExportSetExifEnabled"), MyGraphicsExportSetExifEnabled);
    lookUp(bundle, CFSTR("GraphicsExportGetExifEnabled"), MyGraphicsExportGetExifEnabled);
}

} // namespace PictureLibrary
