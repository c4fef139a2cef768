/*
 * Maps each PictError onto a QuickDraw OSErr and a message through one table, so the two lookups
 * always come from the same row. Most malformed-data errors share pictureDataErr; depth problems
 * get cDepthErr and limit errors get noMemForPictPlaybackErr.
 */
#include "PictError.h"

#include "Carbon/QuickDraw.h"

namespace qd
{

namespace
{

struct ErrorRow {
    PictError error;
    OSErr code;
    const char* text;
};

// Every PictError enumerator has exactly one row here, so a new enumerator needs a row or it falls
// back to the None row.
constexpr ErrorRow kRows[] = {
    {PictError::None, noErr, "QuickDraw: no error"},
    {PictError::Truncated, pictureDataErr, "QuickDraw: picture data ends early"},
    {PictError::BadFrame, pictureDataErr, "QuickDraw: picture frame is empty"},
    {PictError::UnsupportedVersion, pictureDataErr, "QuickDraw: picture is not version 2"},
    {PictError::BadHeader, pictureDataErr, "QuickDraw: picture header is malformed"},
    {PictError::BadOpcode, pictureDataErr, "QuickDraw: picture opcode out of place"},
    {PictError::LengthPastEnd, pictureDataErr, "QuickDraw: picture length past the end"},
    {PictError::BadRegion, pictureDataErr, "QuickDraw: region is malformed"},
    {PictError::BadPixMap, pictureDataErr, "QuickDraw: pixel map is malformed"},
    {PictError::BadColorTable, pictureDataErr, "QuickDraw: colour table is malformed"},
    {PictError::BadPackedRow, pictureDataErr, "QuickDraw: packed pixel row is malformed"},
    {PictError::UnsupportedDepth, cDepthErr, "QuickDraw: pixel depth not supported"},
    {PictError::TooManyOpcodes, noMemForPictPlaybackErr, "QuickDraw: too many opcodes"},
    {PictError::TooLarge, noMemForPictPlaybackErr, "QuickDraw: picture exceeds a size limit"},
};

const ErrorRow& rowOf(PictError error)
{
    // A linear scan; the first row whose error matches wins.
    for (const ErrorRow& row : kRows) {
        if (row.error == error)
            return row;
    }
    // Only a value outside the enumerators reaches this line; it gets the None row, so noErr and
    // the no-error text.
    return kRows[0];
}

} // namespace

const char* pictErrorText(PictError error)
{
    return rowOf(error).text;
}

OSErr pictErrorCode(PictError error)
{
    return rowOf(error).code;
}

} // namespace qd
