#include "TitleForms.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using cocoa::AttributedText;
using cocoa::RgbColor;
using cocoa::TextAttributes;

namespace {

QStringList texts(const std::vector<TitleForms::Words>& forms)
{
    QStringList result;
    for (const TitleForms::Words& words : forms) {
        QStringList form;
        for (const AttributedText& word : words)
            form << QString::fromStdU16String(word.text());
        result << form.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

TEST(TitleForms, EachShorterFormIsStillTrue)
{
    struct Case {
        std::u16string title;
        QStringList forms;
    };
    const Case cases[] = {
        {u"12.34 GB", {"12.34|GB", "12.3|GB", "12|GB"}},
        {u"0.42 GB", {"0.42|GB", "0.4|GB", "0|GB"}},
        {u"987.00 MB", {"987.00|MB", "987.0|MB", "987|MB"}},
        {u"12,5 GB", {"12,5|GB", "12|GB"}},
        {u"12.34GB", {"12.34GB", "12.3GB", "12GB"}},
        {u"Uptime 3d 4h", {"Uptime|3d|4h", "3d|4h"}},
        {u"Total 1.5\nGB", {"Total|1.5|GB", "1.5|GB", "1|GB"}},
        {u"-1.5 GB", {"-1.5|GB"}},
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
    const std::vector<TitleForms::Words> forms = TitleForms::of(title);
    ASSERT_EQ(forms.size(), 4u);
    const TitleForms::Words& last = forms.back();
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0], AttributedText::plain(u"3", red));
    EXPECT_EQ(last[1], AttributedText::plain(u"GB", plain));
}
