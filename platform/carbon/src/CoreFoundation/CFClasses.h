#pragma once

#include <objc/runtime.h>

// The runtime classes of the CF types, registered on first use (and when the library loads).
Class cfStringClass();
Class cfDataClass();
Class cfURLClass();
Class cfBundleClass();
Class cfBooleanClass();
