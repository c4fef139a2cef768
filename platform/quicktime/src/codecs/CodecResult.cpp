/*
 * Maps QuickTime OSErr codes to English messages by a linear search of a fixed table, with one
 * generic message for any code the table lacks.
 */
#include "CodecResult.h"

#include "QuickTime/Components.h"
#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

namespace qtime {

namespace {

struct ErrorRow {
    OSErr code;
    const char* text;
};

// Each code appears once, so the first match is the only match. -128 is given as a plain number.
constexpr ErrorRow kErrors[] = {
    {noErr, "QuickTime: no error"},
    {paramErr, "QuickTime: invalid argument"},
    {memFullErr, "QuickTime: out of memory"},
    {fnfErr, "QuickTime: file not found"},
    {ioErr, "QuickTime: input or output failed"},
    {cDepthErr, "QuickTime: pixel depth not supported"},
    {codecErr, "QuickTime: the codec failed"},
    {noCodecErr, "QuickTime: no such codec"},
    {codecUnimpErr, "QuickTime: not supported by this codec"},
    {codecSizeErr, "QuickTime: image too large"},
    {codecAbortErr, "QuickTime: stopped by the progress procedure"},
    {codecBadDataErr, "QuickTime: malformed or truncated image data"},
    {codecExtensionNotFoundErr, "QuickTime: no such image description extension"},
    {badImageDescription, "QuickTime: malformed image description"},
    {cantFindHandler, "QuickTime: no importer reads this data"},
    {couldNotResolveDataRef, "QuickTime: the data reference cannot be reached"},
    {invalidDataRef, "QuickTime: malformed data reference"},
    {userDataItemNotFound, "QuickTime: no such user data item"},
    {invalidAtomErr, "QuickTime: malformed atom"},
    {invalidAtomContainerErr, "QuickTime: malformed atom container"},
    {invalidComponentID, "QuickTime: no such component"},
    {featureUnsupported, "QuickTime: not supported"},
    {-128, "QuickTime: cancelled"}, // userCanceledErr, a progress procedure's usual answer
};

} // namespace

const char* errorText(OSErr code)
{
    // A short linear scan. Order in the table does not matter, because the codes are distinct.
    for (const ErrorRow& row : kErrors) {
        if (row.code == code)
            return row.text;
    }
    // Every code not in the table, positive ones included, gets this same text, so the exact code
    // cannot be recovered from the message.
    return "QuickTime: error";
}

} // namespace qtime
