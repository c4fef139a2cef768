/*
 * Fills a DataSource from a handle, a file or a data reference, and reads or writes whole files
 * for the importers and exporters. Each public setter builds a fresh DataSource and moves it over
 * *this only on success, so a failed call leaves the previous source untouched. Handle bytes pass
 * through takeHandle, which borrows read-only handles and copies all others. Files and file URLs
 * pass through readWholeFile under kMaxBytes, while writeWholeFile replaces a file by renaming a
 * finished temporary file over it.
 */
#include "DataSource.h"

#include "ByteReader.h"
#include "HandleBytes.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qtime {

namespace {

// Returns whatever follows the last slash, or the whole string when there is no slash.
std::string lastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns -1 for anything but a hex digit, and the escape decoder checks for that.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a file URL ("file:///path" or "file://localhost/path"), percent escapes decoded;
// false for any other URL.
bool filePathOfUrl(const std::string& url, std::string& path)
{
    const std::string scheme = "file://";
    if (url.size() < scheme.size() || strncasecmp(url.c_str(), scheme.c_str(), scheme.size()) != 0)
        return false;
    std::string rest = url.substr(scheme.size());
    if (rest.rfind("localhost/", 0) == 0)
        rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/')
        return false;
    path.clear();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A percent sign followed by two hex digits becomes one byte, so "%41" gives 'A'. A
        // percent sign without two hex digits after it is kept as it is.
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            const char decoded = char(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            // An escaped zero byte rejects the URL, because the path is later used as a C string
            // and would be cut short there.
            if (decoded == 0)
                return false;
            path.push_back(decoded);
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            break;
        } else {
            path.push_back(rest[i]);
        }
    }
    return true;
}

OSErr errnoToOSErr(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return fnfErr;
    case EISDIR:
        return paramErr;
    case ENOMEM:
        return memFullErr;
    default:
        return ioErr;
    }
}

} // namespace

void DataSource::clear()
{
    *this = DataSource();
}

OSErr DataSource::takeHandle(Handle h)
{
    std::span<const uint8_t> bytes;
    if (!handleBytes(h, bytes))
        return nilHandleErr;
    // The size limit is checked before borrowing, so a borrowed handle also holds at most
    // kMaxBytes. If the handle cannot be borrowed, its bytes are copied.
    if (bytes.size() > kMaxBytes)
        return codecSizeErr;
    if (m_borrowed.borrow(h))
        return noErr;
    // resize leaves the bytes uninitialised; assign would copy them one element at a time.
    m_bytes.resize(bytes.size());
    if (!bytes.empty())
        std::memcpy(m_bytes.data(), bytes.data(), bytes.size());
    return noErr;
}

OSErr DataSource::setHandle(Handle h)
{
    DataSource next;
    if (const OSErr error = next.takeHandle(h); error != noErr)
        return error;
    next.m_kind = Kind::Handle;
    next.m_handle = h;
    *this = std::move(next);
    return noErr;
}

OSErr DataSource::setFile(const FSSpec& file)
{
    DataSource next;
    // The path must be non-empty and must end within the field. strnlen returning the full field
    // size means the field has no terminating zero.
    const std::size_t length = strnlen(file.path, sizeof file.path);
    if (length == 0 || length == sizeof file.path)
        return paramErr;
    if (const OSErr error = readWholeFile(file.path, kMaxBytes, next.m_bytes); error != noErr)
        return error;
    next.m_kind = Kind::File;
    next.m_file = file;
    next.m_hasFile = true;
    next.m_fileName = lastComponent(file.path);
    *this = std::move(next);
    return noErr;
}

OSErr DataSource::readHandleReference(std::span<const uint8_t> reference)
{
    // The reference begins with the raw bytes of a Handle pointer, copied out with memcpy because
    // the data need not be aligned.
    ByteReader in(reference);
    std::span<const uint8_t> pointer;
    if (!in.readSpan(sizeof(Handle), pointer))
        return invalidDataRef;
    Handle h = nullptr;
    std::memcpy(&h, pointer.data(), sizeof h);
    // Any bytes after the pointer begin with a length byte and then the file name.
    if (in.remaining() > 0) {
        uint8_t nameLength = 0;
        std::span<const uint8_t> name;
        if (!in.readU8(nameLength) || !in.readSpan(nameLength, name))
            return invalidDataRef;
        m_fileName.assign(name.begin(), name.end());
    }
    // Each remaining atom has a big-endian size that counts its own 8-byte header. A size below 8
    // or beyond the data makes the reference invalid.
    while (in.remaining() > 0) {
        uint32_t size = 0, type = 0;
        std::span<const uint8_t> body;
        if (!in.readU32BE(size) || !in.readU32BE(type) || size < 8 || !in.readSpan(size - 8, body))
            return invalidDataRef;
        // The MIME atom's body is itself a length byte and then the text, which is used only when
        // it fits: body {3,'a','b','c'} passes, because 3 < 4.
        if (type == kDataRefExtensionMIMEType && !body.empty() && body[0] < body.size())
            m_mimeType.assign(body.begin() + 1, body.begin() + 1 + body[0]);
    }
    // Any failure to take the handle, the size limit included, is reported as an unresolvable
    // reference.
    if (const OSErr error = takeHandle(h); error != noErr)
        return couldNotResolveDataRef;
    m_handle = h;
    return noErr;
}

