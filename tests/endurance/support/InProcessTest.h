#pragma once

#include "Exceptions.h"
#include "InProcessProgram.h"
#include "PrivateSessionBus.h"
#include "ShowURL.h"
#include "TmpfsVolumes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// A test of the program in the test process (InProcessProgram) on a private session bus and
// without an audio server. It records the addresses given to ShowURL, so that no browser
// opens, and every exception that leaves an event handler. The process has a mount namespace
// of its own when it runs as root, for tmpfs volumes; s_why says why not otherwise.
class InProcessTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_volumes = TmpfsVolumes::isolate(s_why); // before the first thread of the process
        ::setenv("PULSE_SERVER", "unix:/nonexistent/brenvik-in-process-no-audio", 1);
        ASSERT_TRUE(PrivateSessionBus::start());
        InProcessProgram::start(BRENVIK_BUILD_DIR);
    }

    void SetUp() override
    {
        fw::setShowURLHook([this](const fw::String& url) { m_urls.push_back(url.toUtf8()); });
        fw::setUnhandledExceptionHandler(
            [this](const fw::RuntimeException& e) { m_unhandled.push_back(e.className() + ": " + e.message()); });
    }

    void TearDown() override
    {
        fw::setShowURLHook(nullptr);
        fw::setUnhandledExceptionHandler(nullptr);
    }

    inline static bool s_volumes = false;
    inline static std::string s_why;
    std::vector<std::string> m_urls;
    std::vector<std::string> m_unhandled;
};
