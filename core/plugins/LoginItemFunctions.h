#pragma once

#include "FolderItem.h"
#include "Ref.h"
#include "String.h"

#include <cstdint>

namespace brenvik {

// The vendor's login-item services (through the binding table). `allusers` false is the
// current user's list.
int32_t CountOfLoginItemsKWB(bool allusers);
// what 2: the entry's name.
fw::String LoginItemPropertyAtIndexKWB(int32_t what, int32_t index, bool allusers);
bool AddLoginItemKWB(const fw::Ref<fw::FolderItem>& file, bool hide, bool allusers);
bool RemoveLoginItemKWB(const fw::Ref<fw::FolderItem>& file, bool allusers);

} // namespace brenvik
