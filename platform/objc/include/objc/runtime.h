/*
 * The object runtime: classes and metaclasses, selectors, method lists, message sending,
 * reference counting and autorelease pools. Thread-safe: classes, selectors and method caches
 * may be used from any thread. No function lets a C++ exception out; failures give nil, NULL
 * or NO and write one line starting with "objc:" to standard error.
 *
 * Every object starts with its class pointer (`isa`) followed by one pointer-sized retain count
 * kept by the runtime; a class's own instance variables follow those two words. NSObject, the
 * root class, is defined here.
 */
#ifndef BRENVIK_OBJC_RUNTIME_H
#define BRENVIK_OBJC_RUNTIME_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef struct objc_class* Class;
typedef struct objc_object {
    Class isa;
} *id;
typedef const struct objc_selector* SEL;
typedef id (*IMP)(id self, SEL _cmd, ...);
typedef signed char BOOL;

#define YES ((BOOL)1)
#define NO ((BOOL)0)
#ifndef nil
#define nil ((id)0)
#endif
#define Nil ((Class)0)

/* The pointer-sized words that precede a class's own instance variables. */
enum {
    kObjcObjectHeaderWords = 2
};

/* A retain-count word holding this value marks a constant: retain and release leave it alone
   and it is never deallocated. Class objects carry it; so may statically built objects. */
#define OBJC_CONSTANT_RETAIN_COUNT ((uintptr_t)-1)

/* Objective-C 1.0 method lists, as class_addMethods takes them. */
struct objc_method {
    SEL method_name;
    char* method_types;
    IMP method_imp;
};

struct objc_method_list {
    struct objc_method_list* obsolete; /* next list; 0 (ignored) */
    int32_t method_count;
    struct objc_method method_list[1]; /* method_count entries */
};

struct objc_super {
    id receiver;
    Class super_class; /* where the lookup starts */
};

/* Selectors: one SEL per name, for the life of the process. NULL for a NULL name.
   sel_getName gives "<null selector>" for NULL. */
SEL sel_registerName(const char* name);
SEL sel_getUid(const char* name);
const char* sel_getName(SEL sel);

/* Classes. objc_getClass and objc_lookUpClass give the registered class object, or nil. */
id objc_getClass(const char* name);
id objc_lookUpClass(const char* name);
id objc_getMetaClass(const char* name);
/* Creates a class and its metaclass; add methods, then register it. `extraBytes` is the size of
   the new class's own instance variables, placed after the superclass's (instance sizes are kept
   at a multiple of 16 bytes). A Nil superclass makes a new root class. NULL if the name is taken
   (registered or allocated), the name is NULL or the superclass is a metaclass. */
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class cls);
/* Registers a class made by objc_allocateClassPair that is not registered yet. */
void objc_addClass(Class cls);

const char* class_getName(Class cls); /* "nil" for Nil */
Class class_getSuperclass(Class cls);
BOOL class_isMetaClass(Class cls);
size_t class_getInstanceSize(Class cls); /* header words included */
/* Adds one method; replaces nothing of the class itself (a superclass's method may be
   overridden). Class methods go to the metaclass. NO for an unknown class or a NULL selector
   or implementation. */
BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
/* Adds every method of an Objective-C 1.0 list; the list is kept and never freed. Methods
   added later win over earlier ones of the same selector. NO, adding nothing, for an unknown
   class, a null list, a negative count or an entry without selector or implementation. */
BOOL class_addMethods(Class cls, struct objc_method_list* list);
IMP class_getMethodImplementation(Class cls, SEL name); /* NULL when not found */
BOOL class_respondsToSelector(Class cls, SEL name);

/* Objects. class_createInstance gives a zero-filled object with a retain count of 1 and
   `extraBytes` more bytes after the class's instance size; nil for Nil or a metaclass. */
id class_createInstance(Class cls, size_t extraBytes);
Class object_getClass(id obj);
const char* object_getClassName(id obj); /* "nil" for nil */
/* Address of the instance variables that follow the header words: those of the first class
   below the root (the whole own part of a direct subclass of NSObject). A deeper class finds
   its own part at class_getInstanceSize(its superclass) bytes from the object. */
void* object_getIndexedIvars(id obj);

/* Reference counting, atomic. Release sends -dealloc when the count reaches 0; retain and
   release while an object deallocates change nothing. All are nil-safe. */
id objc_retain(id obj);
void objc_release(id obj);
id objc_autorelease(id obj);
uintptr_t objc_retainCount(id obj);
/* Autorelease pools, per thread, nested. Pop releases what was autoreleased since the push,
   newest first, and ends the pools pushed after it too. A pool that is not open on this thread
   is refused (nothing is released). An object autoreleased with no pool open stays in the
   thread's outermost level and is released when the thread ends (the main thread: never). */
void* objc_autoreleasePoolPush(void);
void objc_autoreleasePoolPop(void* pool);

/*
 * Message senders: assembly trampolines that look the method up and jump to it with every
 * argument register intact. Cast them to the exact function type:
 *     ((NSRect (*)(id, SEL))objc_msgSend_stret)(window, sel_registerName("frame"))
 * A nil receiver gives 0. A selector that the class lacks sends -doesNotRecognizeSelector:
 * (NSObject writes it to standard error) and gives 0. Results that come back in registers
 * (integers, pointers, float, double, small structs) read 0; objc_msgSend_stret leaves the
 * caller's struct as it was in both cases.
 * objc_msgSend_fpret serves float and double results (they come back in %xmm0 on x86-64, as
 * through objc_msgSend); long double results are not supported.
 */
void objc_msgSend(void);
void objc_msgSend_stret(void);
void objc_msgSend_fpret(void);
void objc_msgSendSuper(void); /* receives struct objc_super* in place of self */

/* Lookup used by the trampolines; also usable directly. Never NULL: nil gives a function that
   returns 0, a missing method one that sends -doesNotRecognizeSelector: and returns 0. */
IMP objc_msg_lookup(id self, SEL op);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_OBJC_RUNTIME_H */
