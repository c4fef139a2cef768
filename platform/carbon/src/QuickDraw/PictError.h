#pragma once

#include "MacTypes.h"

namespace qd
{

// Why a picture could not be read. Each maps onto one QuickDraw error code.
enum class PictError {
    None,
    Truncated,          // the data ends inside a record or before the end opcode
    BadFrame,           // the picture frame is empty or inverted
    UnsupportedVersion, // a version 1 picture, or an unknown version
    BadHeader,          // the version or header opcode is missing or malformed
    BadOpcode,          // an opcode out of place, or one whose length cannot be known
    LengthPastEnd,      // a length field reaches past the end of the data
    BadRegion,          // a region whose size, bounds or scan lines do not hold together
    BadPixMap,          // pixel map bounds, row bytes or packing that do not fit
    BadColorTable,      // a colour table with an impossible size
    BadPackedRow,       // a PackBits row that overflows its row or ends early
    UnsupportedDepth,   // a pixel size or component count we cannot draw
    TooManyOpcodes,     // the opcode limit was reached
    TooLarge,           // a size or pixel budget limit was reached
};

const char* pictErrorText(PictError error);
OSErr pictErrorCode(PictError error);

} // namespace qd
