#pragma once

#include "HostServices.h"
#include "PluginSDK.h"

#include <Carbon/Files.h>

#include <QuickTime/Components.h>
#include <QuickTime/Movies.h>

#include <cstdint>

// What the exporter and importer classes share. Their instance data begins with the same three
// fields, in this order: `int32_t Progress`, `intptr_t Handle` (the component instance; 0 for
// none) and `int32_t Lasterror` (the last QuickTime call's result; -1 when the member made
// none). The helpers work on either.

// The common rule: Lasterror becomes -1; the data comes back only while a component is open.
template <class Data> Data* beginMember(Data* data)
{
    if (!data)
        return nullptr;
    data->Lasterror = -1;
    return data->Handle != 0 ? data : nullptr;
}

template <class Data> ComponentInstance componentOf(const Data* data)
{
    return reinterpret_cast<ComponentInstance>(data->Handle);
}

// Keeps a QuickTime result (OSErr results sign-extended) and passes it on.
template <class Data> ComponentResult keep(Data* data, ComponentResult result)
{
    data->Lasterror = int32_t(result);
    return result;
}

// A Boolean argument: only its low byte counts.
inline bool lowByte(int32_t value)
{
    return (value & 0xFF) != 0;
}

// A folder item of the file a component names (its Get function), or null; Lasterror kept.
template <class Data>
FrameworkObject folderItemOf(Data* data, ComponentResult (*get)(ComponentInstance, FSSpec*))
{
    FSSpec spec{};
    if (!data || keep(data, get(componentOf(data), &spec)) != noErr)
        return nullptr;
    return HostServices::folderItemFromFSSpec(&spec);
}

// Hands a folder item to a component's Set function; nothing when the item has no FSSpec.
template <class Data>
void assignFolderItem(Data* data, FrameworkObject file, ComponentResult (*set)(ComponentInstance, const FSSpec*))
{
    FSSpec spec{};
    if (data && HostServices::fsSpecFromFolderItem(&spec, file))
        keep(data, set(componentOf(data), &spec));
}

// New user data filled by a component's GetMetaData function (the caller disposes it), with
// Lasterror 0; null with Lasterror kept when making or filling it fails.
template <class Data> UserData newMetaData(Data* data, ComponentResult (*get)(ComponentInstance, void*))
{
    UserData userData = nullptr;
    if (const OSErr made = NewUserData(&userData); made != noErr) {
        keep(data, made);
        return nullptr;
    }
    if (const ComponentResult result = get(componentOf(data), userData); result != noErr) {
        DisposeUserData(userData);
        keep(data, result);
        return nullptr;
    }
    data->Lasterror = 0;
    return userData;
}
