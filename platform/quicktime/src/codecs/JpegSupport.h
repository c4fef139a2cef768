#pragma once

#include <MacTypes.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace qtime {

// libjpeg's error manager with a way out: errors longjmp back to the setjmp of the caller, which
// must have no destructor to run between setjmp and the failing call. Truncated or damaged
// entropy data and too many warnings count as errors; progressive data with an absurd number
// of scans too.
struct JpegErrorManager {
    jpeg_error_mgr base;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    OSErr error = 0;
    int warnings = 0;
};

// Before jpeg_create_*: routes errors and warnings through the manager.
void installJpegErrors(jpeg_common_struct* info, JpegErrorManager& manager);
// After jpeg_create_decompress: stops data with more than 1000 scans.
void watchJpegScans(jpeg_common_struct* info, JpegErrorManager& manager);
// Leaves through the manager's jump with that error.
[[noreturn]] void failJpeg(jpeg_common_struct* info, OSErr error);

// The quality of a CodecQ: 1 to 100, codecMaxQuality and above 100.
int jpegQuality(uint32_t codecQuality);

} // namespace qtime
