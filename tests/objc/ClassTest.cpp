// Classes, metaclasses, selectors, method tables and NSObject's introspection.
#include "ObjcTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace objctest;

namespace
{

// Two implementations with distinct results, so the returned value tells which one a send reached.
long one(id, SEL)
{
    return 1;
}
long two(id, SEL)
{
    return 2;
}

// Lookups such as objc_getClass return id, so the cast lets a Class be compared with their
// results.
id asObject(Class cls)
{
    return reinterpret_cast<id>(cls);
}

TEST(SelectorTest, OneSelectorPerName)
{
    char first[] = "frameOfItem:";
    char second[] = "frameOfItem:";
    // Two separate buffers with the same text must give one SEL, and the name the runtime hands
    // back lives in its own storage, not in either buffer.
    const SEL sel = sel_registerName(first);
    EXPECT_EQ(sel, sel_registerName(second));
    EXPECT_EQ(sel, sel_getUid("frameOfItem:"));
    EXPECT_NE(sel, sel_registerName("frameOfItem"));
    EXPECT_STREQ(sel_getName(sel), "frameOfItem:");
    EXPECT_NE(static_cast<const void*>(sel_getName(sel)), static_cast<const void*>(first));
    EXPECT_EQ(sel_registerName(nullptr), nullptr);
    EXPECT_STREQ(sel_getName(nullptr), "<null selector>");
}

TEST(SelectorTest, OneBufferWithChangingTextFindsEachName)
{
    // Callers often pass the same buffer (or the same constant) again: what counts is the text.
    const Class cls = makeClass("Buffered");
    const std::string className = class_getName(cls);
    char buffer[64] = {};
    // Each text is written into the same buffer before the lookup, so the runtime must go by the
    // text, not the buffer's address.
    const auto lookUp = [&](const std::string& text) {
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        return std::pair{sel_registerName(buffer), objc_getClass(buffer)};
    };
    // Two rounds, so the second meets names already interned and must still tell them apart.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(lookUp("bufferedName:").first, sel_registerName("bufferedName:"));
        EXPECT_STREQ(sel_getName(lookUp("bufferedName").first), "bufferedName");
        EXPECT_EQ(lookUp(className).second, asObject(cls));
        EXPECT_EQ(lookUp(className + "X").second, nil);
        EXPECT_EQ(lookUp(className.substr(0, 7)).second, nil); // "Buffere"
        EXPECT_EQ(lookUp("NSObject").second, asObject(rootClass()));
    }
}

TEST(ClassRegistrationTest, AllocatedClassesAppearOnlyOnceRegistered)
{
    const std::string name = uniqueName("Pending");
    // Allocated but not registered: lookup cannot see the class, yet its name is already taken for
    // a second allocation.
    const Class cls = objc_allocateClassPair(rootClass(), name.c_str(), 0);
    ASSERT_NE(cls, Nil);
    EXPECT_EQ(objc_getClass(name.c_str()), nil);
    EXPECT_EQ(objc_allocateClassPair(rootClass(), name.c_str(), 0), Nil) << "name reserved";

    // Registration makes the class, its objc_lookUpClass result and its metaclass all findable by
    // name.
    objc_addClass(cls);
    EXPECT_EQ(objc_getClass(name.c_str()), asObject(cls));
    EXPECT_EQ(objc_lookUpClass(name.c_str()), asObject(cls));
    EXPECT_EQ(objc_getMetaClass(name.c_str()), asObject(object_getClass(asObject(cls))));
    EXPECT_STREQ(class_getName(cls), name.c_str());
}

