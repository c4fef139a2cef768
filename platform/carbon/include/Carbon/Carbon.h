/* The Carbon subset: Core Foundation, Memory, File, Folder, Thread, Process and Event
   Managers, and QuickDraw. */
#ifndef BRENVIK_CARBON_H
#define BRENVIK_CARBON_H

#include <Carbon/CarbonEvents.h>
#include <Carbon/Files.h>
#include <Carbon/Folders.h>
#include <Carbon/MacMemory.h>
#include <Carbon/Processes.h>
#include <Carbon/Threads.h>
#include <CoreFoundation/CoreFoundation.h>
#if __has_include(<Carbon/QuickDraw.h>)
#include <Carbon/QuickDraw.h>
#endif

#endif /* BRENVIK_CARBON_H */
