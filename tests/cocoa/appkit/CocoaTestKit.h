/*
 * Wraps Objective-C messaging and Core Foundation creation for the tests: msg casts objc_msgSend
 * to the exact call signature, frameOf uses the struct-return entry point, and string, data and
 * url build CF objects passed as id where Cocoa expects NSString, NSData and NSURL. Each maker
 * autoreleases what it creates, so every call needs an active NSAutoreleasePool, which the test
 * fixtures provide.
 */
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <QByteArray>
#include <QString>
#include <objc/runtime.h>

#include <cstdint>

// Talking to the Cocoa classes the way a plug-in does: messages through objc_msgSend, and Core
// Foundation objects where Cocoa expects NSString, NSData and NSURL. Objects made here are
// autoreleased; tests run inside a pool.
namespace kit {

struct Frame {
    double x, y, width, height;
};

// The argument types at each call site become the function type, so they must match what the
// method reads: pass intptr_t, double or BOOL explicitly.
template <class R = id, class... Args> R msg(id receiver, const char* selector, Args... args)
{
    using Function = R (*)(id, SEL, Args...);
    return reinterpret_cast<Function>(objc_msgSend)(receiver, sel_registerName(selector),
                                                     args...);
}

inline Frame frameOf(id window)
{
    using Function = Frame (*)(id, SEL);
    return reinterpret_cast<Function>(objc_msgSend_stret)(window, sel_registerName("frame"));
}

inline id cls(const char* name)
{
    return objc_getClass(name);
}

inline id asId(const void* ref)
{
    return reinterpret_cast<id>(const_cast<void*>(ref));
}

inline id string(const QString& text)
{
    // size() counts UTF-16 code units, the length CFStringCreateWithCharacters expects.
    CFStringRef s = CFStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
    return objc_autorelease(asId(s));
}

inline QString text(id string)
{
    if (!string)
        return QString();
    const auto ref = reinterpret_cast<CFStringRef>(string);
    // Allocated at the CF string's length, then filled in place by CFStringGetCharacters.
    QString result(qsizetype(CFStringGetLength(ref)), Qt::Uninitialized);
    CFStringGetCharacters(ref, CFRangeMake(0, result.size()),
                          reinterpret_cast<UniChar*>(result.data()));
    return result;
}

inline id data(const QByteArray& bytes)
{
    return objc_autorelease(asId(CFDataCreate(
        nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size())));
}

inline id url(const QString& text)
{
    return objc_autorelease(
        asId(CFURLCreateWithString(nullptr, reinterpret_cast<CFStringRef>(string(text)), nullptr)));
}

inline id make(const char* className, const char* initializer = "init")
{
    return objc_autorelease(msg(msg(cls(className), "alloc"), initializer));
}

} // namespace kit
