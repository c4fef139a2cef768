/*
 * Carbon Event Manager: events with a class, a kind and typed parameters; handlers on the
 * application event target; the main event queue.
 *
 * Handlers: SendEventToEventTarget calls the handlers installed for the event's class and kind,
 * the most recently installed first. A handler that returns eventNotHandledErr passes the event
 * on; any other result ends the dispatch and is returned. CallNextEventHandler runs the rest of
 * the chain from inside a handler; every handler runs at most once per dispatch. Handlers run
 * outside the manager's locks: they may install, remove, send and post. A handler removed during
 * a dispatch is not called after its removal.
 *
 * Queue: PostEventToQueue may be called from any thread. Events leave the main queue by
 * priority, highest first, and in posting order within a priority; the framework's loop
 * delivers them on the main thread (Carbon/CarbonEventLoopHost.h).
 *
 * Parameters: typeLongInteger is 4 bytes, typePtr pointer-sized; these and the other fixed-size
 * types below must be set with exactly their size (paramErr otherwise). Any other type holds
 * bytes of any size. GetEventParameter gives eventParameterNotFoundErr for a missing
 * parameter, errAECoercionFail when the parameter has another type (no coercion is made; use
 * typeWildCard to take any type) and errAEBufferTooSmall when bufferSize is smaller than the
 * parameter, copying nothing. actualType, actualSize and outData may each be NULL.
 *
 * EventHandlerUPP is the procedure pointer itself, as on every modern system.
 */
#ifndef BRENVIK_CARBON_CARBONEVENTS_H
#define BRENVIK_CARBON_CARBONEVENTS_H

#include <CoreFoundation/CFBase.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventQueueRef* EventQueueRef;

typedef OSType EventParamName;
typedef OSType EventParamType;
typedef double EventTime; /* seconds */
typedef UInt32 EventAttributes;
typedef SInt16 EventPriority;

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent,
                                        void* inUserData);
typedef EventHandlerProcPtr EventHandlerUPP;

typedef struct EventTypeSpec {
    OSType eventClass;
    UInt32 eventKind;
} EventTypeSpec;

enum { kEventAttributeNone = 0 };

enum { kEventPriorityLow = 0, kEventPriorityStandard = 1, kEventPriorityHigh = 2 };

enum {
    typeWildCard = 0x2A2A2A2A,               /* '****' */
    typeLongInteger = 0x6C6F6E67,            /* 'long', 4 bytes */
    typeSInt32 = 0x6C6F6E67,                 /* 'long' */
    typeSInt16 = 0x73686F72,                 /* 'shor', 2 bytes */
    typeUInt32 = 0x6D61676E,                 /* 'magn', 4 bytes */
    typeBoolean = 0x626F6F6C,                /* 'bool', 1 byte */
    typeIEEE64BitFloatingPoint = 0x646F7562, /* 'doub', 8 bytes */
    typePtr = 0x70747220                     /* 'ptr ', pointer-sized */
};

enum {
    eventAlreadyPostedErr = -9860,
    eventClassInvalidErr = -9862,
    eventInternalErr = -9868,
    eventParameterNotFoundErr = -9870,
    eventNotHandledErr = -9874,
    errAECoercionFail = -1700,
    errAEBufferTooSmall = -1741
};

/* Events. A new event has a retain count of 1. The allocator is ignored. paramErr for a NULL
   outEvent, memFullErr when out of memory. */
OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClassID, UInt32 inKind, EventTime inWhen,
                     EventAttributes inAttributes, EventRef* outEvent);
/* Thread-safe; NULL-safe. */
EventRef RetainEvent(EventRef inEvent);
void ReleaseEvent(EventRef inEvent);
ItemCount GetEventRetainCount(EventRef inEvent);
UInt32 GetEventClass(EventRef inEvent);
UInt32 GetEventKind(EventRef inEvent);

/* Replaces a parameter of the same name. An event is not changed while it sits in a queue
   (eventAlreadyPostedErr). */
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                           ByteCount inSize, const void* inPtr);
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize,
                           ByteCount* outActualSize, void* outData);

/* Handlers. */
EventTargetRef GetApplicationEventTarget(void);
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine);
void DisposeEventHandlerUPP(EventHandlerUPP userUPP);
/* paramErr for an unknown target, a NULL handler, or a NULL list with a count above 0.
   outRef may be NULL. */
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler,
                             ItemCount inNumTypes, const EventTypeSpec* inList, void* inUserData,
                             EventHandlerRef* outRef);
#define InstallApplicationEventHandler(handler, numTypes, list, userData, outHandlerRef)           \
    InstallEventHandler(GetApplicationEventTarget(), (handler), (numTypes), (list), (userData),    \
                        (outHandlerRef))
#define GetEventTypeCount(t) (sizeof(t) / sizeof(EventTypeSpec))
/* paramErr for a handler that is not installed (or was removed already). */
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
/* eventNotHandledErr when no handler is left in the chain; paramErr outside a dispatch. */
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
/* eventNotHandledErr when no handler took the event; eventInternalErr when a handler threw a
   C++ exception (it goes no further). */
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);

/* Queue. The queue keeps its own reference to each posted event. eventAlreadyPostedErr when
   the event sits in a queue already; paramErr for an unknown queue, a NULL event or a priority
   outside Low..High. */
EventQueueRef GetMainEventQueue(void);
OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CARBON_CARBONEVENTS_H */
