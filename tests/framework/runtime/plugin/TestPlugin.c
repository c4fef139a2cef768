/*
 * A plug-in library for the runtime's tests, written against PluginSDK.h alone: two classes
 * (the second a subclass of the first) with field, accessor and mixed properties, methods with
 * a setter, events, constructors and destructors; an extension of "MemoryBlock"; and global
 * methods that let the tests look at what the plug-in saw.
 */
#include "PluginSDK.h"

#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

/* The host finds PluginInit by name, so this GCC/Clang attribute keeps it visible even when the
   library is built with hidden symbols by default. */
static ServiceResolver gResolver;

/* Every host service is reached through here. The result is NULL before PluginInit stores the
   resolver, or when the host lacks the named service, so each caller checks it and falls back to
   NULL, 0 or -1. */
static void* service(const char* name)
{
    return gResolver ? gResolver(name) : NULL;
}

/* Per-instance state of TestWidgetKWB, found at gWidgetClass.dataOffset inside each object. The
   field properties below point into it with offsetof. label and partner hold references that the
   destructor and the Name setter release. */
typedef struct {
    int32_t count;
    uint8_t flag;
    intptr_t address;
    double ratio;
    float scale;
    RuntimeString* label;
    FrameworkObject partner;
    int32_t mode;
    /* Set by the constructor to 1 only when every byte of WidgetData was zero on entry. This lets
       the tests see whether instance data was cleared before construction. */
    int32_t zeroAtConstruction;
} WidgetData;

/* Data of the subclass, located with gGadgetClass.dataOffset, apart from the widget part that
   widget() reaches in the same object. */
typedef struct {
    int32_t level;
} GadgetData;

/* Declared here and defined with initialisers further down, so that widget(), gadget() and the
   event code above the definitions can read dataOffset and the event slots. */
static PluginClassDefinition gWidgetClass;
static PluginClassDefinition gGadgetClass;

/* What the tests read back: the order of constructors and destructors, and counters. */
static char gLog[512];
/* Incremented once per widgetDestructor run and read back through TestDestroyedKWB. */
static int32_t gWidgetDestroyed;

/* Appends the text and ';' only when both fit along with the terminator (the +2). For example,
   with 509 characters logged, "widget+" needs 509+7+2=518 ≥ 512, so the entry is dropped whole
   rather than cut. */
static void logEvent(const char* what)
{
    if (strlen(gLog) + strlen(what) + 2 < sizeof gLog) {
        strcat(gLog, what);
        strcat(gLog, ";");
    }
}

/* Only meaningful for objects of TestWidgetKWB or of its subclass. The gadget constructor also
   reads the widget part through it. */
static WidgetData* widget(FrameworkObject object)
{
    return (WidgetData*)((unsigned char*)object + gWidgetClass.dataOffset);
}

/* Only meaningful for TestGadgetKWB objects, whose own data lies at the subclass's offset. */
static GadgetData* gadget(FrameworkObject object)
{
    return (GadgetData*)((unsigned char*)object + gGadgetClass.dataOffset);
}

/* The host builds the string from strlen(text) bytes, so the terminator is not passed. The result
   is NULL when the service is missing. */
static RuntimeString* buildText(const char* text)
{
    BuildStringProc build = (BuildStringProc)service(kServiceBuildString);
    return build ? build(text, (int32_t)strlen(text)) : NULL;
}

/* Tolerates NULL, so the destructor and the Name setter can release a label that was never set. */
static void unlockText(RuntimeString* s)
{
    UnlockStringProc unlock = (UnlockStringProc)service(kServiceUnlockString);
    if (unlock && s)
        unlock(s);
}

/* Same NULL tolerance, used for the partner field and for array elements read in testSumCounts. */
static void unlockObject(FrameworkObject o)
{
    UnlockObjectProc unlock = (UnlockObjectProc)service(kServiceUnlockObject);
    if (unlock && o)
        unlock(o);
}

/* --- TestWidgetKWB --- */

static void widgetConstructor(FrameworkObject self)
{
    /* Every byte is inspected before anything is written; storing zeroAtConstruction first would
       itself spoil the check. */
    const unsigned char* data = (const unsigned char*)widget(self);
    int32_t zero = 1;
    for (size_t i = 0; i < sizeof(WidgetData); ++i)
        zero &= data[i] == 0;
    widget(self)->zeroAtConstruction = zero;
    /* For a gadget this entry comes before "gadget+", which is how the tests see the construction
       order. */
    logEvent("widget+");
}

static void widgetDestructor(FrameworkObject self)
{
    /* Both references are released and then set to NULL, so a repeated run finds NULL and skips
       the unlocks. */
    WidgetData* d = widget(self);
    unlockText(d->label);
    d->label = NULL;
    unlockObject(d->partner);
    d->partner = NULL;
    ++gWidgetDestroyed;
    logEvent("widget-");
}

