// Any bytes handed to NSAttributedString's RTF reader: it must give text without a NUL or an
// error, within its limits, and never crash or read out of bounds.
#include "RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocoa::RtfLimits limits;
    limits.maxTextUnits = 64 * 1024;
    const cocoa::RtfResult result = cocoa::RtfReader(limits).read(std::span(data, size));
    if (!result.ok() && !result.text.isEmpty())
        std::abort();
    if (result.text.text().find(u'\0') != std::u16string::npos)
        std::abort();
    size_t covered = 0;
    for (const cocoa::AttributedRun& run : result.text.runs()) {
        if (run.start != covered || run.length == 0)
            std::abort();
        covered += run.length;
    }
    if (covered != result.text.text().size())
        std::abort();
    return 0;
}
