#pragma once

#include "AttributedText.h"

#include <vector>

// The forms of a title that a small square icon can show, most complete first, each one still
// true: the whole title; without the leading words that hold no digit ("Uptime 3d 4h" gives
// "3d 4h"); then the first decimal number cut one digit at a time toward zero ("12.34 GB" gives
// "12.3 GB", then "12 GB"), so a form never claims more than the title. Every word keeps the
// attributes of the characters it came from. Line breaks and tabs count as blanks.
class TitleForms {
public:
    using Words = std::vector<cocoa::AttributedText>;

    static std::vector<Words> of(const cocoa::AttributedText& title);
    // The words of a title, split at blanks.
    static Words wordsOf(const cocoa::AttributedText& title);
};
