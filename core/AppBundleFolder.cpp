/*
 * Finds the application bundle as a folder item by walking three parents up from the running
 * executable; any missing level gives null.
 */
#include "AppBundleFolder.h"

#include "App.h"
#include "plugins/FactsFunctions.h"

namespace brenvik {

fw::Ref<fw::FolderItem> AppBundleFolder()
{
    fw::Ref<fw::FolderItem> item = ApplicationFileKWB(App());
    for (int level = 0; level < 3 && item; ++level)
        item = item->Parent();
    if (!item)
        return nullptr;
    return fw::GetFolderItem(item->AbsolutePath());
}

} // namespace brenvik
