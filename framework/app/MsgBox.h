#pragma once

#include "String.h"

#include <functional>

namespace fw
{

// The framework's modal message box: shows `text` with an OK button and returns when the user
// dismisses it. Called off the main thread, it waits for the main thread to show it.
//
// A test hook, when installed, answers every message box instead (MsgBoxRecorder installs
// one). Without a hook on the offscreen platform, where nobody could answer, the text goes to
// standard error and the call returns at once.
void MsgBox(const String& text);

using MsgBoxHook = std::function<void(const String& text)>;
// Installs (or, with an empty hook, removes) the hook; returns the one it replaces.
MsgBoxHook setMsgBoxHook(MsgBoxHook hook);

} // namespace fw
