#pragma once

#include "Object.h"
#include "Picture.h"
#include "Ref.h"

namespace brenvik {

// Proxy of the vendor's icon family: the pictures of one icon. Main thread.
class IconFamilyKWB : public fw::Object {
public:
    explicit IconFamilyKWB(FrameworkObject existing);

    // The 128 x 128, 32-bit picture; null when there is none.
    fw::Ref<fw::Picture> Thumbnail32BitData() const;

protected:
    ~IconFamilyKWB() override = default;
};

} // namespace brenvik
