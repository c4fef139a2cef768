#pragma once

#include "VendorError.h"

#include <cstddef>
#include <string>

namespace vendor
{

// Reads a whole regular file, never more than a limit. Opening never blocks (a FIFO in the
// file's place is refused, not waited for). Errors: NotFound, Unreadable (permissions, a
// folder or device, a read error), TooLarge.
class BoundedFile
{
public:
    static Result<std::string> read(const std::string& path, std::size_t maxBytes);
};

} // namespace vendor
