/*
 * Maps each ResourceError to a fixed message for reporting. Every message starts with "resource
 * file:", so it reads on its own in a log.
 */
#include "ResourceFormat.h"

namespace fw {

const char* resourceErrorText(ResourceError error)
{
    switch (error) {
    case ResourceError::None: return "resource file: no error";
    case ResourceError::FileMissing: return "resource file: the file does not exist";
    case ResourceError::ReadFailed: return "resource file: the file could not be read";
    case ResourceError::FileTooLarge: return "resource file: the file is larger than allowed";
    case ResourceError::Truncated: return "resource file: the header or table is cut short";
    case ResourceError::BadMagic: return "resource file: not a resource file (wrong magic)";
    case ResourceError::BadVersion: return "resource file: unsupported version or flags";
    case ResourceError::TooManyEntries: return "resource file: more entries than allowed";
    case ResourceError::EntryInsideTable: return "resource file: an entry points into the header or table";
    case ResourceError::EntryPastEnd: return "resource file: an entry reaches past the end of the file";
    case ResourceError::DuplicateEntry: return "resource file: two entries of the same kind and number";
    case ResourceError::UnknownKind: return "resource file: an entry of an unknown kind";
    case ResourceError::WriteFailed: return "resource file: the file could not be written";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. Leaving
    // out a default lets compilers warn when an enumerator has no case.
    return "resource file: unknown error";
}

} // namespace fw
