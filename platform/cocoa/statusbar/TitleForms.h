#pragma once

#include "AttributedText.h"

#include <vector>

// The forms of a title that a small square icon can show, most complete first, each one still
// true. A form is a lead, the words read at a glance, and under it, for a title that gives an
// amount of bytes (TitleFigure), the unit.
// - Any title: the whole title, then without the leading words that hold no digit ("Uptime 3d
//   4h" gives "3d 4h").
// - An amount of bytes ("79.40 GB"): the number cut one digit at a time over the title's own
//   unit ("79.4" over "GB", "79" over "GB"); then, where the number is 1000 or more, or below 1,
//   in the unit in which it lies between 1 and 1000 ("1.5" over "TB", "50" over "MB"), which
//   must always show and may be drawn smaller; last the cut numbers alone, which are therefore
//   always in the title's own unit.
// - Any other title: the first decimal number cut one digit at a time toward zero ("12.34 d"
//   gives "12.3 d", then "12 d").
// - A duration in whole counts of y, w, d, h, min (or m) and s, largest first ("3d 4h"): without
//   its leading zero counts ("0d 5h" gives "5h"), then with its smaller counts dropped one by one
//   ("3d"), so cut toward zero.
// Every word keeps the attributes of the characters it came from; a converted number those of
// the number's first character, its unit those of the title's unit. Line breaks and tabs count
// as blanks.
class TitleForms {
public:
    using Words = std::vector<cocoa::AttributedText>;

    struct Form {
        Words lead;
        Words unit;
        // The unit is not the title's own: it must be shown, and may be smaller than the lead.
        bool unitMayShrink = false;
        bool operator==(const Form&) const = default;
    };

    static std::vector<Form> of(const cocoa::AttributedText& title);
    // The words of a title, split at blanks.
    static Words wordsOf(const cocoa::AttributedText& title);
};
