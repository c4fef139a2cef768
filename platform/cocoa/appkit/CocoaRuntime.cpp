/*
 * Implements the runtime glue. defineClass reuses a class already registered under the name, and a
 * superclass walk backs isKindOf. It also covers guarded action sends, NSObject's -dealloc for
 * subclasses, and conversions between Qt values and the Core Foundation objects that stand for
 * NSString, NSData and NSURL.
 */
#include "CocoaRuntime.h"

#include "KnownClass.h"

#include <CoreFoundation/CoreFoundation.h>

#include <vector>

namespace cocoa {

Class classNamed(const char* name)
{
    return reinterpret_cast<Class>(objc_getClass(name));
}

bool isKindOfSuperclass(id object, Class cls)
{
    // The walk starts at the superclass because isKindOf has already compared the object's own
    // class.
    for (Class c = class_getSuperclass(object->isa); c; c = class_getSuperclass(c)) {
        if (c == cls)
            return true;
    }
    return false;
}

Class defineClass(const char* name, const char* superclassName, size_t ivarBytes,
                  std::initializer_list<CocoaMethod> instanceMethods,
                  std::initializer_list<CocoaMethod> classMethods)
{
    // Giving back the registered class makes a repeated define a no-op, so defining at load and
    // again later does not collide.
    if (Class existing = classNamed(name))
        return existing;
    Class cls = objc_allocateClassPair(classNamed(superclassName), name, ivarBytes);
    if (!cls)
        return nullptr;
    for (const CocoaMethod& method : instanceMethods)
        class_addMethod(cls, sel_registerName(method.selector), method.imp, method.types);
    // Class methods go on the metaclass, which object_getClass returns for the class object.
    Class meta = object_getClass(reinterpret_cast<id>(cls));
    for (const CocoaMethod& method : classMethods)
        class_addMethod(meta, sel_registerName(method.selector), method.imp, method.types);
    // All methods are added before registration, and the class becomes usable only after it.
    objc_registerClassPair(cls);
    return cls;
}

void performAction(id target, SEL action, id sender)
{
    if (!target || !action || !class_respondsToSelector(object_getClass(target), action))
        return;
    reinterpret_cast<void (*)(id, SEL, id)>(objc_msgSend)(target, action, sender);
}

void deallocObject(id object)
{
    using Dealloc = void (*)(id, SEL);
    static const SEL selector = sel_registerName("dealloc");
    // The lookup uses NSObject's implementation rather than the object's, so a subclass's -dealloc
    // that ends here does not call itself again.
    IMP imp = class_getMethodImplementation(knownClass<"NSObject">(), selector);
    if (imp)
        reinterpret_cast<Dealloc>(reinterpret_cast<void (*)()>(imp))(object, selector);
}

QString stringFrom(id string)
{
    if (!isKindOf(string, knownClass<"NSCFString">()))
        return {};
    const auto ref = reinterpret_cast<CFStringRef>(string);
    const CFIndex length = CFStringGetLength(ref);
    // UTF-16 code units are copied straight into a buffer sized to the length, for example 5 units
    // for "hello".
    QString text(qsizetype(length), Qt::Uninitialized);
    CFStringGetCharacters(ref, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
    return text;
}

id autoreleasedString(const QString& text)
{
    CFStringRef string = CFStringCreateWithCharacters(
        kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
    // The created string starts with one retain, which goes to the autorelease pool, so the caller
    // does not release it.
    return objc_autorelease(asId(string));
}

QByteArray dataFrom(id data)
{
    if (!isKindOf(data, knownClass<"NSCFData">()))
        return {};
    const auto ref = reinterpret_cast<CFDataRef>(data);
    return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(ref)),
                      qsizetype(CFDataGetLength(ref)));
}

std::optional<QString> localPathFrom(id url)
{
    if (!isKindOf(url, knownClass<"NSCFURL">()))
        return std::nullopt;
    const auto ref = reinterpret_cast<CFURLRef>(url);
    const QString text = stringFrom(asId(CFURLGetString(ref)));
    // Only file: URLs, in any letter case, have a local path; an http URL gives nothing.
    if (!text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return std::nullopt;
    CFStringRef path = CFURLCopyFileSystemPath(ref, kCFURLPOSIXPathStyle);
    if (!path)
        return std::nullopt;
    const QString result = stringFrom(asId(path));
    // CFURLCopyFileSystemPath follows the Copy rule, so the path is released once it has been
    // converted.
    CFRelease(path);
    return result;
}

} // namespace cocoa
