#include "TitleForms.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using cocoa::AttributedText;
using cocoa::RgbColor;
using cocoa::TextAttributes;

namespace {

QString joined(const TitleForms::Words& words)
{
    QStringList texts;
    for (const AttributedText& word : words)
        texts << QString::fromStdU16String(word.text());
    return texts.join(QLatin1Char('|'));
}

// "lead / unit", the unit marked "(small)" where it may be drawn smaller than the lead.
QStringList texts(const std::vector<TitleForms::Form>& forms)
{
    QStringList result;
    for (const TitleForms::Form& form : forms) {
        QString text = joined(form.lead);
        if (!form.unit.empty())
            text += " / " + joined(form.unit) + (form.unitMayShrink ? " (small)" : "");
        result << text;
    }
    return result;
}

} // namespace

// Every form is true: digits are cut toward zero, a cut that drops more than zeros keeps two
// significant digits, a number moves to another unit only by whole powers of 1000 and then
// always shows that unit, and a number shown alone is in the title's own unit.
TEST(TitleForms, EachShorterFormIsStillTrue)
{
    struct Case {
        std::u16string title;
        QStringList forms;
    };
    const Case cases[] = {
        {u"79.40 GB", {"79.40 / GB", "79.4 / GB", "79 / GB", "79.40", "79.4", "79"}},
        {u"5.67 GB", {"5.67 / GB", "5.6 / GB", "5.67", "5.6"}},
        {u"0.42 GB", {"0.42 / GB", "420 / MB (small)", "0.42"}},
        {u".50 GB", {"0.50 / GB", "0.5 / GB", "500 / MB (small)", "0.50", "0.5"}},
        {u".05 GB", {"0.05 / GB", "50 / MB (small)", "0.05"}},
        {u".00 GB", {"0.00 / GB", "0.0 / GB", "0 / GB", "0.00", "0.0", "0"}},
        {u"999.90 GB", {"999.90 / GB", "999.9 / GB", "999 / GB", "999.90", "999.9", "999"}},
        {u"1500.00 GB",
         {"1500.00 / GB", "1500.0 / GB", "1500 / GB", "1.50 / TB (small)", "1.5 / TB (small)",
          "1500.00", "1500.0", "1500"}},
        {u"12345.67 GB",
         {"12345.67 / GB", "12345.6 / GB", "12345 / GB", "12.34 / TB (small)",
          "12.3 / TB (small)", "12 / TB (small)", "12345.67", "12345.6", "12345"}},
        {u"2500000 GB", {"2500000 / GB", "2.50 / PB (small)", "2.5 / PB (small)", "2500000"}},
        {u"1999 KB", {"1999 / KB", "1.99 / MB (small)", "1.9 / MB (small)", "1999"}},
        {u".0004 GB", {"0.0004 / GB", "400 / kB (small)", "0.0004"}},
        {u"12,5 GB", {"12,5 / GB", "12 / GB", "12,5", "12"}},
        {u"12.34GB", {"12.34 / GB", "12.3 / GB", "12 / GB", "12.34", "12.3", "12"}},
        {u"Total 1.5\nGB", {"Total|1.5|GB", "1.5 / GB", "1.5"}},
        // Not an amount of bytes: the first decimal number is cut, every word kept.
        {u"987.00 apples", {"987.00|apples", "987.0|apples", "987|apples"}},
        // A duration: its smaller counts dropped, its leading zero counts too ("0d 5h" is 5h).
        {u"Uptime 3d 4h", {"Uptime|3d|4h", "3d|4h", "3d"}},
        {u"Uptime 0d 5h", {"Uptime|0d|5h", "0d|5h", "5h"}},
        {u"Uptime 0d 0h", {"Uptime|0d|0h", "0d|0h", "0h"}},
        {u"Uptime 10d 0h", {"Uptime|10d|0h", "10d|0h", "10d"}},
        {u"1h 20min 5s", {"1h|20min|5s", "1h|20min", "1h"}},
        // Only a duration written largest unit first loses its last counts.
        {u"4h 3d", {"4h|3d"}},
        {u"3d 3d", {"3d|3d"}},
        {u"3 apples 4 pears", {"3|apples|4|pears"}},
        {u"3x 4y", {"3x|4y"}},
        {u"Uptime 3d 4h left", {"Uptime|3d|4h|left", "3d|4h|left"}},
        {u"Uptime 3d 4.5h", {"Uptime|3d|4.5h", "3d|4.5h", "3d|4h"}},
        {u"Uptime 3d", {"Uptime|3d", "3d"}},
        {u"12.34 GB free", {"12.34|GB|free", "12.3|GB|free", "12|GB|free"}},
        {u"-1.5 GB", {"-1.5|GB"}},
        {u"12. GB", {"12.|GB"}},
        {u"Hello World", {"Hello|World"}},
        {u"  ", {}},
        {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(TitleForms::of(AttributedText::plain(c.title))), c.forms)
            << QString::fromStdU16String(c.title).toStdString();
}

TEST(TitleForms, WordsKeepTheAttributesOfTheirCharacters)
{
    TextAttributes red;
    red.color = RgbColor{200, 10, 20};
    red.pointSize = 18;
    TextAttributes plain;
    AttributedText title;
    title.append(u"Free ", plain);
    title.append(u"3.25", red);
    title.append(u" GB", plain);
    const std::vector<TitleForms::Form> forms = TitleForms::of(title);
    ASSERT_EQ(texts(forms), QStringList({"Free|3.25|GB", "3.25 / GB", "3.2 / GB", "3.25", "3.2"}));
    const TitleForms::Form& cut = forms[2];
    ASSERT_EQ(cut.lead.size(), 1u);
    ASSERT_EQ(cut.unit.size(), 1u);
    EXPECT_EQ(cut.lead[0], AttributedText::plain(u"3.2", red));
    EXPECT_EQ(cut.unit[0], AttributedText::plain(u"GB", plain));

    // A number in another unit, or written anew, in the attributes of its first character.
    AttributedText large;
    large.append(u"1", red);
    large.append(u"500.00", plain);
    large.append(u"GB", plain);
    const std::vector<TitleForms::Form> moved = TitleForms::of(large);
    ASSERT_GE(moved.size(), 4u);
    EXPECT_EQ(moved[3].lead[0], AttributedText::plain(u"1.50", red));
    EXPECT_EQ(moved[3].unit[0], AttributedText::plain(u"TB", plain));
}
