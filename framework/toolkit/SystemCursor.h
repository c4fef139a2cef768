#pragma once

namespace fw {

// The system cursors a window's MouseCursor can take.
enum class SystemCursor {
    StandardPointer,
    FingerPointer,
};

} // namespace fw
