/*
 * Decides on each tick how the status title looks, from the startup volume's free gigabytes and
 * the saved look settings. It also builds the RTF document that the status item takes as its
 * attributed title.
 */
#include "StatusTitle.h"

#include "StringFunctions.h"

namespace brenvik {

StatusTitle::Choice StatusTitle::choose(double freeGigabytes, double limit, const fw::String& useDef,
                                        int32_t fontSize, fw::Color savedColour)
{
    const bool below = freeGigabytes < limit;
    // With "Y", the title is plain at or above the limit, and below it the title is rich at 14
    // points in the warning colour. With "N", the title is always rich at the saved size. For
    // example, 4.9 against a limit of 5 warns and swaps the saved colour for the warning colour.
    if (useDef == "Y") {
        if (below)
            return {Look::Rich, true, kDefaultLookSize, kWarningColour};
        return {Look::Plain, false, 0, {}};
    }
    if (useDef == "N")
        return {Look::Rich, below, fontSize, below ? kWarningColour : savedColour};
    return {};
}

fw::String StatusTitle::rtf(const fw::String& font, int32_t size, int32_t red, int32_t green, int32_t blue,
                            const fw::String& text)
{
    // Chr(13) ends each header line of the document.
    const fw::String cr = fw::Chr(13);
    // Twice the size as a Double: a saturated Fontsized must not overflow.
    const fw::String halfPoints = fw::Str(static_cast<double>(size) * 2.0);
    return fw::String("{\\rtf1\\mac\\ansicpg10000\\cocoartf102") + cr +
           "{\\fonttbl\\f0\\fnil\\fcharset77 " + font + ";}" + cr +
           "{\\colortbl;\\red" + fw::Str(red) + "\\green" + fw::Str(green) + "\\blue" + fw::Str(blue) + ";}" + cr +
           "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww9020\\viewh7500\\viewkind0" + cr +
           "\\pard\\tx566\\tx1133\\tx1700\\tx2267\\tx2834\\tx3401\\tx3968\\tx4535\\tx5102\\tx5669\\tx6236\\tx6803"
           "\\ql\\qnatural" + cr +
           cr +
           "\\f0\\fs" + halfPoints + "\\cf1 " + text + "}";
}

} // namespace brenvik
