/*
 * Reads a whole regular file into a string without ever holding more than one byte past a limit.
 * FileDescriptor closes the descriptor on every return path. read checks the type and size with
 * fstat, then reads into a buffer sized from that size, growing it only while the file keeps
 * growing, so a file that grows after fstat is still caught.
 */
#include "BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendor
{

namespace
{

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

VendorError failure(VendorErrorCode code, const std::string& path, int error)
{
    return VendorError::make(code, path + ": " + std::strerror(error));
}

} // namespace

Result<std::string> BoundedFile::read(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK keeps open from waiting on a FIFO, and O_NOCTTY keeps a terminal from becoming
    // the controlling one.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        // ENOTDIR means some component of the path is a file, so the file is just as absent.
        const bool missing = error == ENOENT || error == ENOTDIR;
        return failure(missing ? VendorErrorCode::NotFound : VendorErrorCode::Unreadable, path, error);
    }
    struct stat info {
    };
    if (::fstat(file.get(), &info) != 0)
        return failure(VendorErrorCode::Unreadable, path, errno);
    if (!S_ISREG(info.st_mode))
        return VendorError::make(VendorErrorCode::Unreadable, path + ": not a regular file");
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        return VendorError::make(VendorErrorCode::TooLarge, path + ": larger than " + std::to_string(maxBytes) + " bytes");
    // Room for what the file holds now and one byte more, which shows whether it grew; a file
    // that grows gets more room, never beyond one byte past the limit.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            // Example with st_size 10 and maxBytes 100: the buffer grows from 11 to 22, 44, 88 and
            // then 101; filling all 101 bytes ends the loop and gives TooLarge below.
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(VendorErrorCode::Unreadable, path, errno);
        // End of file; the unused tail of the buffer is cut off below.
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes)
        return VendorError::make(VendorErrorCode::TooLarge, path + ": grew past " + std::to_string(maxBytes) + " bytes");
    bytes.resize(filled);
    return bytes;
}

} // namespace vendor
