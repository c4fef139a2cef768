/*
 * Loads Cocoa.framework, finds the Objective-C runtime functions in it by name and keeps them in a
 * single State. It also offers the wrappers the other members use to send messages, add methods,
 * retain and release objects and open autorelease pools. Until InitializeCocoa succeeds,
 * cocoaPresent stays 0 and the function pointers stay null. In that state getClass, selector,
 * send, sendFpret and sendStret answer nil or zero, and ScopedPool and NewNSAutoreleasePool make
 * nothing. saveMainThread and saveMainQueue fill the fields that ActionEvents uses to choose
 * between sending and posting. The uncaught-exception handler set up here reports through the
 * host's message box and then ends the process.
 */
#include "CocoaBridge.h"

#include "PluginServices.h"
#include "PluginUtility.h"

#include <Carbon/Processes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CocoaBridge {

namespace {

State s_state;

using NSSetUncaughtExceptionHandlerProc = void (*)(void (*)(id));

// Finds a function of the Cocoa bundle by name; a missing name goes to the console unless the
// function is optional.
template <class Function> Function findFunction(const char* name, bool optional = false)
{
    // The name is read as ASCII. The CFString is released whether or not the function is found.
    CFStringRef cfName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingASCII);
    void* address = CFBundleGetFunctionPointerForName(s_state.cocoaBundle, cfName);
    if (!address && !optional)
        CFShow(cfName);
    CFRelease(cfName);
    return reinterpret_cast<Function>(address);
}

bool lookUpRuntime()
{
    State& s = s_state;
    s.nsApplicationLoad = findFunction<decltype(s.nsApplicationLoad)>("NSApplicationLoad");
    s.objcGetClass = findFunction<decltype(s.objcGetClass)>("objc_getClass");
    s.objcMsgSend = findFunction<decltype(s.objcMsgSend)>("objc_msgSend");
    s.objcMsgSendStret = findFunction<decltype(s.objcMsgSendStret)>("objc_msgSend_stret");
    s.selRegisterName = findFunction<decltype(s.selRegisterName)>("sel_registerName");
    s.classAddMethods = findFunction<decltype(s.classAddMethods)>("class_addMethods");
    s.objcAddClass = findFunction<decltype(s.objcAddClass)>("objc_addClass");
    s.objcLookUpClass = findFunction<decltype(s.objcLookUpClass)>("objc_lookUpClass");
    s.objcMsgSendFpret = findFunction<decltype(s.objcMsgSendFpret)>("objc_msgSend_fpret");
    s.poolPush = findFunction<decltype(s.poolPush)>("objc_autoreleasePoolPush", true);
    s.poolPop = findFunction<decltype(s.poolPop)>("objc_autoreleasePoolPop", true);
    // Eight functions are required. objc_msgSend_fpret and the two pool functions are not, so
    // sendFpret may later answer 0 and ScopedPool may fall back to NSAutoreleasePool objects.
    return s.nsApplicationLoad && s.objcGetClass && s.objcMsgSend && s.objcMsgSendStret &&
           s.selRegisterName && s.classAddMethods && s.objcAddClass && s.objcLookUpClass;
}

// The text of a CFString as zero-terminated UTF-8; empty when missing or too long.
void copyText(id string, char* buffer, CFIndex size)
{
    buffer[0] = '\0';
    if (!string ||
        !CFStringGetCString(reinterpret_cast<CFStringRef>(string), buffer, size,
                            kCFStringEncodingUTF8))
        buffer[0] = '\0';
}

} // namespace

const State& state()
{
    return s_state;
}

void saveMainThread()
{
    GetCurrentThread(&s_state.savedMainThread);
}

void saveMainQueue()
{
    s_state.savedMainQueue = GetMainEventQueue();
}

void InitializeCocoa()
{
    // If the bundle or a required function is missing, cocoaPresent stays 0 and every member that
    // checks it does nothing.
    s_state.cocoaBundle = LoadFrameworkBundle(CFSTR("Cocoa.framework"));
    if (!s_state.cocoaBundle || !lookUpRuntime())
        return;
    // This pool is made by hand because ScopedPool checks cocoaPresent, which is only set further
    // down. Objects autoreleased by NSApplicationLoad and sharedApplication drain into it.
    const id poolClass = s_state.objcGetClass("NSAutoreleasePool");
    const id pool = poolClass ? send(send(poolClass, sel<"alloc">()), sel<"init">()) : nil;
    s_state.nsApplicationLoad();
    if (const id application = s_state.objcGetClass("NSApplication"))
        send(application, sel<"sharedApplication">());
    if (auto setHandler =
            findFunction<NSSetUncaughtExceptionHandlerProc>("NSSetUncaughtExceptionHandler"))
        setHandler(&CocoaExceptionHandler);
    s_state.cocoaPresent = 1;
    if (pool)
        send<void>(pool, sel<"release">());
}

