/*
 * Loads the application's icon one step at a time and returns at the first piece that is missing,
 * so a failure leaves the canvas's backdrop untouched.
 */
#include "IconCanvas.h"

#include "AppBundleFolder.h"
#include "Canvas.h"
#include "plugins/IconFamilyKWB.h"
#include "plugins/IconKWB.h"

namespace brenvik {

void IconCanvas::fill(fw::Canvas& canvas)
{
    const fw::Ref<fw::FolderItem> bundle = AppBundleFolder();
    if (!bundle)
        return;
    const fw::Ref<IconKWB> icon = IconKWB::create(bundle);
    if (!icon || !icon->Valid())
        return;
    if (const fw::Ref<IconFamilyKWB> family = icon->IconFamily())
        canvas.setBackdrop(family->Thumbnail32BitData());
}

} // namespace brenvik
