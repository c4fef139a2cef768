/*
 * Records message-box texts through the MsgBox hook, guarded by a mutex since MsgBox may call the
 * hook from any thread. The replaced hook is put back on destruction.
 */
#include "MsgBoxRecorder.h"

#include <algorithm>

namespace fw
{

MsgBoxRecorder::MsgBoxRecorder()
{
    m_previous = setMsgBoxHook([this](const String& text) {
        std::lock_guard lock(m_mutex);
        m_texts.push_back(text);
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    setMsgBoxHook(std::move(m_previous));
}

std::vector<String> MsgBoxRecorder::texts() const
{
    std::lock_guard lock(m_mutex);
    return m_texts;
}

int MsgBoxRecorder::count(const String& text) const
{
    std::lock_guard lock(m_mutex);
    // Matches by identical, so only exact texts count.
    return static_cast<int>(std::count_if(m_texts.begin(), m_texts.end(),
                                          [&](const String& t) { return t.identical(text); }));
}

void MsgBoxRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_texts.clear();
}

} // namespace fw
