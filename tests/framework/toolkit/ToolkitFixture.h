#pragma once

#include "GuiSession.h"
#include "PaintedPicture.h"
#include "StaticText.h"
#include "Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>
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

    // The window's content as the user sees it; a picture of one colour fails the test.
    static QImage grabPainted(fw::Window& window)
    {
        exposed(window);
        const QImage shot = window.contentWidget()->grab().toImage();
        EXPECT_TRUE(isPainted(shot)) << window.Title().toUtf8();
        return shot;
    }

    // Where a label shown in the window draws its glyphs, and a pixel around them, nothing else
    // is drawn: behind them (the box grabbed without the label) lies one colour.
    static void expectLabelsClear(fw::Window& window)
    {
        QWidget* content = window.contentWidget();
        for (const fw::Ref<fw::Control>& control : window.controls()) {
            auto* label = dynamic_cast<fw::StaticText*>(control.get());
            if (!label || !label->isShown())
                continue;
            QWidget* widget = label->widget();
            const QRect box = widget->geometry() & content->rect();
            const QImage with = content->grab(box).toImage();
            widget->hide();
            const QImage without = content->grab(box).toImage();
            widget->show();
            QRect glyphs;
            for (int y = 0; y < with.height(); ++y) {
                for (int x = 0; x < with.width(); ++x) {
                    if (with.pixel(x, y) != without.pixel(x, y))
                        glyphs |= QRect(x, y, 1, 1);
                }
            }
            if (glyphs.isEmpty())
                continue;
            glyphs = glyphs.adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), with.size());
            EXPECT_TRUE(isOneColour(without.copy(glyphs)))
                << label->Name().toUtf8() << " \"" << label->Text().toUtf8() << "\": something is drawn over its "
                << "glyphs at " << glyphs.x() + box.x() << "," << glyphs.y() + box.y() << " " << glyphs.width()
                << " x " << glyphs.height();
        }
    }
};
