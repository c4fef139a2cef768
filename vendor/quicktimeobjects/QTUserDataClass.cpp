/*
 * Registers "QTUserDataKWB": the constructor tags the instance data with the QTUD code, and the
 * destructor disposes the user data through QuickTimeLibrary only when the ownership byte is set
 * and a pointer is present. record() is declared ahead so that dataOf can reach the class record
 * defined below it.
 */
#include "QTUserDataClass.h"

#include "ClassObjects.h"
#include "FourCharCode.h"
#include "QuickTimeLibrary.h"

namespace vendor
{

namespace
{

PluginClassDefinition& record();

QTUserDataKWBData* dataOf(FrameworkObject object)
{
    return instanceData<QTUserDataKWBData>(object, record());
}

void construct(FrameworkObject self) noexcept
{
    dataOf(self)->classTag = fourCharCode("QTUD");
}

void destruct(FrameworkObject self) noexcept
{
    QTUserDataKWBData* data = dataOf(self);
    if (data->ownsUserData && data->userData)
        guarded<bool>("QTUserDataKWB destructor", false, [&] { return QuickTimeLibrary::disposeUserData(data->userData); });
    // Both fields are cleared even when disposal failed or was unreachable, so a later destruct
    // does not dispose again.
    data->userData = nullptr;
    data->ownsUserData = 0;
}

PluginClassDefinition gClass = classRecord("QTUserDataKWB", sizeof(QTUserDataKWBData), &construct, &destruct, {});

PluginClassDefinition& record()
{
    return gClass;
}

} // namespace

PluginClassDefinition& QTUserDataClass::definition()
{
    return gClass;
}

} // namespace vendor
