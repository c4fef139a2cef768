#pragma once

#include "String.h"

namespace fw {
class EditField;
}

namespace brenvik {

// The small markup of the about window's credits. A tag runs from a "<" to the next ">"; its
// name is its inner text up to the first blank, in any letter case: "b" and "/b" turn bold on
// and off, "i" and "/i" italic, `font size="10"` sets the size (the number between the first
// two double quotes) and remembers the one before, "/font" goes back to the remembered size;
// any other tag is only removed. Each tag restyles everything from its place to the end of the
// text, so that properly nested tags give the usual result.
//
// A "<" with no later ">" ends the markup there: it and the rest stay as they are. A font size
// of 0 or less (or no number) changes nothing. A ">" that follows no "<" is an ordinary
// character.
class CreditsMarkup {
public:
    // Puts the text into the field (styled, several lines), turns its tags into styles, scrolls
    // to the first line and leaves nothing selected.
    static void render(fw::EditField& field, const fw::String& markup);
};

} // namespace brenvik
