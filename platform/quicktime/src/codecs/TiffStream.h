#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <tiffio.h>

namespace qtime {

// libtiff over memory: reads from bytes that outlive it, or writes into a growing vector
// (which libtiff may also read back and seek in). libtiff's messages are kept quiet: its
// errors only fail the call that met them.
class TiffStream {
public:
    static constexpr tmsize_t kMaxSingleAllocation = tmsize_t(1) << 28;

    // A TIFF handle reading the bytes, or null when libtiff refuses them.
    static TIFF* openForReading(TiffStream& stream, std::span<const uint8_t> data);
    // A TIFF handle writing into `out` (appended at its end), or null.
    static TIFF* openForWriting(TiffStream& stream, std::vector<uint8_t>& out);

private:
    static tmsize_t read(thandle_t handle, void* buffer, tmsize_t size);
    static tmsize_t write(thandle_t handle, void* buffer, tmsize_t size);
    static toff_t seek(thandle_t handle, toff_t offset, int whence);
    static int close(thandle_t handle);
    static toff_t size(thandle_t handle);
    static int map(thandle_t handle, void** base, toff_t* size);
    static void unmap(thandle_t handle, void* base, toff_t size);
    static TIFF* open(TiffStream& stream, const char* mode);

    std::span<const uint8_t> m_data;
    std::vector<uint8_t>* m_out = nullptr;
    std::size_t m_start = 0; // where the TIFF begins in m_out
    uint64_t m_position = 0;
};

} // namespace qtime
