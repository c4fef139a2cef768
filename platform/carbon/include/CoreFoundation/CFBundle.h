/*
 * CFBundle: a bundle folder and its executable, the shared library named after the bundle
 * inside it (Cocoa.framework/Cocoa, Brenvik.app/Brenvik), loaded with dlopen.
 *
 * Releasing a bundle never unloads its executable: function and data pointers taken from it
 * stay valid for the life of the process.
 */
#ifndef BRENVIK_CFBUNDLE_H
#define BRENVIK_CFBUNDLE_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CFBundleOpaque* CFBundleRef;

/* NULL unless bundleURL is a file URL of an existing folder. The executable is not loaded. */
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);

/* dlopen of the executable (lazy binding off: every symbol is resolved now). True when it is
   loaded, also when it was loaded before; false when the file is missing or does not load, in
   which case the loader's message goes to standard error. */
Boolean CFBundleLoadExecutable(CFBundleRef bundle);
Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);

/* The address of the named symbol of the executable, which is loaded first if needed; NULL
   when it does not load or has no such symbol. Both functions look symbols up the same way. */
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CFBUNDLE_H */