TEST(ClassRegistrationTest, BadRequestsAreRefused)
{
    // Refused calls write diagnostics; stderr is captured so two of them can be checked word for
    // word below.
    testing::internal::CaptureStderr();
    // Refused in turn: a name in use, a null name, a metaclass as superclass, and an ivar size
    // that overflows once added to the 16-byte root.
    EXPECT_EQ(objc_allocateClassPair(rootClass(), "NSObject", 0), Nil);
    EXPECT_EQ(objc_allocateClassPair(rootClass(), nullptr, 0), Nil);
    EXPECT_EQ(objc_allocateClassPair(object_getClass(asObject(rootClass())), "FromMeta", 0), Nil);
    EXPECT_EQ(objc_allocateClassPair(rootClass(), "HugeIvars", SIZE_MAX - 8), Nil);
    const Class cls = makeClass("Twice");
    objc_registerClassPair(cls);                            // registered already
    objc_registerClassPair(object_getClass(asObject(cls))); // a metaclass
    // Zeroed memory posing as a class, which objc_addClass must refuse; the test frees it right
    // after.
    void* stranger = std::calloc(1, 256);
    objc_addClass(static_cast<Class>(stranger)); // not from this runtime
    std::free(stranger);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("objc: objc_registerClassPair: the class is registered already"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("objc: objc_addClass: not a class made by objc_allocateClassPair"),
              std::string::npos)
        << written;
    EXPECT_EQ(objc_getClass("NoSuchClassAnywhere"), nil);
    EXPECT_EQ(objc_getClass(nullptr), nil);
}

TEST(ClassRegistrationTest, MetaclassesFormTheClassMethodChain)
{
    // Shape's metaclass and the root metaclass both have the root metaclass as their class, and
    // the root metaclass inherits from the root class itself.
    const Class root = rootClass();
    const Class rootMeta = object_getClass(asObject(root));
    const Class cls = makeClass("Shape");
    const Class meta = object_getClass(asObject(cls));

    EXPECT_TRUE(class_isMetaClass(meta));
    EXPECT_FALSE(class_isMetaClass(cls));
    EXPECT_EQ(class_getSuperclass(cls), root);
    EXPECT_EQ(class_getSuperclass(meta), rootMeta);
    EXPECT_EQ(class_getSuperclass(rootMeta), root);
    EXPECT_EQ(class_getSuperclass(root), Nil);
    EXPECT_EQ(object_getClass(asObject(meta)), rootMeta);
    EXPECT_EQ(object_getClass(asObject(rootMeta)), rootMeta);
    // Class objects report the constant retain count.
    EXPECT_EQ(objc_retainCount(asObject(cls)), OBJC_CONSTANT_RETAIN_COUNT);
}

