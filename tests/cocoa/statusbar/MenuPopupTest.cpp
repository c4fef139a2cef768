// The item's own menu as a user meets it: where it stands, what closes it, what a choice does.
#include "MenuLayout.h"
#include "MenuPopup.h"
#include "TestApplication.h"
#include "TestMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TestMenu::entry;
using TestMenu::separator;

// The program's menu in short, as dbusmenu publishes it.
class PublishedMenu {
public:
    // Builds one root with five children in a fixed order: a label holding an underscore, a
    // separator, a disabled entry, an invisible entry and an enabled entry; the tests below count
    // on these indexes.
    PublishedMenu()
    {
        MenuNode hidden = entry(QStringLiteral("Hidden"));
        // Only its visible flag differs from a plain entry, so a menu that drops it shows four
        // actions instead of five.
        hidden.visible = false;
        MenuNode root;
        root.children = {entry(QStringLiteral("Disk_1 8.00 GB")), separator(),
                         entry(QStringLiteral("Total Free Space"), false), hidden,
                         entry(QStringLiteral("About Brenvik"))};
        // The root is moved in, so it is not used after this line; the layout gives the ids that
        // idOf reads back.
        m_layout.update(std::move(root));
    }
    // Id 0 with depth -1 asks for the root and all of its descendants, and the empty list asks for
    // every property, as dbusmenu's GetLayout does.
    DBusMenuLayoutItem root() const { return m_layout.layout(0, -1, {}); }
    // Turns a child index into the id the layout gave it, so a test can name an entry by its
    // position; each call builds the layout again through root(), and indexes 0 to 4 are valid.
    int idOf(int child) const { return root().children[child].id; }

private:
    MenuLayout m_layout;
};

