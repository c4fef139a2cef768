#pragma once

#include "FolderItem.h"
#include "Object.h"
#include "Ref.h"

namespace brenvik {

class IconFamilyKWB;

// Proxy of the vendor's icon of a file: a bundle's own icon, else the icon theme's. Main thread.
class IconKWB : public fw::Object {
public:
    // IconKWB(f): a new icon object for the file; raises the framework's NilObjectException
    // when the class was not registered.
    static fw::Ref<IconKWB> create(const fw::Ref<fw::FolderItem>& f);
    explicit IconKWB(const fw::ClassInfo& cls);
    explicit IconKWB(FrameworkObject existing);

    bool Valid() const;
    // Null when the icon has none.
    fw::Ref<IconFamilyKWB> IconFamily() const;

protected:
    ~IconKWB() override = default;
};

} // namespace brenvik
