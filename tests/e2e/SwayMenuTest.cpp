// The item's own menu in a real tiling Wayland session: swaybar draws no menu and asks the item
// to show its own (ContextMenu) on every click, and sway tiles an ordinary window over the whole
// output. Every click and key goes through sway's seat, as a user's would.
#include "E2ETest.h"
#include "PaintedPicture.h"
#include "PanelStrip.h"
#include "SwaySession.h"
#include "TestApplication.h"

#include <QSet>

#include <memory>
#include <optional>

namespace
{

// The program under valgrind takes long to start and to answer.
constexpr int kItemTimeoutMs = 90000;
constexpr int kWindowTimeoutMs = 30000;
constexpr int kExitTimeoutMs = 60000;
constexpr int kClickTries = 5;
constexpr int kClickAnswerMs = 5000;
// How far inside a window a click aims, clear of its frame.
constexpr int kInset = 10;

using Window = SwaySession::Window;

class SwayMenuTest : public E2ETest
{
protected:
    void TearDown() override
    {
        E2ETest::TearDown(); // the program first
        if (m_sway) {
            saveArtifact(QStringLiteral("sway.log"), m_sway->log().toUtf8());
            m_sway.reset();
        }
    }

    void startSession()
    {
        m_sway = std::make_unique<SwaySession>();
        ASSERT_TRUE(m_sway->start()) << m_sway->startError().toStdString();
        ASSERT_TRUE(writePreferences(quietPreferences()));
        ProgramUnderTest::Options options;
        options.variables = {{QStringLiteral("WAYLAND_DISPLAY"), m_sway->waylandDisplay()},
                             {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sway->busAddress()}};
        ASSERT_TRUE(program().start(options)) << program().startError().toStdString();
    }

    void saveScreenshot(const QString& name)
    {
        const std::optional<QImage> shot = m_sway->screenshot();
        ASSERT_TRUE(shot) << "grim took no screenshot";
        EXPECT_TRUE(shot->save(artifactPath(name + QStringLiteral(".png"))));
    }

    // The middle of the item, once swaybar shows it at the right end of the bar.
    std::optional<QPoint> itemInBar()
    {
        std::optional<QPoint> item;
        QImage bar;
        TestApplication::waitUntil(
            [&] {
                const int height = m_sway->barHeight();
                const std::optional<QImage> shot = m_sway->screenshot();
                if (height <= 0 || !shot)
                    return false;
                bar = shot->copy(0, 0, shot->width(), height);
                const QRect tray(bar.width() / 2, 0, bar.width() - bar.width() / 2, height);
                const QRect area = PanelStrip(bar.copy(tray)).itemArea();
                if (!area.isEmpty())
                    item = area.center() + tray.topLeft();
                return item.has_value() || !program().isRunning();
            },
            kItemTimeoutMs);
        bar.save(artifactPath(QStringLiteral("bar.png")));
        return item;
    }

    QList<Window> programWindows()
    {
        QList<Window> windows = m_sway->windows();
        windows.removeIf([&](const Window& w) { return w.pid != program().pid(); });
        return windows;
    }

    // The window's pixels once it has painted: sway lists a window before its first picture.
    std::optional<QImage> paintedPicture(const Window& window)
    {
        std::optional<QImage> picture;
        TestApplication::waitUntil(
            [&] {
                const std::optional<QImage> shot = m_sway->screenshot();
                if (shot && !isOneColour(shot->copy(window.rect)))
                    picture = shot->copy(window.rect);
                return picture.has_value();
            },
            kWindowTimeoutMs);
        return picture;
    }

    // A click on the item and the window of the program that it brings, once it shows.
    std::optional<Window> openMenu(QPoint item)
    {
        QSet<qint64> before;
        for (const Window& window : programWindows())
            before.insert(window.id);
        EXPECT_TRUE(m_sway->click(item));
        std::optional<Window> menu;
        TestApplication::waitUntil(
            [&] {
                for (const Window& window : programWindows()) {
                    if (!before.contains(window.id))
                        menu = window;
                }
                return menu.has_value();
            },
            kWindowTimeoutMs);
        EXPECT_TRUE(menu) << "a click on the item showed no menu";
        if (menu) {
            EXPECT_TRUE(paintedPicture(*menu)) << "the menu never painted";
        }
        return menu;
    }

