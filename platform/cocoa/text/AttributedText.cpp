/*
 * Holds a string plus runs that cover it in order. append either extends the last run when the
 * attributes are equal or opens a new run, so neighbouring runs keep distinct attributes.
 */
#include "AttributedText.h"

namespace cocoa {

AttributedText AttributedText::plain(std::u16string_view text, const TextAttributes& attributes)
{
    AttributedText result;
    result.append(text, attributes);
    return result;
}

void AttributedText::append(std::u16string_view text, const TextAttributes& attributes)
{
    // Skipping empty text means no zero-length run is ever stored.
    if (text.empty())
        return;
    if (!m_runs.empty() && m_runs.back().attributes == attributes) {
        m_runs.back().length += text.size();
    } else {
        m_runs.push_back({m_text.size(), text.size(), attributes});
    }
    m_text.append(text);
}

TextAttributes AttributedText::attributesAt(size_t position) const
{
    for (const AttributedRun& run : m_runs) {
        if (position >= run.start && position < run.start + run.length)
            return run.attributes;
    }
    // Reached past the end or on empty text.
    return {};
}

} // namespace cocoa
