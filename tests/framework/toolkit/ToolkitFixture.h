#pragma once

#include "GuiSession.h"
#include "Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

// Every toolkit test runs offscreen (GuiSession chooses it when there is no display), with no
// audio server, and leaves no window open behind it.
class ToolkitFixture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("PULSE_SERVER", "unix:/nonexistent/brenvik-test-no-audio", 1);
        fw::GuiSession::ensure();
    }

    void TearDown() override
    {
        fw::Window::closeAll();
        flushDeletes();
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The window's native window, shown and exposed, for mouse and key events that Qt routes
    // as it routes the user's.
    static QWindow* exposed(fw::Window& window)
    {
        window.Show();
        QWindow* native = window.contentWidget()->windowHandle();
        EXPECT_TRUE(native && QTest::qWaitForWindowExposed(native));
        return native;
    }
};
