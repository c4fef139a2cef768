#pragma once

#include "PluginSDK.h"

#include <QuickTime/Movies.h>

// QuickTime user data to framework strings and back.

// The flattened user data as a new string of raw bytes, or null when it flattens to nothing.
// Takes the user data over: it is disposed in every case.
RuntimeString* UserDataToString(UserData userData);
// New user data read from the string's bytes (the caller disposes it), or null.
UserData StringToUserData(RuntimeString* string);