// Returns the first action whose text equals the given text exactly, or null when no action does.
QAction* actionNamed(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void sendMouse(QMenu* menu, QEvent::Type type, QPoint at)
{
    // The press holds the left button in the buttons state; the release reports no button held, as
    // a real release does, and the global position comes from the menu's own mapping so both
    // positions agree.
    QMouseEvent event(type, at, menu->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    // Sent straight to the menu and handled before this returns, without the window system or the
    // event queue.
    QCoreApplication::sendEvent(menu, &event);
}

// A click on the entry, as the pointer gives it.
void click(QMenu* menu, const QString& text)
{
    QAction* action = actionNamed(menu, text);
    // ASSERT_NE returns only from this helper; the calling test goes on, and the failure names the
    // missing text.
    ASSERT_NE(action, nullptr) << text.toStdString();
    // The centre of the entry's rectangle, in the menu's own coordinates, as sendMouse expects.
    const QPoint at = menu->actionGeometry(action).center();
    sendMouse(menu, QEvent::MouseButtonPress, at);
    sendMouse(menu, QEvent::MouseButtonRelease, at);
}

void pressEscape(QMenu* menu)
{
    // Only a press is sent; the menu has to close on the press alone.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &event);
}

class MenuPopupTest : public ::testing::Test {
protected:
    // One application for the whole suite, created before any test makes a widget.
    static void SetUpTestSuite() { TestApplication::ensure(); }

    PublishedMenu m_published;
    std::vector<int> m_chosen;
    // Records each id the popup reports, in order, so a test can check that a choice arrives once
    // and that closing without a choice reports nothing.
    std::function<void(int)> m_choose = [this](int id) { m_chosen.push_back(id); };
};

} // namespace

TEST_F(MenuPopupTest, ShowsThePublishedEntries)
{
    // Both styles have to show the same entries in the same order.
    for (const MenuPopup::Style style : {MenuPopup::Style::Popup, MenuPopup::Style::Window}) {
        SCOPED_TRACE(style == MenuPopup::Style::Popup ? "popup" : "window");
        MenuPopup popup(m_choose, style);
        popup.show(m_published.root(), QPoint(100, 100));
        ASSERT_TRUE(popup.isShown());
        const QList<QAction*> actions = popup.menu()->actions();
        ASSERT_EQ(actions.size(), 4) << "the hidden entry is left out";
        EXPECT_EQ(actions[0]->text(), "Disk_1 8.00 GB") << "'_' shows as it is";
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_FALSE(actions[2]->isEnabled());
        EXPECT_TRUE(actions[3]->isEnabled());
    }
}

// X11 lets a program place its popup: at the pointer, inside the screen's available area.
TEST_F(MenuPopupTest, APopupOpensAtThePointerInsideTheAvailableArea)
{
    // Positions are taken from the primary screen's available area, so the test holds whatever
    // panels the session reserves.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    MenuPopup popup(m_choose, MenuPopup::Style::Popup);

    const QPoint inside = available.topLeft() + QPoint(30, 20);
    popup.show(m_published.root(), inside);
    ASSERT_TRUE(popup.isShown());
    EXPECT_EQ(popup.menu()->windowType(), Qt::Popup);
    // Well inside the area the menu's top left corner lands exactly on the pointer.
    EXPECT_EQ(popup.menu()->pos(), inside);

    // At the bottom right corner it opens left of and above the pointer.
    const QPoint corner = available.bottomRight();
    // The same popup is shown a second time, now at the area's last pixel, where a menu at the
    // pointer would run off the screen.
    popup.show(m_published.root(), corner);
    const QRect shown = popup.menu()->geometry();
    EXPECT_TRUE(available.contains(shown));
    EXPECT_LT(shown.right(), corner.x());
    EXPECT_LT(shown.bottom(), corner.y());
}

// Elsewhere the compositor places windows; a window of fixed size floats even where windows tile.
TEST_F(MenuPopupTest, AWindowHasAFixedSmallSizeAndNoFrame)
{
    MenuPopup popup(m_choose, MenuPopup::Style::Window);
    popup.show(m_published.root(), QPoint(5, 5));
    ASSERT_TRUE(popup.isShown());
    const QMenu* menu = popup.menu();
    EXPECT_EQ(menu->windowType(), Qt::Window) << "a popup without a parent gets tiled";
    EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
    // Equal minimum and maximum sizes are what fix the size; the shown size has to equal both.
    EXPECT_EQ(menu->minimumSize(), menu->maximumSize());
    EXPECT_EQ(menu->size(), menu->minimumSize());
    EXPECT_LT(menu->width(), 400);
    EXPECT_LT(menu->height(), 400);
}

TEST_F(MenuPopupTest, AChoiceEscapeALostFocusOrCloseEndIt)
{
    struct Case {
        const char* how;
        std::function<void(MenuPopup&)> close;
        std::vector<int> chosen; // child indexes of the published root
    };
    QWidget elsewhere;
    // Each case ends the popup one way; only the click reports a choice, the id of child 4, the
    // last entry.
    const Case cases[] = {
        {"choice", [](MenuPopup& p) { click(p.menu(), QStringLiteral("About Brenvik")); }, {4}},
        {"Escape", [](MenuPopup& p) { pressEscape(p.menu()); }, {}},
        {"focus elsewhere",
         [&](MenuPopup&) {
             // Showing and activating another window takes the focus from the menu, which has to
             // close it.
             elsewhere.show();
             elsewhere.activateWindow();
         },
         {}},
        {"close", [](MenuPopup& p) { p.close(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        m_chosen.clear();
        // Hides the other window left from an earlier case so the new menu can become the active
        // window.
        elsewhere.hide();
        MenuPopup popup(m_choose, MenuPopup::Style::Window);
        popup.show(m_published.root(), QPoint());
        // Closing is tried only once the menu has the focus; otherwise the lost-focus case would
        // pass without the menu ever having had it.
        ASSERT_TRUE(TestApplication::waitUntil([&] { return popup.menu()->isActiveWindow(); }));
        c.close(popup);
        // Closing can happen later on the event loop, so the test waits for it.
        EXPECT_TRUE(TestApplication::waitUntil([&] { return !popup.isShown(); }));
        std::vector<int> expected;
        // Child indexes become ids only now, through the published layout, to compare with what
        // the callback recorded.
        for (int child : c.chosen)
            expected.push_back(m_published.idOf(child));
        EXPECT_EQ(m_chosen, expected);
    }
}
