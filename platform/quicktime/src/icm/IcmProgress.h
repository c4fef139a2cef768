#pragma once

#include "CodecTypes.h"

#include <QuickTime/ImageCompression.h>

namespace qtime {

// A caller's ICM progress procedure as a ProgressSink: open() and close() send
// codecProgressOpen and codecProgressClose (close only after an open), report() sends
// codecProgressUpdatePercent with the fraction as a Fixed. Without a procedure it does nothing.
class IcmProgress final : public ProgressSink {
public:
    explicit IcmProgress(const ICMProgressProcRecord& record) : m_record(record) {}
    ~IcmProgress() override { close(); }
    IcmProgress(const IcmProgress&) = delete;
    IcmProgress& operator=(const IcmProgress&) = delete;

    void open();
    void close();
    OSErr report(double fraction) override;
    // The sink to hand a codec: this, or null without a procedure.
    ProgressSink* sink() { return m_record.progressProc ? this : nullptr; }

private:
    ICMProgressProcRecord m_record;
    bool m_open = false;
};

} // namespace qtime
