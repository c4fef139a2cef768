/*
 * Component Manager: the registered components of this QuickTime (graphics importers 'grip'
 * and exporters 'grex'), found by description and opened as instances, with the published
 * names, laid out for a 64-bit machine.
 *
 * The components are a fixed table; registering more is not supported. A Component and a
 * ComponentInstance are opaque addresses. Every call checks the instance it is given: one that
 * was closed or never opened is refused with badComponentInstance, never used.
 *
 * Instances are used by one thread at a time; the registry itself is thread-safe.
 */
#ifndef BRENVIK_QT_COMPONENTS_H
#define BRENVIK_QT_COMPONENTS_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ComponentRecord* Component;
typedef struct ComponentInstanceRecord* ComponentInstance;
typedef SInt32 ComponentResult;

typedef struct ComponentDescription {
    OSType componentType;         /* 0: any type */
    OSType componentSubType;      /* 0: any subtype */
    OSType componentManufacturer; /* 0: any manufacturer */
    UInt32 componentFlags;        /* compared under componentFlagsMask */
    UInt32 componentFlagsMask;
} ComponentDescription;

enum {
    kAnyComponentType = 0,
    kAnyComponentSubType = 0,
    kAnyComponentManufacturer = 0,
    kAnyComponentFlagsMask = 0
};

/* Results (ComponentResult values and OSErr codes). */
#define badComponentInstance ((ComponentResult)0x80008001)
#define badComponentSelector ((ComponentResult)0x80008002)
enum {
    invalidComponentID = -3000,
    validInstancesExist = -3001,
    componentNotCaptured = -3002
};

/* Selectors that every component answers. */
enum {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4
};

/* The next component after aComponent (NULL: the first) that matches the description, or NULL.
   A NULL description matches every component. */
Component FindNextComponent(Component aComponent, ComponentDescription* looking);
long CountComponents(ComponentDescription* looking);

/* The component's description (flags mask 0), and its name and information text as Pascal
   strings, each written into its handle (resized to fit) when that handle is not NULL. The
   icon handle is accepted and left as it is: components have no icons here.
   Errors: invalidComponentID, memFullErr. */
OSErr GetComponentInfo(Component aComponent, ComponentDescription* cd, Handle componentName,
                       Handle componentInfo, Handle componentIcon);

/* Opens an instance. OpenADefaultComponent opens the first component of that type and subtype
   (subtype 0: any). Errors: invalidComponentID (no such component), paramErr, memFullErr. On
   error *ci is NULL. */
OSErr OpenAComponent(Component aComponent, ComponentInstance* ci);
ComponentInstance OpenComponent(Component aComponent);
OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci);
ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType);

/* Closes the instance and frees what it holds. badComponentInstance for an unknown one. */
OSErr CloseComponent(ComponentInstance aComponentInstance);

/* 1 when the instance implements the request selector, 0 when it does not (also for an unknown
   instance). */
ComponentResult CallComponentCanDo(ComponentInstance ci, SInt16 ftnNumber);
/* The component's version (major in the high 16 bits), or badComponentInstance. */
ComponentResult GetComponentVersion(ComponentInstance ci);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_QT_COMPONENTS_H */
