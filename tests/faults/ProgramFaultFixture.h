#pragma once

#include "App.h"
#include "InProcessTest.h"
#include "MsgBoxRecorder.h"
#include "StatusPanel.h"
#include "TestApplication.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <typeinfo>

// The program in the test process on the real plug-ins, with a panel, offscreen and without an
// audio server (InProcessTest). It also records message boxes; a test fails when an exception
// left an event handler.
class ProgramFault : public InProcessTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_panel.start());
        InProcessTest::SetUp();
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_unhandled.empty()) << m_unhandled.front();
        InProcessProgram::instance().finish();
        InProcessTest::TearDown();
    }

    class brenvik::App& open(const InProcessProgram::PreferenceEntries& changes = {})
    {
        InProcessProgram& program = InProcessProgram::instance();
        program.writeQuietPreferences(changes);
        m_app = program.open();
        return *m_app;
    }

    // Ticks as the timer gives them, with `pauseMs` of the event loop after each.
    static void tick(int count, int pauseMs = 20)
    {
        for (int i = 0; i < count; ++i) {
            InProcessProgram::tick();
            TestApplication::settle(pauseMs);
        }
    }

    template <class T> static int openCount()
    {
        int n = 0;
        for (const fw::Ref<fw::Window>& window : fw::Window::openWindows()) {
            const fw::Window& shown = *window;
            n += typeid(shown) == typeid(T) ? 1 : 0;
        }
        return n;
    }

    StatusPanel m_panel;
    fw::MsgBoxRecorder m_messages;
    fw::Ref<class brenvik::App> m_app;
};