id getClass(const char* name)
{
    return s_state.objcGetClass ? s_state.objcGetClass(name) : nil;
}

SEL selector(const char* name)
{
    return s_state.selRegisterName ? s_state.selRegisterName(name) : nullptr;
}

bool AddClassMethod(const char* className, const char* selectorName, const char* types, IMP imp)
{
    if (!s_state.objcGetClass || !s_state.classAddMethods)
        return false;
    // The class object found by name is used as the Class that class_addMethods takes.
    const Class cls = reinterpret_cast<Class>(s_state.objcGetClass(className));
    if (!cls)
        return false;
    // The runtime keeps the list for good.
    auto* list = static_cast<objc_method_list*>(std::calloc(1, sizeof(objc_method_list)));
    if (!list)
        return false;
    list->obsolete = nullptr;
    list->method_count = 1;
    // The list has one entry, the method_list element that sizeof(objc_method_list) already holds
    // room for.
    list->method_list[0].method_name = selector(selectorName);
    list->method_list[0].method_types = const_cast<char*>(types);
    list->method_list[0].method_imp = imp;
    return s_state.classAddMethods(cls, list);
}

CFStringRef LoadCocoaCFString(CFStringRef name)
{
    if (!s_state.cocoaBundle)
        return nullptr;
    void* address = CFBundleGetDataPointerForName(s_state.cocoaBundle, name);
    if (!address) {
        CFShow(name);
        return nullptr;
    }
    // The exported symbol is a variable that holds a CFStringRef, so its address is read through.
    // The value is returned without a retain.
    return *static_cast<const CFStringRef*>(address);
}

bool RespondsToSelector(id object, SEL selector)
{
    return object && send<BOOL>(object, sel<"respondsToSelector:">(), selector);
}

void RetainNSObject(id object)
{
    if (object)
        send(object, sel<"retain">());
}

void FreeNSObject(id object)
{
    if (object)
        send<void>(object, sel<"release">());
}

id NewNSAutoreleasePool()
{
    if (!s_state.cocoaPresent)
        return nil;
    const id poolClass = cls<"NSAutoreleasePool">();
    const id pool = poolClass ? send(poolClass, sel<"alloc">()) : nil;
    return pool ? send(pool, sel<"init">()) : nil;
}

ScopedPool::ScopedPool()
{
    if (!s_state.cocoaPresent)
        return;
    // The runtime's push and pop are used only when both exist. Otherwise a pool object is made,
    // which the destructor releases.
    if (s_state.poolPush && s_state.poolPop)
        m_token = s_state.poolPush();
    else
        m_pool = NewNSAutoreleasePool();
}

ScopedPool::~ScopedPool()
{
    // At most one of m_token and m_pool is set. FreeNSObject ignores nil, so the destructor is
    // safe to run on a pool that opened nothing.
    if (m_token)
        s_state.poolPop(m_token);
    FreeNSObject(m_pool);
}

void CocoaExceptionHandler(id exception)
{
    // With no exception object, or without Cocoa, there is nothing to read, so the process ends at
    // once.
    if (!exception || !s_state.cocoaPresent)
        ExitToShell();
    const id name = send(exception, sel<"name">());
    const id reason = send(exception, sel<"reason">());
    const id userInfo = send(exception, sel<"userInfo">());
    // copyText leaves these fixed buffers empty when a text does not fit. snprintf cuts the
    // message at 2047 bytes plus its terminator.
    char nameText[256];
    char reasonText[1024];
    copyText(name, nameText, sizeof nameText);
    copyText(reason, reasonText, sizeof reasonText);
    char message[2048];
    std::snprintf(message, sizeof message,
                  "A Cocoa %s was not handled: %s. Please report to the application developer. "
                  "The application will quit now.",
                  nameText, reasonText);
    RuntimeString* text =
        BuildEncodedString(message, uint32_t(std::strlen(message)), kRuntimeEncodingUTF8);
    // The box appears only when the host provides the service and the string was built. The
    // console output and the exit follow either way.
    if (auto box = PluginServices::service<RuntimeMsgBoxProc>(kServiceRuntimeMsgBox); box && text)
        box(text);
    CFShow(name);
    CFShow(reason);
    CFShow(userInfo);
    ExitToShell();
}

CGFloat sendFpret(id receiver, SEL selector)
{
    // Missing runtime support, a nil receiver or a null selector all give 0 without sending
    // anything.
    if (!receiver || !s_state.objcMsgSendFpret || !selector)
        return 0;
    using Function = CGFloat (*)(id, SEL);
    return reinterpret_cast<Function>(s_state.objcMsgSendFpret)(receiver, selector);
}

NSRect sendStret(id receiver, SEL selector)
{
    if (!receiver || !s_state.objcMsgSendStret || !selector)
        return NSRect{};
    using Function = NSRect (*)(id, SEL);
    return reinterpret_cast<Function>(s_state.objcMsgSendStret)(receiver, selector);
}

} // namespace CocoaBridge
