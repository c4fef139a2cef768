/*
 * Maps each error code to the fixed phrase that VendorError::make puts after "vendor: " and before
 * the detail.
 */
#include "VendorError.h"

namespace vendor
{

const char* describe(VendorErrorCode code)
{
    switch (code) {
    case VendorErrorCode::None: return "no error";
    case VendorErrorCode::InvalidArgument: return "invalid argument";
    case VendorErrorCode::NotFound: return "not found";
    case VendorErrorCode::Unreadable: return "cannot be read";
    case VendorErrorCode::Malformed: return "malformed";
    case VendorErrorCode::TooLarge: return "over a limit";
    case VendorErrorCode::WriteFailed: return "cannot be written";
    case VendorErrorCode::NoService: return "framework service missing";
    }
    // Reached only by a value outside the enumerators, such as an integer cast to the enum.
    return "unknown error";
}

} // namespace vendor
