/*
 * Forwards codec progress to a caller's ICM progress procedure, pairing one open with one close.
 */
#include "IcmProgress.h"

#include <algorithm>

namespace qtime {

void IcmProgress::open()
{
    if (!m_record.progressProc || m_open)
        return;
    m_open = true;
    m_record.progressProc(codecProgressOpen, 0, m_record.progressRefCon);
}

void IcmProgress::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_record.progressProc(codecProgressClose, 0, m_record.progressRefCon);
}

OSErr IcmProgress::report(double fraction)
{
    if (!m_record.progressProc)
        return noErr;
    // Clamped, then scaled by 65536: 0.25 becomes 16384 and 1.5 becomes 65536.
    const Fixed completeness = Fixed(std::clamp(fraction, 0.0, 1.0) * 65536.0);
    return m_record.progressProc(codecProgressUpdatePercent, completeness, m_record.progressRefCon);
}

} // namespace qtime
