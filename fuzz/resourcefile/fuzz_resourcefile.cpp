// The resource file reader and the WAVE reader over hostile bytes: every input gives a result
// or an error code; whatever parses hands out only spans inside the input.
#include "ResourceFile.h"
#include "WaveData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fw::ResourceFile file;
    if (file.parse(std::vector<uint8_t>(data, data + size)) == fw::ResourceError::None) {
        for (const fw::ResourceFile::Entry& e : file.entries()) {
            auto bytes = file.find(e.kind, e.number);
            if (!bytes || bytes->size() != e.length)
                std::abort();
            if (e.kind == fw::kResourceSound) {
                fw::WaveData sound;
                (void)sound.parse(*bytes);
            }
        }
    }
    fw::WaveData direct;
    if (direct.parse({data, size}) == fw::WaveError::None && direct.samples().size() > size)
        std::abort();
    return 0;
}
