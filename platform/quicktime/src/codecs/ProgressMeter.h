#pragma once

#include "CodecTypes.h"

#include <cstdint>

namespace qtime {

// Reports rows done as a fraction, at most about a hundred times per image.
class ProgressMeter {
public:
    ProgressMeter(ProgressSink* sink, uint64_t total) : m_sink(sink), m_total(total ? total : 1) {}
    // noErr, or the sink's answer that stops the work (positive answers become codecAbortErr).
    OSErr advance(uint64_t done);

private:
    ProgressSink* m_sink;
    uint64_t m_total;
    int m_lastStep = -1;
};

} // namespace qtime
