// The session bus goes away and comes back (a desktop session restarting it): the program goes
// on ticking meanwhile, and its status item registers again once a watcher appears on the new
// bus, with what it shows now.
#include "InProcessProgram.h"
#include "PanelClient.h"
#include "RestartableSessionBus.h"
#include "TestApplication.h"
#include "TestWatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SessionBusRestart : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_bus = new RestartableSessionBus;
        ASSERT_TRUE(s_bus->start());
        InProcessProgram::start(BRENVIK_BUILD_DIR).writeQuietPreferences();
    }
    static void TearDownTestSuite()
    {
        delete s_bus;
        s_bus = nullptr;
    }

    // Ticks as the timer would, every 100 ms of the event loop, until `done` holds.
    static bool tickUntil(const std::function<bool()>& done, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            if (done())
                return true;
            InProcessProgram::tick();
            TestApplication::settle(100);
        }
        return done();
    }

    static RestartableSessionBus* s_bus;
};

RestartableSessionBus* SessionBusRestart::s_bus = nullptr;

TEST_F(SessionBusRestart, TheItemComesBackWhenAWatcherAppearsOnTheNewBus)
{
    auto watcher = std::make_unique<TestWatcher>();
    ASSERT_TRUE(watcher->start());
    fw::Ref<class brenvik::App> app = InProcessProgram::instance().open();
    ASSERT_TRUE(tickUntil([&] { return !watcher->registeredItems().isEmpty(); }, 50));

    watcher.reset();
    s_bus->stop();
    tickUntil([] { return false; }, 10); // ten ticks without a bus
    ASSERT_TRUE(s_bus->start());

    auto newWatcher = std::make_unique<TestWatcher>();
    ASSERT_TRUE(newWatcher->start());
    ASSERT_TRUE(tickUntil([&] { return !newWatcher->registeredItems().isEmpty(); }, 100))
        << "the status item did not register with the watcher of the new bus";
    PanelClient panel;
    const QString item = newWatcher->registeredItems().value(0);
    EXPECT_EQ(panel.text(item, QStringLiteral("Title")), QString::fromStdString(app->SysMenu->Title().toUtf8()));
    const std::optional<PanelClient::Layout> layout = panel.layout(item);
    ASSERT_TRUE(layout);
    EXPECT_GE(findMenuEntry(layout->root, QStringLiteral("Quit")), 0);
    InProcessProgram::instance().finish();
}

} // namespace