OSErr DataSource::readUrlReference(std::span<const uint8_t> reference)
{
    // The URL must end with a zero byte inside the reference.
    const auto end = std::find(reference.begin(), reference.end(), uint8_t(0));
    if (end == reference.end())
        return invalidDataRef;
    const std::string url(reference.begin(), end);
    std::string path;
    if (!filePathOfUrl(url, path) || path.size() >= kFSRefPathCapacity)
        return couldNotResolveDataRef;
    if (const OSErr error = readWholeFile(path.c_str(), kMaxBytes, m_bytes); error != noErr)
        return error == codecSizeErr ? error : OSErr(couldNotResolveDataRef);
    m_fileName = lastComponent(path);
    // m_file starts zero-filled in a fresh DataSource and at most size - 1 bytes are copied, so
    // the path stays zero-terminated.
    std::strncpy(m_file.path, path.c_str(), sizeof m_file.path - 1);
    m_hasFile = true;
    return noErr;
}

OSErr DataSource::setReference(Handle dataRef, OSType type)
{
    std::span<const uint8_t> reference;
    if (!handleBytes(dataRef, reference))
        return nilHandleErr;
    DataSource next;
    OSErr error = noErr;
    if (type == HandleDataHandlerSubType) {
        error = next.readHandleReference(reference);
    } else if (type == URLDataHandlerSubType) {
        error = next.readUrlReference(reference);
    } else if (type == rAliasType) {
        FSSpec spec{};
        // An alias reference must be exactly one FSSpec. setFile then reads the file through the
        // same path as a direct file source.
        if (reference.size() != sizeof spec)
            return invalidDataRef;
        std::memcpy(&spec, reference.data(), sizeof spec);
        error = next.setFile(spec);
    } else {
        return noDataHandler;
    }
    if (error != noErr)
        return error;
    // The kind is set after the helper runs, so Reference replaces the File kind that setFile gave
    // an alias.
    next.m_kind = Kind::Reference;
    next.m_reference.assign(reference.begin(), reference.end());
    next.m_referenceType = type;
    *this = std::move(next);
    return noErr;
}

// The file is sized with fstat and then read until the buffer is full. EINTR is retried, and a
// file that shrinks while being read gives eofErr. The descriptor is closed on every path, and on
// failure out is emptied so no partial data remains.
OSErr readWholeFile(const char* path, uint64_t limit, ByteBlock& out)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errnoToOSErr(errno);
    struct stat info{};
    OSErr result = noErr;
    if (fstat(fd, &info) != 0)
        result = ioErr;
    else if (S_ISDIR(info.st_mode))
        result = paramErr;
    else if (uint64_t(info.st_size) > limit)
        result = codecSizeErr;
    if (result == noErr) {
        out.resize(std::size_t(info.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = read(fd, out.data() + done, out.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                result = got == 0 ? OSErr(eofErr) : OSErr(ioErr);
                break;
            }
            done += std::size_t(got);
        }
    }
    close(fd);
    if (result != noErr)
        out.clear();
    return result;
}

// mkstemp replaces the X's and creates the temporary file beside the target, so the rename stays
// on one file system and swaps the whole file in. The mode copies the old file's permission bits,
// or 0644 for a new file. fsync runs before the rename so the name never points at unwritten data.
// On failure the temporary file is unlinked and the target is left as it was.
OSErr writeWholeFile(const char* path, std::span<const uint8_t> bytes)
{
    const std::string target(path);
    const std::string temporary = target + ".tmp-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back(0);
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return errno == ENOENT ? OSErr(fnfErr) : OSErr(ioErr);
    struct stat existing{};
    fchmod(fd, stat(path, &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    OSErr result = noErr;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            result = errno == ENOSPC ? OSErr(-34) : OSErr(ioErr); // dskFulErr
            break;
        }
        done += std::size_t(wrote);
    }
    if (result == noErr && fsync(fd) != 0)
        result = ioErr;
    if (close(fd) != 0 && result == noErr)
        result = ioErr;
    if (result == noErr && rename(name.data(), path) != 0)
        result = errnoToOSErr(errno);
    if (result != noErr)
        unlink(name.data());
    return result;
}

} // namespace qtime