/* Getter of the accessor property Doubled. Its record holds 1 where field properties keep an
   offset. With count 5 and constant 1 the result is 5*2+1 = 11. */
static int32_t widgetGetDoubled(FrameworkObject self, int32_t constant)
{
    return widget(self)->count * 2 + constant;
}

/* Integer division truncates toward zero: setting 7 stores 3 (read back as 7 with constant 1),
   setting 8 stores 4 (read back as 9), and setting -3 stores -1. */
static void widgetSetDoubled(FrameworkObject self, int32_t value)
{
    widget(self)->count = value / 2;
}

/* self is unused. Available's record carries 7, so with that constant it reads as 1. */
static uint8_t widgetGetAvailable(FrameworkObject self, int32_t constant)
{
    /* Only the low byte counts: the upper bytes of the register are garbage on purpose. */
    return (uint8_t)(constant != 0);
}

/* Setter of Mode, whose getter reads the field directly. It clamps to 0..3: -5 becomes 0, 9
   becomes 3, 2 stays 2. */
static void widgetSetMode(FrameworkObject self, int32_t mode)
{
    widget(self)->mode = mode < 0 ? 0 : mode > 3 ? 3 : mode;
}

/* The compound assignment yields the updated count: with count 4, Add(3) stores and returns 7. */
static int32_t widgetAdd(FrameworkObject self, int32_t n)
{
    return widget(self)->count += n;
}

/* Returns the host's conversion of the stored label in its own encoding rather than the stored
   pointer itself. The result is NULL when no label is set or the service is missing. */
static RuntimeString* widgetGetName(FrameworkObject self)
{
    WidgetData* d = widget(self);
    if (!d->label)
        return NULL;
    ConvertStringProc convert = (ConvertStringProc)service(kServiceConvertString);
    return convert ? convert(d->label, d->label->encoding) : NULL;
}

/* The old label is released before the new one is stored. The new value is a UTF-8 conversion of
   name, and a nil name or a missing service leaves the label NULL. */
static void widgetSetName(FrameworkObject self, RuntimeString* name)
{
    WidgetData* d = widget(self);
    unlockText(d->label);
    d->label = NULL;
    ConvertStringProc convert = (ConvertStringProc)service(kServiceConvertString);
    if (convert && name)
        d->label = convert(name, kRuntimeEncodingUTF8);
}

/* Signatures matching the two event declarations in gWidgetEvents: Action(id) and Query(text) as
   Integer. */
typedef void (*ActionHandler)(FrameworkObject, int32_t);
typedef int32_t (*QueryHandler)(FrameworkObject, RuntimeString*);

/* Raises Action(id); gives 1 when the host handled it. */
static int32_t widgetFire(FrameworkObject self, int32_t id)
{
    /* Slot index 0 ties this call to the first entry of gWidgetEvents, so reordering that table
       changes which event fires. */
    GetEventInstanceProc get = (GetEventInstanceProc)service(kServiceGetEventInstance);
    ActionHandler handler = get ? (ActionHandler)get(self, gWidgetClass.events[0].eventSlot) : NULL;
    if (!handler)
        return 0;
    handler(self, id);
    return 1;
}

/* Raises Query through slot 1 and returns the handler's answer, or -1 when no handler is bound. */
static int32_t widgetAsk(FrameworkObject self, RuntimeString* text)
{
    GetEventInstanceProc get = (GetEventInstanceProc)service(kServiceGetEventInstance);
    QueryHandler handler = get ? (QueryHandler)get(self, gWidgetClass.events[1].eventSlot) : NULL;
    return handler ? handler(self, text) : -1;
}

/* The copy comes from the host's instance factory, so it is constructed normally; only count is
   copied over. The result is NULL when the service is missing or no object is made. */
static FrameworkObject widgetClone(FrameworkObject self)
{
    PluginNewInstanceProc make = (PluginNewInstanceProc)service(kServicePluginNewInstance);
    FrameworkObject copy = make ? make("TestWidgetKWB") : NULL;
    if (copy)
        widget(copy)->count = widget(self)->count;
    return copy;
}

/* kPluginFieldAccess means the host reads or writes the field at the given offset. A NULL setter
   makes a property read-only (ZeroAtConstruction). Mode pairs field reading with a setter
   function. Doubled and Available use functions for both sides and carry a constant in the offset
   slot. */
