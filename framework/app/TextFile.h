#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace fw
{

// Bounded reads of small system files (/proc/self/mountinfo, /etc/fstab). They read at most
// `limit` + 1 bytes, so a caller that finds more than `limit` knows the file was too long.
// A file that cannot be opened or read gives nothing.
std::optional<std::string> readTextFile(const std::string& path, size_t limit);
// Reads from the start of an open file, whatever its current offset.
std::optional<std::string> readFileDescriptor(int fd, size_t limit);

} // namespace fw
