/*
 * Turns rows done into fraction reports for a ProgressSink and maps a positive answer from the
 * sink to codecAbortErr.
 */
#include "ProgressMeter.h"

#include "QuickTime/ImageCompression.h"

namespace qtime {

OSErr ProgressMeter::advance(uint64_t done)
{
    if (!m_sink)
        return noErr;
    // A report goes out only when the whole percent changes. For example, 1000 rows report at rows
    // 1, 10, 20 and so on.
    const int step = int(done * 100 / m_total);
    if (step == m_lastStep)
        return noErr;
    m_lastStep = step;
    const OSErr answer = m_sink->report(double(done) / double(m_total));
    if (answer > 0)
        return codecAbortErr;
    return answer;
}

} // namespace qtime
