#pragma once

#include "TraywickTypes.h"

#include <CoreFoundation/CoreFoundation.h>
#include <Carbon/Threads.h>

// Traywick's bridge to Cocoa: the framework bundle and the Objective-C runtime functions, found
// by name when the library starts, and the small operations every member uses. The state is
// written only while the library starts (on the main thread) and read without locks after.
namespace CocoaBridge {

struct State {
    ThreadID savedMainThread = kNoThreadID;
    EventQueueRef savedMainQueue = nullptr;
    CFBundleRef cocoaBundle = nullptr;
    BOOL (*nsApplicationLoad)(void) = nullptr;
    id (*objcGetClass)(const char*) = nullptr;
    void (*objcMsgSend)(void) = nullptr;
    void (*objcMsgSendStret)(void) = nullptr;
    SEL (*selRegisterName)(const char*) = nullptr;
    BOOL (*classAddMethods)(Class, struct objc_method_list*) = nullptr;
    void (*objcAddClass)(Class) = nullptr;
    id (*objcLookUpClass)(const char*) = nullptr;
    void (*objcMsgSendFpret)(void) = nullptr;
    uint8_t cocoaPresent = 0;
};

const State& state();

// The library's start keeps the main thread and the main event queue.
void saveMainThread();
void saveMainQueue();
// Loads Cocoa and sets CocoaPresent; names of missing functions go to the console.
void InitializeCocoa();
// Adds one method to an existing Objective-C class; false when that cannot be done.
bool AddClassMethod(const char* className, const char* selectorName, const char* types, IMP imp);
// The value of a CFString constant that Cocoa exports; null when it is missing.
CFStringRef LoadCocoaCFString(CFStringRef name);
bool RespondsToSelector(id object, SEL selector);
void RetainNSObject(id object);
void FreeNSObject(id object);
id NewNSAutoreleasePool();
// Cocoa's uncaught-exception handler: a message box, the console, then the process ends.
void CocoaExceptionHandler(id exception);

id getClass(const char* name);
SEL selector(const char* name);

// A message through objc_msgSend; the result's zero when the runtime is missing.
template <class R = id, class... Args> R send(id receiver, const char* selectorName, Args... args)
{
    const State& s = state();
    if (!s.objcMsgSend || !s.selRegisterName)
        return R();
    using Function = R (*)(id, SEL, Args...);
    return reinterpret_cast<Function>(s.objcMsgSend)(receiver, s.selRegisterName(selectorName),
                                                      args...);
}

// A message with a float result, through objc_msgSend_fpret; 0 without it.
CGFloat sendFpret(id receiver, const char* selectorName);
// A message with an NSRect result, through objc_msgSend_stret; a zero rectangle without it.
NSRect sendStret(id receiver, const char* selectorName);

// An autorelease pool for the span of a member: NewNSAutoreleasePool, then FreeNSObject.
class ScopedPool {
public:
    ScopedPool() : m_pool(NewNSAutoreleasePool()) {}
    ~ScopedPool() { FreeNSObject(m_pool); }
    ScopedPool(const ScopedPool&) = delete;
    ScopedPool& operator=(const ScopedPool&) = delete;

private:
    id m_pool;
};

} // namespace CocoaBridge
