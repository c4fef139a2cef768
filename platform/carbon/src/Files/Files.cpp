// File references: FSRef and FSSpec over POSIX paths.
#include <Carbon/Files.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Joins a relative path onto the working directory, adding a slash only when the directory lacks
// one; "." and ".." are kept as written. Callers pass a non-empty path, since path[0] is read
// first.
std::optional<std::string> absolutePath(const char* path)
{
    if (path[0] == '/')
        return std::string(path);
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return std::nullopt;
    std::string result(cwd);
    if (!result.ends_with('/'))
        result.push_back('/');
    return result + path;
}

bool isFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The last component, without trailing slashes, as a Pascal string of at most 63 bytes.
void setPascalName(const std::string& path, Str63 name)
{
    size_t end = path.size();
    // Trailing slashes are dropped but one character always remains: "/a/b/" gives end 4, start 3
    // and the name "b", while "/" gives end 1, start 1 and an empty name. Longer names are cut to
    // 63 bytes.
    while (end > 1 && path[end - 1] == '/')
        --end;
    // For an absolute path a slash is always found; if none were, npos + 1 wraps to 0 and the name
    // starts at the first character.
    const size_t start = path.rfind('/', end - 1) + 1;
    const size_t length = std::min<size_t>(end - start, 63);
    name[0] = UInt8(length);
    std::memcpy(name + 1, path.data() + start, length);
}

OSStatus errorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return fnfErr;
    case ENAMETOOLONG:
        return bdNamErr;
    default:
        return ioErr;
    }
}

} // namespace

extern "C" {

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory)
{
    if (!path || !ref)
        return paramErr;
    const char* text = reinterpret_cast<const char*>(path);
    if (text[0] == '\0')
        return fnfErr;
    char resolved[PATH_MAX];
    // realpath resolves links and "..", and it fails for a path that does not exist, so a missing
    // file is fnfErr here.
    if (!realpath(text, resolved))
        return errorFromErrno(errno);
    const size_t length = std::strlen(resolved);
    // The resolved path and its terminating null must both fit in the field.
    if (length >= sizeof ref->path)
        return bdNamErr;
    std::memcpy(ref->path, resolved, length + 1);
    if (isDirectory)
        *isDirectory = isFolder(resolved);
    return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize)
{
    if (!ref || !path)
        return paramErr;
    const size_t length = strnlen(ref->path, sizeof ref->path);
    // A ref whose field holds no null is refused, and so is an output buffer too small for the
    // path plus its null: a 10-byte path needs maxPathSize of at least 11.
    if (length == sizeof ref->path || length >= maxPathSize)
        return paramErr;
    std::memcpy(path, ref->path, length + 1);
    return noErr;
}

OSStatus FSPathMakeFSSpec(const UInt8* path, FSSpec* spec, Boolean* isDirectory)
{
    if (!path || !spec || path[0] == 0)
        return paramErr;
    try {
        // Unlike FSPathMakeRef, this path need not exist and is not resolved; only the working
        // directory is consulted.
        const auto absolute = absolutePath(reinterpret_cast<const char*>(path));
        if (!absolute)
            return ioErr;
        if (absolute->size() >= sizeof spec->path)
            return bdNamErr;
        // Zeroing first leaves every field other than path and name at zero.
        std::memset(spec, 0, sizeof *spec);
        std::memcpy(spec->path, absolute->c_str(), absolute->size() + 1);
        setPascalName(*absolute, spec->name);
        if (isDirectory)
            *isDirectory = isFolder(spec->path);
        return noErr;
    } catch (...) {
        return memFullErr;
    }
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef)
{
    // The path must be null-terminated within its field before it is passed on as a C string;
    // FSPathMakeRef then requires the file to exist.
    if (!source || !newRef || strnlen(source->path, sizeof source->path) == sizeof source->path)
        return paramErr;
    return OSErr(FSPathMakeRef(reinterpret_cast<const UInt8*>(source->path), newRef, nullptr));
}

} // extern "C"
