#pragma once

#include "CocoaTypes.h"

namespace cocoa {

// NSException: a name, a reason and a userInfo object. -raise hands the exception to the
// uncaught-exception handler and then ends the process, as an exception that nobody catches.
// Nothing in this framework raises one: its methods answer bad arguments with nil or nothing.
Class defineNSException();

} // namespace cocoa

extern "C" {
COCOA_EXPORT void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler* handler);
COCOA_EXPORT NSUncaughtExceptionHandler* NSGetUncaughtExceptionHandler(void);
}
