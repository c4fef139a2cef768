#pragma once

namespace vendor
{

// The global login-item members over the XDG autostart folders (AutostartFolder); allusers
// true means the system's folder, which only root may change.
//   CountOfLoginItemsKWB(allusers as Boolean) as Integer
//   LoginItemPropertyAtIndexKWB(what as Integer, index as Integer, allusers as Boolean) as String
//       what 2: the entry's name; any other what, or an index out of range: null
//   AddLoginItemKWB(file as FolderItem, hide as Boolean, allusers as Boolean) as Boolean
//       writes the entry that starts the bundle or program; hide is ignored (autostart
//       entries have no such setting); true when written
//   RemoveLoginItemKWB(file as FolderItem, allusers as Boolean) as Boolean
//       removes every entry named like the item (letter case ignored); true when none is left
class LoginItemFunctions
{
public:
    static void registerAll();
};

} // namespace vendor
