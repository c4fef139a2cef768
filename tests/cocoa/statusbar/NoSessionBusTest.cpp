// Status items in a process with no session bus: they work and say once why nothing shows.
#include "DBusMenuExporter.h"
#include "StatusItemPublisher.h"
#include "StderrCapture.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(StatusItemWithoutBus, WorksAndSaysOnceWhy)
{
    // Points the session bus at a path that does not exist, before the application starts, so
    // every connection fails; the last argument replaces any address already set.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brenvik-test-bus", 1);
    TestApplication::ensure();
    // The capture starts before the items exist, so everything they print lands in it.
    StderrCapture capture;
    int clicks = 0;
    {
        StatusItemPublisher first;
        StatusItemPublisher second;
        EXPECT_FALSE(first.isOnBus());
        first.setTitle(cocoa::AttributedText::plain(u"7.00 GB"));
        EXPECT_FALSE(first.iconPixmaps().isEmpty()) << "the item keeps working in the program";

        MenuNode root;
        MenuNode quit;
        quit.label = QStringLiteral("Quit");
        quit.activate = [&] { ++clicks; };
        root.children.push_back(quit);
        second.setMenu(root);
        const DBusMenuLayoutItem layout = second.menuExporter().layout().layout(0, -1, {});
        ASSERT_EQ(layout.children.size(), 1);
        // Gives queued work time to run while both items still exist, so a late message would be
        // caught too.
        TestApplication::settle(100);
    }
    // Two items, yet each of the two messages has to appear exactly once.
    const std::string said = capture.text();
    EXPECT_EQ(countLines(said, "session bus"), 1) << said;
    EXPECT_EQ(countLines(said, "Cocoa status bar"), 1) << said;
}
