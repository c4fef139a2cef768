#pragma once

#include "TraywickTypes.h"

#include <CoreFoundation/CoreFoundation.h>
#include <Carbon/Threads.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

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
    // Optional: without both, pools are NSAutoreleasePool objects.
    void* (*poolPush)(void) = nullptr;
    void (*poolPop)(void*) = nullptr;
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

// A selector or class name as a template argument, so that each is looked up once.
template <size_t N> struct Name {
    constexpr Name(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

// What `find` answers, kept in `kept` once it is there (selectors and classes never change and
// are never removed), so a member sends its messages without a look-up by name.
template <class T, class Find> T keptOnce(std::atomic<T>& kept, Find find)
{
    T found = kept.load(std::memory_order_relaxed);
    if (!found) {
        found = find();
        kept.store(found, std::memory_order_relaxed);
    }
    return found;
}

// The selector called `Text`.
template <Name Text> SEL sel()
{
    static constinit std::atomic<SEL> kept{nullptr};
    return keptOnce(kept, [] { return selector(Text.chars); });
}

// The class called `Text`.
template <Name Text> id cls()
{
    static constinit std::atomic<id> kept{nullptr};
    return keptOnce(kept, [] { return getClass(Text.chars); });
}

// A message through objc_msgSend; the result's zero when the runtime or the selector is missing.
template <class R = id, class... Args> R send(id receiver, SEL selector, Args... args)
{
    const State& s = state();
    if (!s.objcMsgSend || !selector)
        return R();
    using Function = R (*)(id, SEL, Args...);
    return reinterpret_cast<Function>(s.objcMsgSend)(receiver, selector, args...);
}

// A message with a float result, through objc_msgSend_fpret; 0 without it.
CGFloat sendFpret(id receiver, SEL selector);
// A message with an NSRect result, through objc_msgSend_stret; a zero rectangle without it.
NSRect sendStret(id receiver, SEL selector);

// An autorelease pool for the span of a member, opened only when Cocoa is there: the runtime's
// pool push and pop when it has them (no object is made for it), an NSAutoreleasePool otherwise.
class ScopedPool {
public:
    ScopedPool();
    ~ScopedPool();
    ScopedPool(const ScopedPool&) = delete;
    ScopedPool& operator=(const ScopedPool&) = delete;

private:
    void* m_token = nullptr;
    id m_pool = nil;
};

} // namespace CocoaBridge
