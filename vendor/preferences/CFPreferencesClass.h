#pragma once

#include "PluginSDK.h"

namespace vendor
{

// "CFPreferencesKWB": access to the current user's preference domains (PreferenceStore).
//   kCFPreferencesCurrentApplication as String      the running application's own domain
//   CopyAppValue(Key as CFStringKWB, ApplicationID as String) as Object
//       a new CFStringKWB, CFBooleanKWB or CFNumberKWB for a text, Boolean or number; nil for
//       a missing key, a value of another type, a bad key object or a bad domain
//   SetAppValue(Key as CFStringKWB, Value as Object, ApplicationID as String)
//       stores a CFStringKWB, CFBooleanKWB or CFNumberKWB value; nil removes the key; a value
//       of another class is ignored
//   AppSynchronize(ApplicationID as String) as Boolean
//       true when the domain's file holds every stored value
class CFPreferencesClass
{
public:
    static PluginClassDefinition& definition();
};

} // namespace vendor
