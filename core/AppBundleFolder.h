#pragma once

#include "FolderItem.h"
#include "Ref.h"

namespace brenvik {

// The application bundle (the folder whose name ends in ".app") as a folder item: three levels
// above the running executable (ApplicationFileKWB), looked up again from its absolute path.
// Null when it cannot be formed (no executable, or a missing parent): the windows then leave
// their icon empty, and the login item raises the framework's NilObjectException itself.
fw::Ref<fw::FolderItem> AppBundleFolder();

} // namespace brenvik
