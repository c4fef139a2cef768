#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The figure of a title that gives an amount of bytes ("79.40 GB", ".05 GB", "1500.00GB"): a
// decimal number and a unit of the decimal byte series (B, kB, MB, GB, TB, PB, EB; "KB" counts
// as kB). The number is kept as its digits, so that moving its point and cutting it are exact.
// Every form it gives is true: digits are only cut off (toward zero, never rounded up), a cut
// that drops more than zeros keeps two significant digits (or all the number shows), and a unit
// changes by whole powers of 1000.
class TitleFigure {
public:
    // A number in a unit, as a form shows it.
    struct Reading {
        std::u16string number;
        std::u16string unit;
        bool operator==(const Reading&) const = default;
    };

    // The figure of a word that is a number and a unit ("12.34GB", `next` empty), or of a
    // number and the word after it ("12.34", "GB"). A sign, a number without a digit, an unknown
    // unit or a unit in both gives none.
    static std::optional<TitleFigure> read(std::u16string_view word, std::u16string_view next);

    // The number in the title's own unit, cut one digit at a time: "79.40", "79.4", "79".
    std::vector<Reading> cuts() const;
    // The number in the nearest unit in which it lies between 1 and 1000, when that is another
    // unit: "1.50", "1.5" TB for 1500.00 GB; "50" MB for .05 GB. At most two decimals.
    std::vector<Reading> converted() const;

    // How many characters of the title's word are the number.
    size_t numberLength() const { return m_length; }

private:
    struct Decimal {
        std::u16string whole;
        std::u16string fraction;
        char16_t separator = u'.';
    };

    static std::vector<Reading> cutsOf(const Decimal& decimal, std::u16string_view unit);

    Decimal m_decimal;
    size_t m_unit = 0; // index into the byte units
    size_t m_length = 0;
};
