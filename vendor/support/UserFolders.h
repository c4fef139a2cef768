#pragma once

#include "VendorError.h"

#include <string>
#include <sys/types.h>

namespace vendor
{

// The current user's folders as the XDG base directory rules name them.
class UserFolders
{
public:
    // The home folder: $HOME when absolute, else the password database's entry, else "/".
    static std::string home();
    // $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config.
    static std::string configHome();
    // Makes the folder and its missing parents with that mode (existing ones stay as they are).
    static VendorError makeFolders(const std::string& path, mode_t mode);
};

} // namespace vendor
