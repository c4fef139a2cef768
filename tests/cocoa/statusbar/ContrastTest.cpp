/*
 * Checks Contrast in three ways. ratio is compared with known relative-luminance values to within
 * 0.01, in either order of the two colours. plateFor must give every colour on a 16-step grid a
 * plate that reaches kReadable against it. readableOn must keep a colour that already reads on a
 * plate and replace one that does not with one that does.
 */
#include "Contrast.h"

#include <gtest/gtest.h>

TEST(Contrast, RatiosFollowRelativeLuminance)
{
    struct Case {
        QColor first;
        QColor second;
        double ratio;
    };
    // Black on white is the 21:1 maximum and equal colours give the 1:1 minimum. Swapping the
    // colours leaves the ratio unchanged.
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(200, 10, 20), QColor(200, 10, 20), 1.0},
        {QColor(200, 10, 20), Qt::white, 5.98},
        {QColor(200, 10, 20), Qt::black, 3.51},
        {QColor(255, 255, 0), Qt::black, 19.56},
        {QColor(119, 119, 119), Qt::white, 4.48},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Contrast::ratio(c.first, c.second), c.ratio, 0.01)
            << c.first.name().toStdString() << " / " << c.second.name().toStdString();
}

TEST(Contrast, EveryColourHasAPlateItReadsOn)
{
    // Steps of 17 hit both 0 and 255, giving 16 values per channel and 4096 colours in all.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 17) {
                const QColor text(r, g, b);
                EXPECT_GE(Contrast::ratio(text, Contrast::plateFor(text)), Contrast::kReadable)
                    << text.name().toStdString();
            }
        }
    }
}

TEST(Contrast, AColourThatDoesNotReadOnAPlateGivesWayToOneThatDoes)
{
    const QColor light(245, 245, 245);
    EXPECT_EQ(Contrast::readableOn(QColor(200, 10, 20), light), QColor(200, 10, 20));
    for (const QColor& plate : {light, QColor(28, 28, 28), QColor(Qt::black), QColor(Qt::white)}) {
        for (const QColor& color : {QColor(Qt::white), QColor(Qt::black), QColor(128, 128, 128),
                                    QColor(255, 255, 0), QColor(200, 10, 20)})
            EXPECT_GE(Contrast::ratio(Contrast::readableOn(color, plate), plate), Contrast::kReadable)
                << color.name().toStdString() << " on " << plate.name().toStdString();
    }
}
