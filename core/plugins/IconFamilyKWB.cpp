/*
 * Proxies the vendor's icon family. The thumbnail getter asks its binding for a picture and keeps
 * the result only when the handle is a live fw::Picture.
 */
#include "IconFamilyKWB.h"

#include "PluginBindings.h"
#include "PluginObject.h"

namespace brenvik {

IconFamilyKWB::IconFamilyKWB(FrameworkObject existing) : fw::Object(existing) {}

fw::Ref<fw::Picture> IconFamilyKWB::Thumbnail32BitData() const
{
    return adoptFrameworkObject<fw::Picture>(
        callBinding<FrameworkObject(FrameworkObject)>(Binding::IconFamilyThumbnail32BitData, handle()));
}

} // namespace brenvik
