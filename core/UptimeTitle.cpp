/*
 * Turns ticks into whole hours by three divisions by 60, then splits them into days and remaining
 * hours. For example, 6,480,000 ticks is 30 hours, giving "Uptime 1d 6h".
 */
#include "UptimeTitle.h"

#include "StringFunctions.h"

namespace brenvik {

fw::String uptimeTitle(int32_t ticks)
{
    const int32_t totalHours = fw::toInt32(static_cast<double>(ticks) / 60 / 60 / 60);
    const int32_t days = totalHours / 24;
    const int32_t hours = totalHours - 24 * days;
    return fw::String("Uptime ") + fw::Str(days) + "d " + fw::Str(hours) + "h";
}

} // namespace brenvik
