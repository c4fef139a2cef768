// Movie user data: the C entry points over UserDataList.
#include "HandleBytes.h"
#include "Guarded.h"
#include "LiveSet.h"
#include "MoviesError.h"
#include "UserDataAccess.h"
#include "UserDataList.h"

#include "QuickTime/Movies.h"

#include <memory>
#include <string>

// The object a UserData reference points to; a reference is usable only while it is registered in
// liveUserData().
struct UserDataRecord {
    qtime::UserDataList list;
};

namespace qtime {

namespace {

// Holds every record made by NewUserData or NewUserDataFromHandle, so references can be checked
// before use.
LiveSet<UserDataRecord>& liveUserData()
{
    static LiveSet<UserDataRecord> set;
    return set;
}

// Null for any reference not in the live set, such as one already disposed.
UserDataList* listOf(UserData userData)
{
    UserDataRecord* record = liveUserData().find(userData);
    return record ? &record->list : nullptr;
}

// Runs body on the list of a live reference inside guardedCall, gives paramErr for any other
// reference, and records the result as the movies error.
template <class Body> OSErr withList(UserData userData, Body&& body)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        UserDataList* list = listOf(userData);
        return list ? body(*list) : OSErr(paramErr);
    }));
}

} // namespace

} // namespace qtime

using namespace qtime;

extern "C" {

OSErr NewUserData(UserData* theUserData)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        if (!theUserData)
            return paramErr;
        *theUserData = new UserDataRecord;
        liveUserData().add(*theUserData);
        return noErr;
    }));
}

OSErr DisposeUserData(UserData theUserData)
{
    // Removed from the set before deletion, so disposing twice or passing an unknown reference
    // gives paramErr and deletes nothing.
    if (!liveUserData().remove(theUserData))
        return setMoviesError(paramErr);
    delete theUserData;
    return setMoviesError(noErr);
}

OSErr NewUserDataFromHandle(Handle h, UserData* theUserData)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        if (!theUserData)
            return paramErr;
        *theUserData = nullptr;
        std::span<const uint8_t> bytes;
        if (!handleBytes(h, bytes))
            return nilHandleErr;
        // Held in a unique_ptr until parsing succeeds, so a malformed handle frees the record.
        auto record = std::make_unique<UserDataRecord>();
        if (const OSErr error = record->list.readFlattened(bytes); error != noErr)
            return error;
        *theUserData = record.release();
        liveUserData().add(*theUserData);
        return noErr;
    }));
}

OSErr PutUserDataIntoHandle(UserData theUserData, Handle h)
{
    return withList(theUserData, [&](UserDataList& list) {
        return setHandleBytes(h, list.flattened());
    });
}

OSErr AddUserData(UserData theUserData, Handle data, OSType udType)
{
    return withList(theUserData, [&](UserDataList& list) -> OSErr {
        std::span<const uint8_t> bytes;
        if (!handleBytes(data, bytes))
            return nilHandleErr;
        list.add(udType, bytes);
        return noErr;
    });
}

OSErr GetUserData(UserData theUserData, Handle data, OSType udType, long index)
{
    return withList(theUserData, [&](UserDataList& list) -> OSErr {
        const UserDataList::Item* item = list.find(udType, index);
        if (!item)
            return userDataItemNotFound;
        // A null data handle only tests that the item exists.
        return data ? setHandleBytes(data, item->data) : OSErr(noErr);
    });
}

OSErr RemoveUserData(UserData theUserData, OSType udType, long index)
{
    return withList(theUserData, [&](UserDataList& list) -> OSErr {
        return list.remove(udType, index) ? OSErr(noErr) : OSErr(userDataItemNotFound);
    });
}

short CountUserDataType(UserData theUserData, OSType udType)
{
    // Counts and types are returned directly; a dead reference gives 0, with paramErr as the
    // movies error.
    short count = 0;
    withList(theUserData, [&](UserDataList& list) -> OSErr {
        count = list.count(udType);
        return noErr;
    });
    return count;
}

long GetNextUserDataType(UserData theUserData, OSType udType)
{
    OSType next = 0;
    withList(theUserData, [&](UserDataList& list) -> OSErr {
        next = list.nextType(udType);
        return noErr;
    });
    return long(next);
}

OSErr AddUserDataText(UserData theUserData, Handle data, OSType udType, long index,
                      short itlRegionTag)
{
    return withList(theUserData, [&](UserDataList& list) -> OSErr {
        std::span<const uint8_t> bytes;
        if (!handleBytes(data, bytes))
            return nilHandleErr;
        // Each text entry stores its length in 16 bits.
        if (bytes.size() > 0xFFFF)
            return paramErr;
        // index must name an existing item of the type or be one past the last.
        return list.setText(udType, index, itlRegionTag, bytes) ? OSErr(noErr)
                                                                : OSErr(userDataItemNotFound);
    });
}

OSErr GetUserDataText(UserData theUserData, Handle data, OSType udType, long index,
                      short itlRegionTag)
{
    return withList(theUserData, [&](UserDataList& list) -> OSErr {
        std::string text;
        if (!list.text(udType, index, itlRegionTag, text))
            return userDataItemNotFound;
        // The handle gets exactly the text bytes, with no terminator added.
        return setHandleBytes(data, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    });
}

} // extern "C"

namespace qtime {

// For the importers and exporters, which fill and read user data of callers.
UserDataList* userDataList(UserData userData)
{
    return listOf(userData);
}

} // namespace qtime
