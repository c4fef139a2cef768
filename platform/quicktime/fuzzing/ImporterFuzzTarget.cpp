// The libFuzzer target of one importer, named by IMPORTER_FILE_TYPE (kQTFileTypePNG, ...) when
// it is compiled: the decoder reads any bytes, every image, its pixels and its metadata, with
// the limits of bulk reading. Each fuzz/<importer>/ folder builds it once.
#include "ImageReading.h"

#include <QuickTime/QuickTimeComponents.h>

#ifndef IMPORTER_FILE_TYPE
#error "IMPORTER_FILE_TYPE names the importer's file type"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qtime::readEverything(*qtime::formatForFileType(IMPORTER_FILE_TYPE), {data, size}, qtime::kBulkReadingLimits, 4);
    return 0;
}