    bool waitUntilGone(const Window& window, int timeoutMs = kWindowTimeoutMs)
    {
        return TestApplication::waitUntil(
            [&] {
                const QList<Window> windows = programWindows();
                return std::none_of(windows.cbegin(), windows.cend(),
                                    [&](const Window& w) { return w.id == window.id; });
            },
            timeoutMs);
    }

    // Sway hands a new window clicks only once it has placed it for good, which waits up to
    // 200 ms for the program's answer to its size: a click before then reaches no one, as a
    // user's would. So a click on the window is made again while the window stays.
    bool clickUntilGone(QPoint at, const Window& window)
    {
        for (int tries = 0; tries < kClickTries; ++tries) {
            if (!m_sway->click(at))
                return false;
            if (waitUntilGone(window, kClickAnswerMs))
                return true;
        }
        return false;
    }

    std::optional<Window> waitForTitle(const QString& title)
    {
        std::optional<Window> found;
        TestApplication::waitUntil(
            [&] {
                for (const Window& window : programWindows()) {
                    if (window.title == title)
                        found = window;
                }
                return found.has_value();
            },
            kWindowTimeoutMs);
        return found;
    }

    std::unique_ptr<SwaySession> m_sway;
};

// A point of `window` that `cover` leaves free: one of its corners, just inside.
std::optional<QPoint> freePoint(const Window& window, const Window& cover)
{
    const QRect inner = window.rect.adjusted(kInset, kInset, -kInset, -kInset);
    for (const QPoint corner :
         {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        if (!cover.rect.contains(corner))
            return corner;
    }
    return std::nullopt;
}

TEST_F(SwayMenuTest, TheMenuFloatsSmallAndClosesAsAMenuDoes)
{
    ASSERT_NO_FATAL_FAILURE(startSession());
    const std::optional<QPoint> item = itemInBar();
    ASSERT_TRUE(item) << "swaybar shows no item of the program";

    {
        SCOPED_TRACE("a click opens it; a second click on the item closes it");
        const std::optional<Window> menu = openMenu(*item);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->floating) << "tiled over the output";
        EXPECT_TRUE(menu->focused);
        EXPECT_LT(menu->rect.width(), SwaySession::kOutput.width() / 2);
        EXPECT_LT(menu->rect.height(), SwaySession::kOutput.height() / 2);
        ASSERT_NO_FATAL_FAILURE(saveScreenshot(QStringLiteral("menu-open")));
        ASSERT_TRUE(m_sway->click(*item));
        EXPECT_TRUE(waitUntilGone(*menu));
    }
    {
        SCOPED_TRACE("Escape closes it");
        const std::optional<Window> menu = openMenu(*item);
        ASSERT_TRUE(menu);
        ASSERT_TRUE(m_sway->pressKeys({QStringLiteral("Escape")}));
        EXPECT_TRUE(waitUntilGone(*menu));
    }
    std::optional<Window> about;
    {
        SCOPED_TRACE("a choice by keyboard: \"About Brenvik\", third from the bottom");
        const std::optional<Window> menu = openMenu(*item);
        ASSERT_TRUE(menu);
        ASSERT_TRUE(m_sway->pressKeys({QStringLiteral("Up"), QStringLiteral("Up"),
                                       QStringLiteral("Up"), QStringLiteral("Return")}));
        EXPECT_TRUE(waitUntilGone(*menu));
        about = waitForTitle(QStringLiteral("About Brenvik"));
        ASSERT_TRUE(about) << "the choice opened no About window";
        ASSERT_NO_FATAL_FAILURE(saveScreenshot(QStringLiteral("about")));
    }
    {
        SCOPED_TRACE("a click elsewhere closes it");
        const std::optional<Window> menu = openMenu(*item);
        ASSERT_TRUE(menu);
        const std::optional<QPoint> elsewhere = freePoint(*about, *menu);
        ASSERT_TRUE(elsewhere) << "the menu covers the About window";
        ASSERT_TRUE(m_sway->click(*elsewhere));
        EXPECT_TRUE(waitUntilGone(*menu));
    }
    {
        SCOPED_TRACE("a choice by pointer: \"Quit\", the last entry");
        const std::optional<Window> menu = openMenu(*item);
        ASSERT_TRUE(menu);
        ASSERT_TRUE(clickUntilGone({menu->rect.center().x(), menu->rect.bottom() - kInset}, *menu));
        ASSERT_TRUE(program().waitForExit(kExitTimeoutMs)) << "\"Quit\" did not end the program";
        EXPECT_EQ(program().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program().exitCode(), 0);
    }
}

} // namespace
