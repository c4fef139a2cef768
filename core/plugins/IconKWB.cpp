/*
 * Proxies the vendor's icon of a file. create first makes the framework object by class name, then
 * runs the plug-in constructor on it with the file's handle. The other members read a property of
 * that handle or call a binding on it.
 */
#include "IconKWB.h"

#include "IconFamilyKWB.h"
#include "PluginBindings.h"
#include "PluginCall.h"
#include "PluginObject.h"

namespace brenvik {

fw::Ref<IconKWB> IconKWB::create(const fw::Ref<fw::FolderItem>& f)
{
    fw::Ref<IconKWB> icon = newPluginObject<IconKWB>("IconKWB");
    // The constructor binding receives the new object's own handle, so it can only run after
    // newPluginObject has made that object; a null file goes through as a null handle.
    callBinding<void(FrameworkObject, FrameworkObject)>(Binding::IconConstructor, icon->handle(),
                                                        f ? f->handle() : nullptr);
    return icon;
}

IconKWB::IconKWB(const fw::ClassInfo& cls) : fw::Object(cls) {}

IconKWB::IconKWB(FrameworkObject existing) : fw::Object(existing) {}

bool IconKWB::Valid() const
{
    return booleanProperty(handle(), "Valid"); // a field property, read by name
}

fw::Ref<IconFamilyKWB> IconKWB::IconFamily() const
{
    return fw::adoptHandle<IconFamilyKWB>(callBinding<FrameworkObject(FrameworkObject)>(Binding::IconIconFamily, handle()));
}

} // namespace brenvik
