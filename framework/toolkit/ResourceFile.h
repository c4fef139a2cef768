#pragma once

#include "ResourceFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fw {

// Reads a resource file (format: ResourceFormat.h). The whole file is checked when it is
// parsed: a file that parses hands out only spans inside itself. Thread: any, one at a time.
class ResourceFile {
public:
    struct Entry {
        uint32_t kind = 0;
        int32_t number = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    // Takes the bytes; on an error the object stays empty.
    [[nodiscard]] ResourceError parse(std::vector<uint8_t> bytes);
    // Reads at most kResourceMaxFileSize bytes from the file, then parses them.
    [[nodiscard]] ResourceError load(const std::string& path);

    const std::vector<Entry>& entries() const { return m_entries; }
    // The bytes of resource (kind, number), or nothing when the file has no such resource.
    std::optional<std::span<const uint8_t>> find(uint32_t kind, int32_t number) const;

private:
    ResourceError readTable(std::span<const uint8_t> bytes, std::vector<Entry>& entries) const;

    std::vector<uint8_t> m_bytes;
    std::vector<Entry> m_entries;
};

} // namespace fw
