#pragma once

#include "Application.h"
#include "FolderItem.h"
#include "Ref.h"
#include "String.h"

namespace brenvik {

// The vendor's application and system facts (through the binding table).
// The running executable file; null when the service gives none.
fw::Ref<fw::FolderItem> ApplicationFileKWB(const fw::Application& app);
// The application's name, without ".app".
fw::String ApplicationNameKWB(const fw::Application& app);
fw::String ComputernameKWB();
fw::String SystemFontKWB();
// Returns after that many seconds; the event loop goes on meanwhile.
void DelayKWB(double seconds);

} // namespace brenvik
