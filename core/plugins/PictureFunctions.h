#pragma once

#include "Picture.h"
#include "Ref.h"
#include "String.h"

#include <cstdint>

namespace brenvik {

// Vellumport's picture encoder: the picture compressed with the named codec, as raw bytes;
// the empty string when it gives none.
fw::String PictureToStringKWB(const fw::Ref<fw::Picture>& p, const fw::String& codec, int32_t quality, int32_t depth);

} // namespace brenvik
