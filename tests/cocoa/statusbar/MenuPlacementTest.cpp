#include "MenuPlacement.h"

#include <QRegion>

#include <gtest/gtest.h>

namespace {

constexpr QRect kScreen(0, 0, 1920, 1080);
constexpr QSize kMenu(200, 150);
constexpr int kPanel = 44;

enum class Panel { None, Top, Bottom, Left, Right };

QRect panelRect(Panel panel)
{
    switch (panel) {
    case Panel::None:
        return {};
    case Panel::Top:
        return {0, 0, kScreen.width(), kPanel};
    case Panel::Bottom:
        return {0, kScreen.height() - kPanel, kScreen.width(), kPanel};
    case Panel::Left:
        return {0, 0, kPanel, kScreen.height()};
    case Panel::Right:
        return {kScreen.width() - kPanel, 0, kPanel, kScreen.height()};
    }
    return {};
}

QRect availableWith(Panel panel)
{
    return (QRegion(kScreen) - QRegion(panelRect(panel))).boundingRect();
}

struct Case {
    const char* where;
    Panel panel;
    QPoint pointer;
    QPoint expected;
};

} // namespace

// Panels host the items, so the host's point usually lies in one; the menu stands beside it.
TEST(MenuPlacement, StaysInsideTheAvailableAreaAndOffEveryPanel)
{
    const Case cases[] = {
        {"no panel, middle", Panel::None, {960, 540}, {960, 540}},
        {"no panel, bottom right corner", Panel::None, {1919, 1079}, {1719, 929}},
        {"no panel, top left corner", Panel::None, {0, 0}, {0, 0}},
        {"bottom panel, left end", Panel::Bottom, {10, 1050}, {10, 886}},
        {"bottom panel, right end", Panel::Bottom, {1910, 1079}, {1710, 886}},
        {"bottom panel, its top edge", Panel::Bottom, {900, 1036}, {900, 886}},
        {"top panel, right end", Panel::Top, {1900, 20}, {1700, 44}},
        {"top panel, left end", Panel::Top, {0, 0}, {0, 44}},
        {"top panel, its bottom edge", Panel::Top, {900, 43}, {900, 44}},
        {"left panel, top", Panel::Left, {20, 0}, {44, 0}},
        {"left panel, bottom", Panel::Left, {20, 1070}, {44, 920}},
        {"right panel, top", Panel::Right, {1900, 10}, {1676, 10}},
        {"right panel, bottom", Panel::Right, {1919, 1079}, {1676, 929}},
        {"right panel, middle", Panel::Right, {1870, 540}, {1670, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const QRect available = availableWith(c.panel);
        const QPoint topLeft = MenuPlacement::topLeft(c.pointer, kMenu, available);
        EXPECT_EQ(topLeft, c.expected);
        const QRect menu(topLeft, kMenu);
        EXPECT_TRUE(available.contains(menu)) << "outside the available area";
        EXPECT_FALSE(menu.intersects(panelRect(c.panel))) << "over the panel";
    }
}

TEST(MenuPlacement, OnAScreenBesideTheFirstAndWhenTheMenuIsTooLarge)
{
    // A second screen right of the first, with a 30 px panel along its bottom.
    const QRect second(1920, 0, 1280, 994);
    EXPECT_EQ(MenuPlacement::topLeft({3190, 1010}, kMenu, second), QPoint(2990, 844));
    EXPECT_EQ(MenuPlacement::topLeft({1925, 5}, kMenu, second), QPoint(1925, 5));

    // Taller than the area: it starts at the area's top, where its first entries show.
    const QRect available = availableWith(Panel::Bottom);
    EXPECT_EQ(MenuPlacement::topLeft({100, 1050}, QSize(200, 1200), available), QPoint(100, 0));
    EXPECT_EQ(MenuPlacement::topLeft({100, 1050}, QSize(2000, 100), available), QPoint(0, 936));
}

// Hosts give the pointer in the display's pixels; Qt places windows in its own, which a scaled
// screen makes larger (Plasma at 200 %: the display's 2560 x 1600 pixels are Qt's 1280 x 800).
TEST(MenuPlacement, TakesTheHostsPointIntoQtsPixels)
{
    using Screens = QList<MenuPlacement::Screen>;
    const Screens single{{QRect(0, 0, 1920, 1080), 1}};
    const Screens doubled{{QRect(0, 0, 1280, 800), 2}};
    const Screens oneAndAHalf{{QRect(0, 0, 1280, 800), 1.5}};
    // Qt keeps a screen's top left corner where the display has it: the second screen starts
    // at the display's pixel 1920, and from there counts its own pixels, twice as large.
    const Screens sideBySide{{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 800), 2}};
    struct Row {
        const char* where;
        Screens screens;
        QPoint point;
        QPoint expected;
    };
    const Row rows[] = {
        {"unscaled", single, {1000, 700}, {1000, 700}},
        {"doubled, the tray of a bottom panel", doubled, {2217, 1578}, {1108, 789}},
        {"doubled, the display's last pixel", doubled, {2559, 1599}, {1279, 799}},
        {"doubled, the first", doubled, {0, 0}, {0, 0}},
        {"one and a half", oneAndAHalf, {300, 150}, {200, 100}},
        {"one and a half, the last pixel", oneAndAHalf, {1919, 1199}, {1279, 799}},
        {"beside, on the unscaled screen", sideBySide, {1919, 1079}, {1919, 1079}},
        {"beside, on the doubled screen", sideBySide, {1920 + 856, 1578}, {1920 + 428, 789}},
        {"beside, the doubled screen's first pixel", sideBySide, {1920, 0}, {1920, 0}},
        {"on no screen", doubled, {3000, 1700}, {3000, 1700}},
        {"no screens at all", {}, {640, 400}, {640, 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(MenuPlacement::fromDisplayPixels(row.point, row.screens), row.expected);
    }
}
