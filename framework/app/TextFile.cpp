/*
 * Reads small files with pread from offset 0, growing a string until it holds more than limit
 * bytes or the file ends; readTextFile opens and closes the file around that read.
 */
#include "TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fw
{

std::optional<std::string> readFileDescriptor(int fd, size_t limit)
{
    std::string text;
    char buffer[16384];
    off_t offset = 0;
    while (text.size() <= limit) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
    // The last read can overshoot: with limit 10, one 16384-byte read ends the loop, and this
    // keeps 11 bytes.
    if (text.size() > limit + 1)
        text.resize(limit + 1);
    return text;
}

std::optional<std::string> readTextFile(const std::string& path, size_t limit)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text = readFileDescriptor(fd, limit);
    ::close(fd);
    return text;
}

} // namespace fw
