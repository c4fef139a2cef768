#include "Files/SystemRoot.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace
{

std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string findRoot()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&findRoot), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return std::string();
    return parentOf(parentOf(resolved));
}

} // namespace

const std::string& SystemRoot::path()
{
    static const std::string root = findRoot();
    return root;
}
