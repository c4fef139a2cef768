#pragma once

#include "ResourceFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fw {

// Builds a resource file (format: ResourceFormat.h). Used by the build's packing tool and tests.
class ResourceFileWriter {
public:
    [[nodiscard]] ResourceError add(uint32_t kind, int32_t number, std::span<const uint8_t> bytes);
    std::vector<uint8_t> encode() const;
    // Written safely: a temporary file beside the target, flushed to disk, then renamed.
    [[nodiscard]] ResourceError save(const std::string& path) const;

private:
    struct Item {
        uint32_t kind;
        int32_t number;
        std::vector<uint8_t> bytes;
    };
    std::vector<Item> m_items;
    size_t m_dataSize = 0;
};

} // namespace fw
