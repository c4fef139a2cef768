#pragma once

#include <Carbon/Files.h>

#include <string>

// The frameworks folder below a system root: <root>/System/Library/Frameworks.
class FrameworksFolder
{
public:
    // fnfErr when it is missing and create is false, ioErr when it cannot be made.
    static OSErr find(const std::string& root, bool create, FSRef* out);
};
