/*
 * Turns a file path into the program a login item should start. A bundle folder maps to its
 * Contents/MacOS executable and an entry file named after the bundle's base name. Anything else is
 * taken as the program itself. forPath refuses the result unless the name is non-empty, the path
 * is absolute and the executable is a regular file this process may execute.
 */
#include "LoginProgram.h"

#include "RunningProgram.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vendor
{

namespace
{

bool isExecutableFile(const std::string& path)
{
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string LoginProgram::nameOf(const std::string& posixPath)
{
    std::string path = posixPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // e.g. "/opt/Foo.app/" gives "Foo.app"; a path without '/' is returned whole.
    return path.substr(path.find_last_of('/') + 1);
}

Result<LoginProgram> LoginProgram::forPath(const std::string& posixPath)
{
    LoginProgram program;
    program.m_name = nameOf(posixPath);
    const std::string baseName = RunningProgram::bundleBaseName(program.m_name);
    if (!baseName.empty() && isFolder(posixPath)) {
        // The executable inside the bundle carries the bundle's base name, e.g. "/opt/Foo.app"
        // leads to "/opt/Foo.app/Contents/MacOS/Foo".
        program.m_executable = posixPath + "/Contents/MacOS/" + baseName;
        program.m_entryFileName = baseName + ".desktop";
    } else {
        program.m_executable = posixPath;
        program.m_entryFileName = program.m_name + ".desktop";
    }
    if (program.m_name.empty() || posixPath.front() != '/' || !isExecutableFile(program.m_executable))
        return VendorError::make(VendorErrorCode::InvalidArgument,
                                 "\"" + posixPath + "\" is no application bundle or program");
    return program;
}

} // namespace vendor
