// The status item where GNOME users see it: in GNOME Shell's top bar, through the AppIndicator
// extension, on every fresh start of the program, in the normal and in the warning look. What
// counts is what the shell draws: its own screenshots of the top bar, read pixel by pixel.
#include "E2ETest.h"
#include "GnomeShell.h"
#include "PanelStrip.h"
#include "TestApplication.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

#include <csignal>

#include <sched.h>
#include <sys/types.h>

namespace
{

constexpr double kTextContrast = PanelStrip::kTextContrast;
constexpr int kLegiblePixels = PanelStrip::kLegiblePixels;
constexpr int kWarningPixels = PanelStrip::kWarningPixels;
// A pixel of the item area this far from the empty top bar in some channel is the item's.
constexpr int kChangedChannel = 48;
constexpr int kChangedPixels = 40;
// The picture and the shortest label ("0.50 GB") take more columns than this.
constexpr int kItemColumns = 48;
// The extension gives up on an item it could not build about one to two seconds after the
// item registered: an item still shown after this long stays.
constexpr int kSettleMs = 3000;
constexpr int kGoneTimeoutMs = 10000;

// The program under a wrapper (valgrind in CI's memory check) starts many times slower.
bool slowProgram()
{
    return !qEnvironmentVariableIsEmpty("BRENVIK_E2E_WRAPPER");
}

int startCount()
{
    return slowProgram() ? 10 : 20;
}

int showTimeoutMs()
{
    return slowProgram() ? 90000 : 20000;
}

enum class Look { Normal, Warning };

// Keeps the calling thread, and so every process it starts, on one CPU until it goes. The shell
// and the program then take turns as on a busy machine, where the extension's own race (its
// first read of an item against its watch of the item's name) drops items far more often.
class OneCpu
{
public:
    OneCpu()
    {
        if (sched_getaffinity(0, sizeof m_saved, &m_saved) != 0)
            return;
        int last = -1;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            last = CPU_ISSET(cpu, &m_saved) ? cpu : last;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(last, &one);
        m_pinned = last >= 0 && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCpu()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_saved, &m_saved);
    }
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

private:
    cpu_set_t m_saved{};
    bool m_pinned = false;
};

bool differsClearly(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) > kChangedChannel || qAbs(a.green() - b.green()) > kChangedChannel ||
           qAbs(a.blue() - b.blue()) > kChangedChannel;
}

// How many pixels of the item area differ clearly from the top bar without the item, and in how
// many of its columns.
struct ItemInk {
    int pixels = 0;
    int columns = 0;
};

ItemInk itemInk(const QImage& bar, const QImage& empty)
{
    const QRect area = GnomeShell::itemArea().intersected(bar.rect()).intersected(empty.rect());
    ItemInk ink;
    for (int x = area.left(); x <= area.right(); ++x) {
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            changed += differsClearly(bar.pixelColor(x, y), empty.pixelColor(x, y)) ? 1 : 0;
        ink.pixels += changed;
        ink.columns += changed > 0 ? 1 : 0;
    }
    return ink;
}

// The item as it shows once built: its picture and its label. While the extension waits for
// the item's properties it shows a placeholder of three dots, about 20 columns wide, which is
// not the item.
bool itemDrawn(const QImage& bar, const QImage& empty)
{
    const ItemInk ink = itemInk(bar, empty);
    return ink.pixels >= kChangedPixels && ink.columns >= kItemColumns;
}

class GnomeShellTest : public E2ETest
{
protected:
    void TearDown() override
    {
        endProgram(); // before the display it runs on
        m_shell.reset();
        m_oneCpu.reset();
        E2ETest::TearDown();
    }

    void startShell()
    {
        stopWatcher(); // the extension brings its own
        // Under valgrind the program is slow enough to take turns with the shell anyway, and on
        // one CPU its exit (the leak check) outlasts any sensible wait.
        if (!slowProgram())
            m_oneCpu = std::make_unique<OneCpu>();
        m_shell = std::make_unique<GnomeShell>(artifactPath(QStringLiteral("gnome-shell.log")));
        ASSERT_TRUE(m_shell->start()) << m_shell->startError().toStdString();
        m_empty = steadyBar(QStringLiteral("top-bar-empty"), [](const QImage&) { return true; });
        ASSERT_FALSE(m_empty.isNull()) << "the shell gave no steady picture of its top bar";
    }

    // A new program process in `look`, on the shell's display as in a user's session. Under
    // valgrind it runs with no display: Qt's Wayland client (6.4) reads freed memory at every
    // exit and Mesa's EGL, which it loads for window decorations, leaks; neither is the
    // program's, and the item reaches the top bar over D-Bus all the same.
    void startProgramIn(Look look)
    {
        PreferenceFile::Entries preferences = quietPreferences();
        if (look == Look::Warning)
            set(preferences, QStringLiteral("UG"), QStringLiteral("987654.5")); // above any disk
        ASSERT_TRUE(writePreferences(preferences));
        ProgramUnderTest::Options options;
        if (!slowProgram())
            options.variables.insert(QStringLiteral("WAYLAND_DISPLAY"), m_shell->waylandDisplay());
        ASSERT_TRUE(program().start(options)) << program().startError().toStdString();
    }

