#pragma once

namespace vendor
{

// QuickTime.framework as this library reaches it: loaded by bundle name from the system's
// frameworks folder on first need, never linked, and kept loaded for the life of the process.
class QuickTimeLibrary
{
public:
    // Disposes QuickTime user data (DisposeUserData). False, with a line on standard error,
    // when QuickTime or the function cannot be found: the user data is then left alone.
    static bool disposeUserData(void* userData);
};

} // namespace vendor