static PluginPropertyDefinition gWidgetProperties[] = {
    {0, "Count", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, count), {0}},
    {0, "Flag", "Boolean", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, flag), {0}},
    {0, "Address", "Ptr", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, address), {0}},
    {0, "Ratio", "Double", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, ratio), {0}},
    {0, "Scale", "Single", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, scale), {0}},
    {0, "Label", "String", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, label), {0}},
    {0, "Partner", "TestWidgetKWB", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(WidgetData, partner), {0}},
    {0, "ZeroAtConstruction", "Boolean", 0, kPluginFieldAccess, NULL, offsetof(WidgetData, zeroAtConstruction), {0}},
    {0, "Mode", "Integer", 0, kPluginFieldAccess, (void*)widgetSetMode, offsetof(WidgetData, mode), {0}},
    {0, "Doubled", "Integer", 0, (void*)widgetGetDoubled, (void*)widgetSetDoubled, 1, {0}},
    {0, "Available", "Boolean", 0, (void*)widgetGetAvailable, NULL, 7, {0}},
};

/* The host reads each member from its declaration string. Name pairs a getter with a setter. */
static PluginMethodDefinition gWidgetMethods[] = {
    {(void*)widgetAdd, NULL, "Add(n as integer) as integer", 0},
    {(void*)widgetGetName, (void*)widgetSetName, "Name as String", 0},
    {(void*)widgetFire, NULL, "Fire(id as integer) as integer", 0},
    {(void*)widgetAsk, NULL, "Ask(text as String) as integer", 0},
    {(void*)widgetClone, NULL, "Clone as TestWidgetKWB", 0},
};

/* Order matters: widgetFire uses slot 0 and widgetAsk uses slot 1. */
static PluginEventDefinition gWidgetEvents[] = {
    {"Action(id as integer)", 0},
    {"Query(text as String) as Integer", 0},
};

/* A class with no superclass and an instance size of sizeof(WidgetData). Each count is computed
   from its array, so adding an entry keeps the count in step. */
static PluginClassDefinition gWidgetClass = {
    kPluginInterfaceVersion, "TestWidgetKWB", NULL, sizeof(WidgetData), 0,
    widgetConstructor, widgetDestructor,
    gWidgetProperties, sizeof gWidgetProperties / sizeof gWidgetProperties[0],
    gWidgetMethods, sizeof gWidgetMethods / sizeof gWidgetMethods[0],
    gWidgetEvents, sizeof gWidgetEvents / sizeof gWidgetEvents[0], {0}};

/* --- TestGadgetKWB, a subclass --- */

static void gadgetConstructor(FrameworkObject self)
{
    /* The superclass's constructor ran first. */
    gadget(self)->level = widget(self)->zeroAtConstruction ? 10 : -1;
    /* A level of 10 tells the tests the widget part was still all zero, and -1 that it was not. */
    logEvent("gadget+");
}

/* Holds no references of its own, so it only logs. */
static void gadgetDestructor(FrameworkObject self)
{
    logEvent("gadget-");
}

static int32_t gadgetLevel(FrameworkObject self)
{
    return gadget(self)->level;
}

static PluginMethodDefinition gGadgetMethods[] = {
    {(void*)gadgetLevel, NULL, "Level as integer", 0},
};

static PluginPropertyDefinition gGadgetProperties[] = {
    {0, "Level", "Integer", 0, kPluginFieldAccess, kPluginFieldAccess, offsetof(GadgetData, level), {0}},
};

/* Names its superclass by string. PluginInit registers the widget before this record. The counts
   of 1 are written out and must match the one-entry arrays. */
static PluginClassDefinition gGadgetClass = {
    kPluginInterfaceVersion, "TestGadgetKWB", "TestWidgetKWB", sizeof(GadgetData), 0,
    gadgetConstructor, gadgetDestructor,
    gGadgetProperties, 1, gGadgetMethods, 1, NULL, 0, {0}};

/* --- extension of the framework's MemoryBlock --- */

static int32_t memorySum(FrameworkObject block)
{
    /* Sums the block's bytes as unsigned values, so {1, 2, 255} gives 258. Missing services give
       -1, and a NULL data pointer gives 0. */
    MemoryBlockGetPtrProc getPtr = (MemoryBlockGetPtrProc)service(kServiceMemoryBlockGetPtr);
    MemoryBlockGetSizeProc getSize = (MemoryBlockGetSizeProc)service(kServiceMemoryBlockGetSize);
    if (!getPtr || !getSize)
        return -1;
    const unsigned char* bytes = (const unsigned char*)getPtr(block);
    int32_t size = getSize(block), sum = 0;
    for (int32_t i = 0; bytes && i < size; ++i)
        sum += bytes[i];
    return sum;
}

static PluginMethodDefinition gMemoryMethods[] = {
    {(void*)memorySum, NULL, "SumBytesKWB as integer", 0},
};

/* Extends the framework's existing MemoryBlock class. It adds no data, constructor or properties,
   only SumBytesKWB, and is registered through the extension service. */
static PluginClassDefinition gMemoryExtension = {
    kPluginInterfaceVersion, "MemoryBlock", NULL, 0, 0, NULL, NULL, NULL, 0, gMemoryMethods, 1, NULL, 0, {0}};