    // The top bar, saved as `name`.png, once `wanted` holds for it and two pictures in a row
    // agree; null when that does not come within `timeoutMs`.
    QImage steadyBar(const QString& name, const std::function<bool(const QImage&)>& wanted,
                     int timeoutMs = 20000)
    {
        const QString file = artifactPath(name + QStringLiteral(".png"));
        QImage previous;
        QImage current;
        const bool steady = TestApplication::waitUntil(
            [&] {
                TestApplication::settle(150);
                previous = std::exchange(current, m_shell->topBar(file));
                return !current.isNull() && current == previous && wanted(current);
            },
            timeoutMs);
        return steady ? current : QImage();
    }

    // Asks the program to end as a session's end does, and gives it time for that (valgrind's
    // leak check at its exit takes seconds).
    void endProgram()
    {
        if (program().isRunning()) {
            ::kill(pid_t(program().pid()), SIGTERM);
            program().waitForExit(slowProgram() ? 60000 : 10000);
        }
        program().stop();
    }

    bool itemShown(const QString& name, int timeoutMs)
    {
        return !steadyBar(
                    name,
                    [&](const QImage& bar) { return itemDrawn(bar, m_empty); },
                    timeoutMs)
                    .isNull();
    }

    bool itemGone(const QString& name)
    {
        return !steadyBar(
                    name, [&](const QImage& bar) { return itemInk(bar, m_empty).pixels == 0; },
                    kGoneTimeoutMs)
                    .isNull();
    }

    std::unique_ptr<OneCpu> m_oneCpu;
    std::unique_ptr<GnomeShell> m_shell;
    QImage m_empty;
};

TEST_F(GnomeShellTest, TheItemShowsInTheTopBarOnEveryFreshStart)
{
    ASSERT_NO_FATAL_FAILURE(startShell());
    QStringList missed;
    const int starts = startCount();
    for (int start = 1; start <= starts; ++start) {
        const QString name = QStringLiteral("start-%1").arg(start, 2, 10, QLatin1Char('0'));
        ASSERT_NO_FATAL_FAILURE(startProgramIn(Look::Normal));
        const bool appeared = itemShown(name, showTimeoutMs());
        // An item the extension dropped is gone by then; one that registered again is back.
        TestApplication::settle(kSettleMs);
        if (!appeared)
            missed << name + QStringLiteral(" (never shown)");
        else if (!itemShown(name, kGoneTimeoutMs))
            missed << name + QStringLiteral(" (shown, then dropped)");
        endProgram();
        ASSERT_TRUE(itemGone(name + QStringLiteral("-after")))
            << name.toStdString() << ": the item stayed in the top bar after the program ended";
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.size() << " of " << starts
                                  << " fresh starts left the top bar without the item: "
                                  << missed.join(QStringLiteral(", ")).toStdString();
}

TEST_F(GnomeShellTest, TheTopBarShowsTheFreeSpaceAndTheWarning)
{
    ASSERT_NO_FATAL_FAILURE(startShell());
    const auto strip = [](const QImage& bar) { return PanelStrip(bar.copy(GnomeShell::itemArea())); };
    const auto redPixels = [&](const QImage& bar) {
        const PanelStrip item = strip(bar);
        return item.redPixels(item.itemArea());
    };

    ASSERT_NO_FATAL_FAILURE(startProgramIn(Look::Normal));
    const QImage normal = steadyBar(
        QStringLiteral("top-bar-normal"),
        [&](const QImage& bar) { return itemDrawn(bar, m_empty); },
        showTimeoutMs());
    ASSERT_FALSE(normal.isNull()) << "the item does not show";
    endProgram();
    ASSERT_TRUE(itemGone(QStringLiteral("top-bar-after-normal")));
    // The warning look comes with the first tick, after the first title.
    ASSERT_NO_FATAL_FAILURE(startProgramIn(Look::Warning));
    const QImage warning = steadyBar(
        QStringLiteral("top-bar-warning"),
        [&](const QImage& bar) { return redPixels(bar) >= redPixels(normal) + kWarningPixels; },
        showTimeoutMs());
    ASSERT_FALSE(warning.isNull()) << "the warning look does not show in the top bar";

    const PanelStrip normalStrip = strip(normal);
    const PanelStrip warningStrip = strip(warning);
    for (const PanelStrip* strip : {&normalStrip, &warningStrip}) {
        const QRect item = strip->itemArea();
        ASSERT_FALSE(item.isEmpty());
        EXPECT_GE(strip->pixelsAtContrast(item, kTextContrast), kLegiblePixels)
            << "the label does not stand out from the top bar's "
            << strip->background().name().toStdString();
    }
}

} // namespace
