#pragma once

#include "Ref.h"

#include <cstdint>
#include <string>

namespace fw {

class Picture;
class Sound;

// The application's resource file: Brenvik.resources in the bundle's Contents/Resources,
// found from the running program (Contents/MacOS); tests may name another file. It is read and
// checked once, on first use; a picture or sound is decoded anew at each call (the program
// keeps what it needs).
//
// GetPicture and GetSound return nil when the file has no resource of that number, or when its
// bytes do not decode; they throw NilObjectException when there is no readable resource file.
// Main thread only.
Ref<Picture> GetPicture(int32_t number);
Ref<Sound> GetSound(int32_t number);

// The file in use. Setting a path (empty: the bundle's file again) drops what was read.
std::string resourceFilePath();
void setResourceFilePath(const std::string& path);

} // namespace fw
