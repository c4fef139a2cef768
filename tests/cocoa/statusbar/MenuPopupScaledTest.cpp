// The item's own menu on a screen that Qt scales (Plasma at 200 % sets the scale for every
// program of the session): the host gives the pointer in the display's pixels. A process of
// its own, since the scale is fixed when the application starts.
#include "MenuLayout.h"
#include "MenuPopup.h"
#include "TestApplication.h"
#include "TestMenu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

class MenuPopupScaledTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_SCALE_FACTOR", "2");
        TestApplication::ensure();
    }

    void SetUp() override
    {
        MenuNode root;
        root.children = {TestMenu::entry(QStringLiteral("About Brenvik")),
                         TestMenu::entry(QStringLiteral("Quit"))};
        m_layout.update(std::move(root));
    }

    // `point` in Qt's pixels as the display counts it.
    static QPoint inDisplayPixels(const QScreen* screen, QPoint point)
    {
        const QPoint origin = screen->geometry().topLeft();
        return origin + (point - origin) * screen->devicePixelRatio();
    }

    MenuLayout m_layout;
};

} // namespace

TEST_F(MenuPopupScaledTest, OpensAtThePointerTheHostGivesInsideTheAvailableArea)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    const QRect available = screen->availableGeometry();
    MenuPopup popup([](int) {}, MenuPopup::Style::Popup);

    for (const QPoint offset : {QPoint(30, 20), QPoint(90, 60)}) {
        const QPoint pointer = available.topLeft() + offset;
        popup.show(m_layout.layout(0, -1, {}), inDisplayPixels(screen, pointer));
        ASSERT_TRUE(popup.isShown());
        EXPECT_EQ(popup.menu()->pos(), pointer);
    }

    // The display's last pixel: left of and above it, on the screen.
    const QPoint corner = available.bottomRight();
    popup.show(m_layout.layout(0, -1, {}), inDisplayPixels(screen, corner));
    const QRect shown = popup.menu()->geometry();
    EXPECT_TRUE(available.contains(shown));
    EXPECT_LT(shown.right(), corner.x());
    EXPECT_LT(shown.bottom(), corner.y());
}
