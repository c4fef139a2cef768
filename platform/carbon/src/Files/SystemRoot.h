#pragma once

#include <string>

// The system's root folder: the folder above the one that holds this library
// (<root>/lib/libplatform-carbon.so), found from the library's own file.
class SystemRoot
{
public:
    // Absolute, without symbolic links; empty when the library's file cannot be found.
    static const std::string& path();
};
