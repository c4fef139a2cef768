// The look of a status item's icon on a private session bus, as the panels on it change.
#include "FakePanelHost.h"
#include "FakeXfconf.h"
#include "IconPixels.h"
#include "IconRenderer.h"
#include "PanelClient.h"
#include "StatusItemPublisher.h"
#include "StderrCapture.h"
#include "TestApplication.h"
#include "TestWatcher.h"

#include <gtest/gtest.h>

using namespace cocoa;

namespace {

// Pure blue, so the image's pixels can be told apart from the title's text colour when pixels are
// counted.
const QColor kImageBlue(0, 0, 255);

QImage picture()
{
    // 14 pixels on a side, all of it opaque blue.
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(kImageBlue);
    return image;
}

// What the 22-pixel icon shows: the image, the title's text, or both.
struct Shown {
    // Set when any pixel of the image's blue is found; text is set when any pixel of the
    // renderer's default text colour is found.
    bool image = false;
    bool text = false;
};

Shown shown(PanelClient& panel, const QString& service)
{
    // Both flags stay false unless there is exactly one pixmap for each of IconRenderer's sizes;
    // index 1 is then taken as the 22-pixel icon.
    const auto icon = panel.iconPixmap(service);
    if (!icon || icon->size() != qsizetype(IconRenderer::kSizes.size()))
        return {};
    const QImage drawn = imageOf(icon->at(1));
    // Any single pixel of a colour counts as shown.
    return {IconPixels::textPixels(drawn, kImageBlue) > 0,
            IconPixels::textPixels(drawn, IconRenderer::defaultTextColor()) > 0};
}

bool waitForLook(const StatusItemPublisher& item, PanelLook look)
{
    // Polls on the event loop until the item's look matches or waitUntil gives up.
    return TestApplication::waitUntil([&] { return item.look() == look; });
}

} // namespace

TEST(PanelLookOnBus, GnomeShellShowsTheLabelSoTheIconIsTheImage)
{
    TestWatcher watcher;
    ASSERT_TRUE(watcher.start());
    PanelClient panel;
    StatusItemPublisher item;
    item.setImage(picture());
    item.setTitle(AttributedText::plain(u"12.34 GB"));
    const QString service = item.serviceName();
    // Exactly one registration before the panel starts watching, so the signal counts below start
    // from zero.
    ASSERT_TRUE(TestApplication::waitUntil([&] { return watcher.registrations(service) == 1; }));
    panel.watch(service);
    TestApplication::settle(100);
    // Only the watcher is on the bus and no host is known, so the text goes into the icon.
    EXPECT_EQ(item.look(), PanelLook::TextInIcon) << "nothing known: the text in the icon";
    Shown icon = shown(panel, service);
    EXPECT_TRUE(icon.text && !icon.image);

    {
        // A host process named gnome-shell that owns a host bus name; leaving the block destroys
        // it, and its name leaves the bus.
        FakePanelHost shell(QStringLiteral("gnome-shell"),
                            {QStringLiteral("org.kde.StatusNotifierHost-4242")},
                            QStringLiteral("org.kde.StatusNotifierHost-4242"));
        // A 10000 ms limit instead of the default, for a host process to start.
        ASSERT_TRUE(TestApplication::waitUntil([&] { return shell.isReady(); }, 10000));
        ASSERT_TRUE(waitForLook(item, PanelLook::Label));
        // Changing the look redraws the icon, so exactly one NewIcon goes out.
        ASSERT_TRUE(TestApplication::waitUntil([&] { return panel.signalCount("NewIcon") == 1; }));
        icon = shown(panel, service);
        EXPECT_TRUE(icon.image && !icon.text) << "the label carries the title";
        EXPECT_EQ(panel.text(service, "XAyatanaLabel"), "12.34 GB");
    }
    EXPECT_TRUE(waitForLook(item, PanelLook::TextInIcon)) << "the host left the bus";
    // Going back to text in the icon sends the second NewIcon.
    EXPECT_TRUE(TestApplication::waitUntil([&] { return panel.signalCount("NewIcon") == 2; }));
    icon = shown(panel, service);
    EXPECT_TRUE(icon.text && !icon.image);

    FakePanelHost bar(QStringLiteral("waybar"), {QStringLiteral("org.kde.StatusNotifierHost-77")},
                      QStringLiteral("org.kde.StatusNotifierHost-77"));
    ASSERT_TRUE(TestApplication::waitUntil([&] { return bar.isReady(); }, 10000));
    // Nothing should change here, so the test waits a fixed time and then checks that the look
    // stayed and no third NewIcon came.
    TestApplication::settle(300);
    EXPECT_EQ(item.look(), PanelLook::TextInIcon) << "waybar shows no labels";
    EXPECT_EQ(panel.signalCount("NewIcon"), 2);
}

TEST(PanelLookOnBus, XfcesTrayFollowsItsLabelSettingBySignal)
{
    // Keeps the tray's unanswered registration messages out of the test output.
    StderrCapture quiet; // the stand-in tray answers no registration
    // The settings service starts before the item, so the item can read the settings once the tray
    // appears.
    FakeXfconf xfconf;
    ASSERT_TRUE(xfconf.start());
    StatusItemPublisher item;
    item.setTitle(AttributedText::plain(u"12.34 GB"));
    // Xfce's tray plug-in runs in a wrapper process and is the watcher itself.
    FakePanelHost tray(QStringLiteral("panel-7-sntray"),
                       {QStringLiteral("org.kde.StatusNotifierWatcher")});
    // Only the watcher's name is given, with no host name: the tray here is the watcher itself.
    ASSERT_TRUE(TestApplication::waitUntil([&] { return tray.isReady(); }, 10000));
    // The settings are read exactly once, when the tray appears.
    ASSERT_TRUE(TestApplication::waitUntil([&] { return xfconf.reads() == 1; }));
    TestApplication::settle(100);
    EXPECT_EQ(item.look(), PanelLook::TextInIcon) << "labels are hidden unless set";

    const QString channel = QStringLiteral("xfce4-panel");
    const QString labels = QStringLiteral("/plugins/plugin-7/plugins/plugin-7/show-ayatana-labels");
    struct Step {
        const char* what;
        std::function<void()> change;
        PanelLook look;
    };
    // Steps run in order and each depends on the state before it: plug-in 8's setting and another
    // channel leave the look as it was, and removing the key counts as off.
    const Step steps[] = {
        {"labels on", [&] { xfconf.set(channel, labels, true); }, PanelLook::Label},
        {"another plug-in's labels off",
         [&] { xfconf.set(channel, "/plugins/plugin-8/plugins/plugin-8/show-ayatana-labels", false); },
         PanelLook::Label},
        {"labels off", [&] { xfconf.set(channel, labels, false); }, PanelLook::TextInIcon},
        {"labels on again", [&] { xfconf.set(channel, labels, true); }, PanelLook::Label},
        {"another channel", [&] { xfconf.set("xfce4-desktop", labels, false); }, PanelLook::Label},
        {"setting removed", [&] { xfconf.remove(channel, labels); }, PanelLook::TextInIcon},
    };
    for (const Step& step : steps) {
        step.change();
        // For steps that expect no change the wait below passes at once, so this settle is what
        // gives a wrong change time to show.
        TestApplication::settle(100);
        EXPECT_TRUE(waitForLook(item, step.look)) << step.what;
    }
    EXPECT_EQ(xfconf.reads(), 1) << "changes come by signal; the settings are not read again";
}
