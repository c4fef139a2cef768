#pragma once

#include "App.h"
#include "Exceptions.h"
#include "InProcessProgram.h"
#include "MsgBoxRecorder.h"
#include "PrivateSessionBus.h"
#include "ShowURL.h"
#include "StatusPanel.h"
#include "TestApplication.h"
#include "TmpfsVolumes.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

// The program in the test process on the real plug-ins and a private session bus with a panel,
// offscreen and without an audio server. It records message boxes, the addresses given to
// ShowURL and every exception that leaves an event handler; a test fails when one did. The
// process has a mount namespace of its own when it runs as root, for tmpfs volumes.
class ProgramFault : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_volumes = TmpfsVolumes::isolate(s_why); // before the first thread of the process
        ::setenv("PULSE_SERVER", "unix:/nonexistent/brenvik-faults-no-audio", 1);
        ASSERT_TRUE(PrivateSessionBus::start());
        InProcessProgram::start(BRENVIK_BUILD_DIR);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_panel.start());
        fw::setShowURLHook([this](const fw::String& url) { m_urls.push_back(url.toUtf8()); });
        fw::setUnhandledExceptionHandler(
            [this](const fw::RuntimeException& e) { m_unhandled.push_back(e.className() + ": " + e.message()); });
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_unhandled.empty()) << m_unhandled.front();
        InProcessProgram::instance().finish();
        fw::setShowURLHook(nullptr);
        fw::setUnhandledExceptionHandler(nullptr);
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

    static bool s_volumes;
    static std::string s_why;
    StatusPanel m_panel;
    fw::MsgBoxRecorder m_messages;
    std::vector<std::string> m_urls;
    std::vector<std::string> m_unhandled;
    fw::Ref<class brenvik::App> m_app;
};