/* --- global methods --- */

static RuntimeString* testLog(void)
{
    /* Hands the accumulated log, such as "widget+;gadget+;", back to the program as a host string. */
    return buildText(gLog);
}

static int32_t testDestroyed(void)
{
    return gWidgetDestroyed;
}

/* Exposes the address of the widget's class record, so the tests can inspect the record itself
   after registration. */
static intptr_t testWidgetRecord(void)
{
    return (intptr_t)&gWidgetClass;
}

/* Sums the Count of every widget in an object array; nil elements are skipped. */
static int32_t testSumCounts(FrameworkObject items)
{
    /* ubound gives the last index, so the loop bound is inclusive. Each element that is read is
       unlocked once its count is added. */
    RuntimeUBoundProc ubound = (RuntimeUBoundProc)service(kServiceRuntimeUBound);
    RuntimeDirectReadObjectArrayProc read =
        (RuntimeDirectReadObjectArrayProc)service(kServiceRuntimeDirectReadObjectArray);
    /* Returns -1 rather than 0 here so that a missing service or a nil array is told apart from a
       real sum of zero. */
    if (!ubound || !read || !items)
        return -1;
    int32_t sum = 0;
    for (int32_t i = 0, last = ubound(items); i <= last; ++i) {
        FrameworkObject element = read(items, i);
        if (element) {
            sum += widget(element)->count;
            unlockObject(element);
        }
    }
    return sum;
}

static void testShowMessage(RuntimeString* text)
{
    RuntimeMsgBoxProc box = (RuntimeMsgBoxProc)service(kServiceRuntimeMsgBox);
    /* Both services are optional. The yield is made before the message box is shown. */
    YieldToFrameworkProc yield = (YieldToFrameworkProc)service(kServiceYieldToFramework);
    if (yield)
        yield();
    if (box)
        box(text);
}

static PluginMethodDefinition gGlobalMethods[] = {
    {(void*)testLog, NULL, "TestLogKWB as String", 0},
    {(void*)testDestroyed, NULL, "TestDestroyedKWB as integer", 0},
    {(void*)testWidgetRecord, NULL, "TestWidgetRecordKWB as Ptr", 0},
    {(void*)testSumCounts, NULL, "TestSumCountsKWB(items() as TestWidgetKWB) as integer", 0},
    {(void*)testShowMessage, NULL, "TestShowMessageKWB(text as String)", 0},
};

/* Below framework 5.9 the framework reads three-word method records: hand it a copy. */
static void registerWithForm(const char* serviceName, PluginClassDefinition* definition)
{
    /* The caller picks the service: class registration for new classes, or the extension service
       for MemoryBlock. */
    PluginRegisterClassProc registerClass = (PluginRegisterClassProc)service(serviceName);
    GetFrameworkVersionProc version = (GetFrameworkVersionProc)service(kServiceGetFrameworkVersion);
    if (!registerClass)
        return;
    /* A copy is made when the version service is missing or reports below 5.9, and only when there
       are methods. From then on the record points at the copy. If calloc fails, the full-layout
       array is registered unchanged. */
    if ((!version || version() < 5.9) && definition->methodCount > 0) {
        PluginMethodDefinitionLegacy* legacy =
            (PluginMethodDefinitionLegacy*)calloc((size_t)definition->methodCount, sizeof *legacy);
        if (legacy) {
            for (int32_t i = 0; i < definition->methodCount; ++i) {
                legacy[i].function = definition->methods[i].function;
                legacy[i].setterFunction = definition->methods[i].setterFunction;
                legacy[i].declaration = definition->methods[i].declaration;
            }
            definition->methods = (PluginMethodDefinition*)legacy;
        }
    }
    registerClass(definition);
}

EXPORT void PluginInit(ServiceResolver resolver)
{
    /* Stored first, because every following step looks its service up through it. */
    gResolver = resolver;
    RegisterPluginVersionProc announce = (RegisterPluginVersionProc)service(kServiceRegisterPluginVersion);
    if (announce)
        announce(kPluginInterfaceVersion);
    /* Order: the extension, then the widget, then the gadget that names the widget as its
       superclass, then the globals. A missing method service skips all globals. */
    registerWithForm(kServicePluginRegisterClassExtension, &gMemoryExtension);
    registerWithForm(kServicePluginRegisterClass, &gWidgetClass);
    registerWithForm(kServicePluginRegisterClass, &gGadgetClass);
    PluginRegisterMethodProc registerMethod = (PluginRegisterMethodProc)service(kServicePluginRegisterMethod);
    for (size_t i = 0; registerMethod && i < sizeof gGlobalMethods / sizeof gGlobalMethods[0]; ++i)
        registerMethod(&gGlobalMethods[i]);
}
