/*
 * Looks up QuickTime's DisposeUserData at run time, once per process, and calls it on request.
 * std::call_once makes the lookup happen once even across threads; a failed lookup stays cached as
 * null, so disposeUserData warns and returns false on every call without retrying.
 */
#include "QuickTimeLibrary.h"

#include "Host.h"
#include "PluginUtility.h"

#include <mutex>

namespace vendor
{

namespace
{

using DisposeUserDataProc = short (*)(void* userData);

DisposeUserDataProc disposeFunction()
{
    static std::once_flag once;
    static CFBundleRef bundle = nullptr; // kept while the function is in use
    static DisposeUserDataProc function = nullptr;
    std::call_once(once, [] {
        bundle = LoadFrameworkBundle(CFSTR("QuickTime.framework"));
        if (bundle)
            function = reinterpret_cast<DisposeUserDataProc>(
                CFBundleGetFunctionPointerForName(bundle, CFSTR("DisposeUserData")));
        // The bundle is released only when it loaded but lacks the function; otherwise its
        // reference is kept so the function pointer stays usable.
        if (bundle && !function) {
            CFRelease(bundle);
            bundle = nullptr;
        }
    });
    return function;
}

} // namespace

bool QuickTimeLibrary::disposeUserData(void* userData)
{
    DisposeUserDataProc dispose = disposeFunction();
    if (!dispose) {
        Host::warn("QuickTime's DisposeUserData is not reachable; user data left alone");
        return false;
    }
    // The short that DisposeUserData returns is ignored; true means only that the call was made.
    dispose(userData);
    return true;
}

} // namespace vendor
