// The program on a session whose display variables lead nowhere: it still starts, on the next
// platform that opens (Wayland, then X11, then offscreen), and says once what it could not open;
// on a display that opens it says nothing of the kind.
#include "E2ETest.h"
#include "TestApplication.h"

#include <QRegularExpression>

namespace
{

const QString kNoCompositor = QStringLiteral("brenvik-no-compositor");
const QString kNoXServer = QStringLiteral(":65000");

struct Session {
    const char* name;
    bool wayland;         // WAYLAND_DISPLAY names a compositor that is not there
    bool xServer;         // DISPLAY names the test's Xvfb; otherwise a display nobody serves
    const char* expected; // the line, with %1 for the X display; null: none
};

void PrintTo(const Session& session, std::ostream* os)
{
    *os << session.name;
}

class DisplayFallbackTest : public E2ETest, public ::testing::WithParamInterface<Session>
{
};

TEST_P(DisplayFallbackTest, ProgramStartsOnTheNextPlatformAndSaysSoOnce)
{
    const Session& session = GetParam();
    if (session.xServer) {
        ASSERT_NO_FATAL_FAILURE(startDisplay());
    }
    const QString x11 = session.xServer ? displayName() : kNoXServer;
    ProgramUnderTest::Options options;
    options.variables.insert(QStringLiteral("DISPLAY"), x11);
    if (session.wayland)
        options.variables.insert(QStringLiteral("WAYLAND_DISPLAY"), kNoCompositor);
    ASSERT_TRUE(program().start(options)) << program().startError().toStdString();

    // The item first, as in the other tests: it bounds the start, which under valgrind on a
    // busy machine can take longer than a window's wait alone allows.
    EXPECT_FALSE(waitForItem().isEmpty()) << "no status item registered";
    // A first start opens the first-run window: on the X display when X11 opened.
    if (session.xServer) {
        EXPECT_TRUE(
            windows().waitForTitle(program().pid(), QStringLiteral("Brenvik Welcome")).has_value())
            << "no first-run window on the X display";
    }
    EXPECT_TRUE(program().isRunning());

    const QStringList lines = program().log().split(QLatin1Char('\n'));
    const QStringList expected = session.expected
                                     ? QStringList{QString::fromLatin1(session.expected).arg(x11)}
                                     : QStringList();
    EXPECT_EQ(lines.filter(QStringLiteral("could not open")), expected);
    // Qt's own words on the failed platforms are held back.
    static const QRegularExpression qtPlatformWords(
        QStringLiteral("qt\\.qpa|platform plugin|wl_display"));
    EXPECT_TRUE(lines.filter(qtPlatformWords).isEmpty()) << program().log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayFallbackTest,
    ::testing::Values(
        Session{"X11Opens", false, true, nullptr},
        Session{"WaylandGoneX11Opens", true, true,
                "Brenvik: could not open the Wayland display \"brenvik-no-compositor\"; using "
                "the X11 display \"%1\""},
        Session{"NeitherOpens", true, false,
                "Brenvik: could not open the Wayland display \"brenvik-no-compositor\" nor the "
                "X11 display \"%1\"; running offscreen, no window shows"}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

} // namespace
