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
