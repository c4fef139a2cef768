/*
 * Converts QuickTime user data to a framework string of its flattened bytes, and back.
 * UserDataToString takes over and disposes its argument. StringToUserData leaves the string as it
 * was.
 */
#include "UserDataStrings.h"

#include "FourCharCodes.h"
#include "HostServices.h"

#include <Carbon/MacMemory.h>

RuntimeString* UserDataToString(UserData userData)
{
    if (!userData)
        return nullptr;
    Handle flat = NewHandle(0);
    RuntimeString* result = nullptr;
    if (flat) {
        PutUserDataIntoHandle(userData, flat);
        const Size size = GetHandleSize(flat);
        if (size > 0)
            result = RawBytesString(*flat, std::size_t(size));
        DisposeHandle(flat);
    }
    // Reached on every path after the null check, even when no handle could be made.
    DisposeUserData(userData);
    return result;
}

UserData StringToUserData(RuntimeString* string)
{
    if (!string)
        return nullptr;
    const std::span<const uint8_t> bytes = HostServices::bytesOf(string);
    Handle h = nullptr;
    if (PtrToHand(bytes.data(), &h, long(bytes.size())) != noErr)
        return nullptr;
    UserData userData = nullptr;
    if (NewUserDataFromHandle(h, &userData) != noErr)
        userData = nullptr;
    // The temporary handle is disposed whether or not user data was made from it.
    DisposeHandle(h);
    return userData;
}
