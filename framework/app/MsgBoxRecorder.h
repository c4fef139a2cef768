#pragma once

#include "MsgBox.h"
#include "String.h"

#include <mutex>
#include <vector>

namespace fw
{

// For tests: while it lives, every message box is answered at once and its text recorded, so
// a test can assert what was shown and how often. The hook it replaced comes back when it
// goes.
class MsgBoxRecorder
{
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    std::vector<String> texts() const;
    int count(const String& text) const; // exact matches
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<String> m_texts;
    MsgBoxHook m_previous;
};

} // namespace fw