TEST(InstanceTest, SizesAndLayout)
{
    // On a 64-bit build the root takes 16 bytes; Item adds 24 to reach 40, rounded to 48; SubItem
    // adds 1 to reach 49, rounded to 64.
    EXPECT_EQ(class_getInstanceSize(rootClass()), 2 * sizeof(void*));
    const Class item = makeClass("Item", rootClass(), 3 * sizeof(void*));
    EXPECT_EQ(class_getInstanceSize(item), 48u) << "16 + 24, kept at a multiple of 16";
    const Class sub = makeClass("SubItem", item, 1);
    EXPECT_EQ(class_getInstanceSize(sub), 64u);

    // Asks for 40 extra bytes past the 64-byte instance, and expects offsets 16 through 103 to
    // start zeroed.
    const id object = class_createInstance(sub, 40);
    ASSERT_NE(object, nil);
    EXPECT_EQ(object_getClass(object), sub);
    EXPECT_EQ(objc_retainCount(object), 1u);
    EXPECT_EQ(object_getIndexedIvars(object), reinterpret_cast<char*>(object) + 16);
    const auto* bytes = reinterpret_cast<const unsigned char*>(object);
    for (size_t i = 16; i < 64 + 40; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // The status item's window lives in the fourth word; the whole object is writable.
    reinterpret_cast<id*>(object)[3] = object;
    std::memset(reinterpret_cast<char*>(object) + 64, 0xAB, 40);
    objc_release(object);

    // A Nil class, a metaclass and an overflowing extra size each give nil.
    EXPECT_EQ(class_createInstance(Nil, 0), nil);
    EXPECT_EQ(class_createInstance(object_getClass(asObject(sub)), 0), nil);
    EXPECT_EQ(class_createInstance(sub, SIZE_MAX - 8), nil);
}

TEST(MethodTest, AddMethodOverridesButNeverReplaces)
{
    const Class parent = makeClass("Parent");
    const Class child = makeClass("Child", parent);
    const SEL value = sel_registerName("value");
    // A second add of the same selector on the same class is refused and keeps the first
    // implementation.
    ASSERT_TRUE(class_addMethod(parent, value, imp(one), "q16@0:8"));
    EXPECT_FALSE(class_addMethod(parent, value, imp(two), "q16@0:8"));
    EXPECT_EQ(class_getMethodImplementation(parent, value), imp(one));
    EXPECT_EQ(class_getMethodImplementation(child, value), imp(one));
    // The child may add the same selector, overriding the parent's only for itself.
    EXPECT_TRUE(class_addMethod(child, value, imp(two), ""));
    EXPECT_EQ(class_getMethodImplementation(child, value), imp(two));

    EXPECT_EQ(class_getMethodImplementation(child, sel_registerName("absent")), nullptr);
    EXPECT_FALSE(class_respondsToSelector(child, sel_registerName("absent")));
    EXPECT_TRUE(class_respondsToSelector(child, sel_registerName("retain")));
    // An answer given before does not outlive a method added to the class or an ancestor.
    ASSERT_TRUE(class_addMethod(parent, sel_registerName("absent"), imp(two), ""));
    EXPECT_EQ(class_getMethodImplementation(child, sel_registerName("absent")), imp(two));
    EXPECT_FALSE(class_respondsToSelector(Nil, value));

    testing::internal::CaptureStderr();
    // A Nil class, a null selector and a null implementation are each refused; their diagnostics
    // are captured and discarded.
    EXPECT_FALSE(class_addMethod(Nil, value, imp(one), ""));
    EXPECT_FALSE(class_addMethod(child, nullptr, imp(one), ""));
    EXPECT_FALSE(class_addMethod(child, sel_registerName("other"), nullptr, ""));
    testing::internal::GetCapturedStderr();
}

// A one-entry method list as the status-bar plug-in builds it: zero-filled, count 1, and handed
// over for good.
objc_method_list* oneEntryList(SEL sel, IMP implementation)
{
    // calloc leaves every field not set below at zero.
    auto* list = static_cast<objc_method_list*>(std::calloc(1, sizeof(objc_method_list)));
    list->method_count = 1;
    list->method_list[0].method_name = sel;
    list->method_list[0].method_types = const_cast<char*>("");
    list->method_list[0].method_imp = implementation;
    return list;
}

TEST(MethodListTest, OneEntryListsAddToAnExistingClassAndLaterOnesWin)
{
    const Class cls = makeClass("StatusThing");
    const id found = objc_getClass(class_getName(cls));
    ASSERT_EQ(found, asObject(cls));

    const SEL action = sel_registerName("KWB_Test_Action");
    // found comes from a lookup by name and is cast back to Class, as a caller holding only the id
    // would.
    EXPECT_TRUE(class_addMethods(reinterpret_cast<Class>(found), oneEntryList(action, imp(one))));
    const id object = newObject(cls);
    EXPECT_EQ(send<long>(object, "KWB_Test_Action"), 1);
    // A second list for the same selector replaces the first, and the object made earlier sees it
    // on its next send.
    EXPECT_TRUE(class_addMethods(cls, oneEntryList(action, imp(two))));
    EXPECT_EQ(send<long>(object, "KWB_Test_Action"), 2);

    // An old list may carry the selector's name itself rather than its SEL.
    static char plainName[] = "KWB_Plain_Name";
    EXPECT_TRUE(class_addMethods(cls, oneEntryList(reinterpret_cast<SEL>(plainName), imp(two))));
    EXPECT_EQ(send<long>(object, "KWB_Plain_Name"), 2);
    objc_release(object);
}

TEST(MethodListTest, ListsForUnknownClassesOrWithBadEntriesAddNothing)
{
    const Class cls = makeClass("Strict");
    const SEL action = sel_registerName("strictAction");

    // Lists that must be refused: no implementation, no selector, count -1, and one aimed at a
    // class the lookup does not find.
    objc_method_list* noImplementation = oneEntryList(action, nullptr);
    objc_method_list* noSelector = oneEntryList(nullptr, imp(one));
    objc_method_list* negative = oneEntryList(action, imp(one));
    negative->method_count = -1;
    objc_method_list* forUnknown = oneEntryList(action, imp(one));
    struct Case {
        const char* what;
        Class target;
        objc_method_list* list;
    } cases[] = {
        {"unknown class", reinterpret_cast<Class>(objc_getClass("NoSuchCocoaClass")), forUnknown},
        {"null list", cls, nullptr},
        {"no implementation", cls, noImplementation},
        {"no selector", cls, noSelector},
        {"negative count", cls, negative},
    };
    testing::internal::CaptureStderr();
    // After each refused call strictAction must still be missing, so no case adds part of its
    // list.
    for (const Case& c : cases) {
        EXPECT_FALSE(class_addMethods(c.target, c.list)) << c.what;
        EXPECT_FALSE(class_respondsToSelector(cls, action)) << c.what;
    }
    testing::internal::GetCapturedStderr();
    for (objc_method_list* list : {noImplementation, noSelector, negative, forUnknown})
        std::free(list); // refused lists stay the caller's
}

TEST(RootClassTest, Introspection)
{
    const Class animal = makeClass("Animal");
    const Class dog = makeClass("Dog", animal);
    const id rex = newObject(dog);
    const id other = newObject(dog);
    // Sends a query that takes a class and compares the BOOL with YES.
    const auto is = [](id receiver, const char* selector, Class cls) {
        return send<BOOL>(receiver, selector, cls) == YES;
    };

    EXPECT_TRUE(is(rex, "isKindOfClass:", dog));
    EXPECT_TRUE(is(rex, "isKindOfClass:", animal));
    // isKindOfClass: accepts any ancestor up to the root, while isMemberOfClass: accepts only the
    // exact class.
    EXPECT_TRUE(is(rex, "isKindOfClass:", rootClass()));
    const id plain = newObject(rootClass());
    EXPECT_FALSE(is(plain, "isKindOfClass:", dog));
    objc_release(plain);
    EXPECT_TRUE(is(rex, "isMemberOfClass:", dog));
    EXPECT_FALSE(is(rex, "isMemberOfClass:", animal));

    EXPECT_EQ(send<Class>(rex, "class"), dog);
    EXPECT_EQ(send<Class>(rex, "superclass"), animal);
    EXPECT_EQ(send<Class>(asObject(dog), "superclass"), animal);
    EXPECT_EQ(send<id>(asObject(dog), "class"), asObject(dog));
    EXPECT_EQ(send<id>(rex, "self"), rex);
    // The root's hash is the object's address and isEqual: is identity, so two objects of one
    // class differ.
    EXPECT_EQ(send<uintptr_t>(rex, "hash"), reinterpret_cast<uintptr_t>(rex));
    EXPECT_TRUE(send<BOOL>(rex, "isEqual:", rex));
    EXPECT_FALSE(send<BOOL>(rex, "isEqual:", other));
    EXPECT_TRUE(send<BOOL>(rex, "respondsToSelector:", sel_registerName("isEqual:")));
    // alloc is a class method, so an instance does not respond to it.
    EXPECT_FALSE(send<BOOL>(rex, "respondsToSelector:", sel_registerName("alloc")));
    EXPECT_STREQ(object_getClassName(rex), class_getName(dog));
    // Both nil and Nil give the name text nil.
    EXPECT_STREQ(object_getClassName(nil), "nil");
    EXPECT_STREQ(class_getName(Nil), "nil");
    objc_release(rex);
    objc_release(other);
}

} // namespace
