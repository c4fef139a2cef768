// The status item where users see it: in Debian's Xfce panel, whose StatusNotifierItem plug-in
// hides labels by default and shows them on request, in the normal look and in the warning
// look. What counts is what the panel draws: the screenshots are read pixel by pixel.
#include "E2ETest.h"
#include "PanelStrip.h"
#include "TestApplication.h"
#include "XfcePanel.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace
{

constexpr double kTextContrast = PanelStrip::kTextContrast;
constexpr int kLegiblePixels = PanelStrip::kLegiblePixels;
constexpr int kWarningPixels = PanelStrip::kWarningPixels;
// The figure's digits as the panel draws them, in pixels: what a glance needs.
constexpr int kDigitHeight = 8;
// Without its hue, the warning icon still differs from the normal one: over a good part of the
// icon one is lighter or darker than the other by a contrast of 2:1. The text and the ring round
// the plate are alike in both, so what differs is the plate between the strokes (about a quarter
// of an icon the panel shrinks to 18 pixels).
constexpr double kLighterOrDarker = 2.0;
constexpr double kToldApart = 0.15;
// The program under valgrind takes long to start.
constexpr int kItemTimeoutMs = 90000;
constexpr int kDrawTimeoutMs = 20000;

enum class Look { Normal, Warning };

class PanelTest : public E2ETest
{
protected:
    void TearDown() override
    {
        m_xfce.reset(); // before the display it runs on
        E2ETest::TearDown();
    }

    void startPanel()
    {
        stopWatcher(); // the plug-in keeps its own
        ASSERT_NO_FATAL_FAILURE(startDisplay());
        m_xfce = std::make_unique<XfcePanel>(displayName());
        ASSERT_TRUE(m_xfce->start()) << m_xfce->startError().toStdString();
    }

    // Starts the program in `look` and waits until the panel's watcher lists its item and the
    // item has its label.
    void startProgramIn(Look look)
    {
        PreferenceFile::Entries preferences = quietPreferences();
        if (look == Look::Warning)
            set(preferences, QStringLiteral("UG"), QStringLiteral("987654.5")); // above any disk
        ASSERT_TRUE(writePreferences(preferences));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        const QString marker = QStringLiteral("-%1-").arg(program().pid());
        QString service;
        TestApplication::waitUntil(
            [&] {
                for (const QString& item : m_xfce->registeredItems()) {
                    const QString name = item.section(QLatin1Char('/'), 0, 0);
                    if (name.contains(marker) && !label(name).isEmpty())
                        service = name;
                }
                return !service.isEmpty() || !program().isRunning();
            },
            kItemTimeoutMs);
        ASSERT_FALSE(service.isEmpty()) << "the panel lists no item of the program";
    }

    // The panel's picture, saved as `name`.png, once it shows an item, differs from `before`
    // (what it showed before a change that must show) and holds still.
    PanelStrip shoot(const QString& name, const QImage& before = QImage())
    {
        const std::optional<DisplayWindows::Window> window = m_xfce->window();
        if (!window) {
            ADD_FAILURE() << "the panel's window is gone";
            return PanelStrip(QImage());
        }
        const QString file = artifactPath(name + QStringLiteral(".png"));
        QImage previous;
        QImage current;
        TestApplication::waitUntil(
            [&] {
                TestApplication::settle(250);
                previous = current;
                current = windows().screenshot(*window, file) ? QImage(file) : QImage();
                return !current.isNull() && current != before && current == previous &&
                       !PanelStrip(current).itemArea().isEmpty();
            },
            kDrawTimeoutMs);
        EXPECT_FALSE(current.isNull()) << "no screenshot of the panel";
        EXPECT_NE(current, before) << name.toStdString() << ": the panel did not change";
        return PanelStrip(current);
    }

    std::unique_ptr<XfcePanel> m_xfce;
};

// What a user must see: something drawn, not a flat block, and text that stands out from the
// panel at the contrast text needs.
void expectReadable(const PanelStrip& strip, const QRect& text, const char* what)
{
    SCOPED_TRACE(what);
    const QRect item = strip.itemArea();
    ASSERT_FALSE(item.isEmpty()) << "the panel shows nothing";
    EXPECT_GT(strip.inkColours(item), 1) << "the item is one colour";
    const int legible = strip.pixelsAtContrast(text, kTextContrast);
    EXPECT_GE(legible, kLegiblePixels)
        << legible << " pixels stand out at " << kTextContrast << ":1 from the panel's "
        << strip.background().name().toStdString() << " in the text's area";
}

// Where the icon carries the figure, its digits (the first band of text rows) are as high as a
// glance needs in the icon as the panel draws it, not shrunk from a larger one.
void expectDigitsReadAtAGlance(const PanelStrip& strip, const QRect& icon, const char* what)
{
    SCOPED_TRACE(what);
    const std::vector<int> bands = strip.textBands(icon);
    ASSERT_FALSE(bands.empty()) << "no text in the icon";
    EXPECT_GE(bands.front(), kDigitHeight)
        << "the digits are " << bands.front() << " pixels high in an icon of " << icon.width()
        << " x " << icon.height();
}

// The columns of `area` left of the column `x`, or from it on.
QRect leftOf(const QRect& area, int x)
{
    return area.intersected(QRect(0, area.top(), x, area.height()));
}

QRect rightFrom(const QRect& area, int x)
{
    return area.intersected(QRect(x, area.top(), area.right() + 1 - x, area.height()));
}

TEST_F(PanelTest, FreeSpaceReadsWithLabelsHiddenAndShownAndTheWarningShows)
{
    ASSERT_NO_FATAL_FAILURE(startPanel());

    ASSERT_NO_FATAL_FAILURE(startProgramIn(Look::Normal));
    const PanelStrip hidden = shoot(QStringLiteral("labels-hidden"));
    ASSERT_TRUE(m_xfce->setLabelsShown(true));
    const PanelStrip shown = shoot(QStringLiteral("labels-shown"), hidden.image());

    program().stop();
    ASSERT_NO_FATAL_FAILURE(startProgramIn(Look::Warning));
    const PanelStrip shownWarning = shoot(QStringLiteral("labels-shown-warning"), shown.image());
    ASSERT_TRUE(m_xfce->setLabelsShown(false));
    const PanelStrip hiddenWarning =
        shoot(QStringLiteral("labels-hidden-warning"), shownWarning.image());

    // With labels hidden the item is its icon alone, and the icon must carry the figure; with
    // labels shown the label stands right of that icon and carries it.
    const QRect icon = hidden.itemArea();
    const QRect warningIcon = hiddenWarning.itemArea();
    const int labelStart = icon.right() + 1;
    expectReadable(hidden, icon, "labels hidden");
    expectReadable(shown, rightFrom(shown.itemArea(), labelStart), "labels shown");
    expectReadable(hiddenWarning, warningIcon, "labels hidden, warning");
    expectDigitsReadAtAGlance(hidden, icon, "labels hidden");
    expectDigitsReadAtAGlance(hiddenWarning, warningIcon, "labels hidden, warning");
    expectReadable(shownWarning, rightFrom(shownWarning.itemArea(), warningIcon.right() + 1),
                   "labels shown, warning");

    // The warning shows in the icon, also where the label beside it is in the panel's colour:
    // in red, standing out at least as much as the normal icon, and in another lightness, so
    // that it shows without its hue too.
    const QRect shownIcon = leftOf(shown.itemArea(), labelStart);
    const QRect shownWarningIcon = leftOf(shownWarning.itemArea(), warningIcon.right() + 1);
    EXPECT_GE(hiddenWarning.redPixels(warningIcon), hidden.redPixels(icon) + kWarningPixels)
        << "labels hidden: the warning look does not show";
    EXPECT_GE(shownWarning.redPixels(shownWarningIcon), shown.redPixels(shownIcon) + kWarningPixels)
        << "labels shown: the warning look does not show in the icon";
    EXPECT_GE(hiddenWarning.standOut(warningIcon), hidden.standOut(icon)) << "labels hidden";
    EXPECT_GE(shownWarning.standOut(shownWarningIcon), shown.standOut(shownIcon)) << "labels shown";
    EXPECT_GE(hiddenWarning.lightnessDifference(hidden, warningIcon, kLighterOrDarker),
              kToldApart)
        << "labels hidden: the warning differs from the normal icon by its hue alone";
    EXPECT_GE(shownWarning.lightnessDifference(shown, shownWarningIcon, kLighterOrDarker),
              kToldApart)
        << "labels shown: the warning differs from the normal icon by its hue alone";
}

} // namespace
