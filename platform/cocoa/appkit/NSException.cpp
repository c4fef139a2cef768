/*
 * Defines NSException as a runtime class whose instances hold a retained name, reason and userInfo
 * in their ivars. +exceptionWithName:reason:userInfo: allocates, runs the initializer and
 * autoreleases the result, and -dealloc releases the three objects. -raise first calls whatever
 * handler NSSetUncaughtExceptionHandler stored, then prints the name and reason to standard error
 * and aborts, so it never returns. The handler lives in one atomic pointer that the setter, the
 * getter and -raise share.
 */
#include "NSException.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"

#include <atomic>
#include <cstdlib>

namespace cocoa {

namespace {

// Atomic, so one thread can set the handler while another raises. nullptr means no handler is
// called.
std::atomic<NSUncaughtExceptionHandler*> s_handler{nullptr};

struct ExceptionIvars {
    id name;
    id reason;
    id userInfo;
};

// Null when self is nil or not an NSException. The initializer and -dealloc check for this before
// touching the fields.
ExceptionIvars* ivars(id self)
{
    return ivarsOf<ExceptionIvars>(self, knownClass<"NSException">());
}

id initWithName(id self, SEL, id name, id reason, id userInfo)
{
    if (auto* v = ivars(self)) {
        v->name = objc_retain(name);
        v->reason = objc_retain(reason);
        v->userInfo = objc_retain(userInfo);
    }
    return self;
}

id exceptionWithName(id cls, SEL, id name, id reason, id userInfo)
{
    const id exception = send(send(cls, "alloc"), "initWithName:reason:userInfo:", name, reason,
                              userInfo);
    return objc_autorelease(exception);
}

constexpr auto name = getField<ivars, &ExceptionIvars::name>;
constexpr auto reason = getField<ivars, &ExceptionIvars::reason>;
constexpr auto userInfo = getField<ivars, &ExceptionIvars::userInfo>;

void raise(id self, SEL)
{
    if (NSUncaughtExceptionHandler* handler = s_handler.load())
        handler(self);
    const QByteArray nameText = stringFrom(name(self, nullptr)).toUtf8();
    const QByteArray reasonText = stringFrom(reason(self, nullptr)).toUtf8();
    std::fprintf(stderr, "Cocoa: uncaught exception %s: %s\n", nameText.constData(),
                 reasonText.constData());
    // The process ends here even when the handler returns normally.
    std::abort();
}

void dealloc(id self, SEL)
{
    if (auto* v = ivars(self)) {
        objc_release(v->name);
        objc_release(v->reason);
        objc_release(v->userInfo);
    }
    deallocObject(self);
}

} // namespace

Class defineNSException()
{
    return defineClass("NSException", "NSObject", sizeof(ExceptionIvars),
                       {{"initWithName:reason:userInfo:", toImp(initWithName), "@@:@@@"},
                        {"name", toImp(name), "@@:"},
                        {"reason", toImp(reason), "@@:"},
                        {"userInfo", toImp(userInfo), "@@:"},
                        {"raise", toImp(raise), "v@:"},
                        {"dealloc", toImp(dealloc), "v@:"}},
                       {{"exceptionWithName:reason:userInfo:", toImp(exceptionWithName),
                         "@@:@@@"}});
}

} // namespace cocoa

extern "C" void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler* handler)
{
    cocoa::s_handler.store(handler);
}

extern "C" NSUncaughtExceptionHandler* NSGetUncaughtExceptionHandler(void)
{
    return cocoa::s_handler.load();
}
