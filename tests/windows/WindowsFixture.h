#pragma once

#include "App.h"
#include "ProgramClasses.h"
#include "ProgramResources.h"
#include "Resources.h"
#include "ShowURL.h"
#include "String.h"
#include "TestSession.h"
#include "ToolkitFixture.h"
#include "Window.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The windows run as in the program: offscreen, with no audio server, on the runtime with the
// real plug-in libraries of the build's bundle, the program's classes declared and bound, and
// one App object. The test program itself lies in a bundle of its own
// (tests/bundle/Brenvik.app/Contents/MacOS, with the program's icon in Contents/Resources), so
// that AppBundleFolder and the icon are found as the program finds its own.
//
// Each test starts from known settings (no sound, no e-mail), records the addresses given to
// ShowURL and every exception that leaves an event handler, and closes every window at its end.
class WindowsFixture : public ToolkitFixture {
protected:
    static void SetUpTestSuite()
    {
        ToolkitFixture::SetUpTestSuite();
        fw::ApplicationSetup setup;
        setup.pluginFolders = {{buildDir() / "Brenvik.app/Contents/Plugins"}};
        setup.declareProgramClasses = &brenvik::ProgramClasses::declareAll;
        setup.bindDeclarations = &brenvik::ProgramClasses::bindDeclarations;
        fw::TestSession::start(setup);
        fw::setResourceFilePath((buildDir() / "Brenvik.app/Contents/Resources/Brenvik.resources").string());
        if (!s_app)
            s_app = fw::makeRef<class brenvik::App>();
    }

    // What the program's finaliser gives up: the cached resources, then the application object.
    static void TearDownTestSuite()
    {
        brenvik::ProgramResources::release();
        s_app = nullptr;
    }

    void SetUp() override
    {
        class brenvik::App& app = brenvik::App();
        app.warningsound = "No";
        app.emailWarn = false;
        app.emailWarnSMTPpass = false;
        app.emailMail = "";
        app.emailReference = "";
        app.emailSMTP = "";
        app.emailUsername = "";
        app.emailPassword = "";
        app.smtpport = 0;
        app.UndreGrans = 20;
        app.UndreGransAndradiskar = 5;
        app.volnameforotherdrive = "";
        fw::setShowURLHook([this](const fw::String& url) { openedUrls.push_back(url.toUtf8()); });
        fw::setUnhandledExceptionHandler(
            [this](const fw::RuntimeException& e) { unhandled.push_back(e.className() + ": " + e.message()); });
    }

    void TearDown() override
    {
        ToolkitFixture::TearDown();
        fw::setShowURLHook(nullptr);
        fw::setUnhandledExceptionHandler(nullptr);
        EXPECT_TRUE(unhandled.empty()) << unhandled.front();
    }

    static std::filesystem::path buildDir() { return BRENVIK_BUILD_DIR; }

    template <class T> static size_t openCount()
    {
        size_t n = 0;
        for (const fw::Ref<fw::Window>& w : fw::Window::openWindows()) {
            const fw::Window& window = *w;
            n += typeid(window) == typeid(T) ? 1 : 0;
        }
        return n;
    }

    // The window as it looks, saved under the build tree's tests/artifacts for a look; a
    // picture of one colour fails the test.
    static QImage saveScreenshot(fw::Window& window, const std::string& name)
    {
        const QImage shot = grabPainted(window);
        const std::filesystem::path folder = buildDir() / "tests/artifacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(shot.save(QString::fromStdString((folder / ("windows-" + name + ".png")).string())));
        return shot;
    }

    std::vector<std::string> openedUrls;
    std::vector<std::string> unhandled;

private:
    static inline fw::Ref<class brenvik::App> s_app;
};
