#include "JpegSupport.h"

#include "QuickTime/ImageCompression.h"

#include <algorithm>

#include <jerror.h>

namespace qtime {

namespace {

constexpr int kMaxWarnings = 100;
constexpr int kMaxScans = 1000;

JpegErrorManager& managerOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegErrorManager*>(info->err);
}

void onErrorExit(j_common_ptr info)
{
    failJpeg(info, managerOf(info).error != 0 ? managerOf(info).error : OSErr(codecBadDataErr));
}

// Level -1 is a warning about the data. Data that ends early, or an entropy segment cut short
// by a marker, is truncated data: libjpeg would show grey in its place.
void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || ++managerOf(info).warnings > kMaxWarnings)
        failJpeg(info, codecBadDataErr);
}

void onProgress(j_common_ptr info)
{
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        failJpeg(info, codecBadDataErr);
}

} // namespace

void installJpegErrors(jpeg_common_struct* info, JpegErrorManager& manager)
{
    info->err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onErrorExit;
    manager.base.emit_message = onMessage;
}

void watchJpegScans(jpeg_common_struct* info, JpegErrorManager& manager)
{
    manager.progress.progress_monitor = onProgress;
    info->progress = &manager.progress;
}

void failJpeg(jpeg_common_struct* info, OSErr error)
{
    JpegErrorManager& manager = managerOf(info);
    manager.error = error;
    std::longjmp(manager.jump, 1);
}

int jpegQuality(uint32_t codecQuality)
{
    return std::clamp(int((codecQuality * 100 + 511) / 1023), 1, 100);
}

} // namespace qtime
