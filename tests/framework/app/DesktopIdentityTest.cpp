// The program's name for the desktop and the icon of its windows: Qt's application name and
// desktop entry (the Wayland app_id), and the icon theme's icon of the entry's name, else the
// icon file.
#include "DesktopIdentity.h"
#include "GuiSession.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

const QString kThemeIcon = QStringLiteral("brenvik-test-theme-icon");

// An icon theme of the test's own that holds one icon, 48 px and red, as "hicolor".
void makeTheme(const TemporaryFolder& folder)
{
    const QDir root(QString::fromStdString(folder.path().string()));
    ASSERT_TRUE(root.mkpath(QStringLiteral("icons/hicolor/48x48/apps")));
    QFile index(root.filePath(QStringLiteral("icons/hicolor/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(root.filePath(QStringLiteral("icons/hicolor/48x48/apps/") + kThemeIcon +
                                       QStringLiteral(".png"))));
    QIcon::setThemeSearchPaths({root.filePath(QStringLiteral("icons"))});
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

// The icon file of the test, 32 px and blue.
QString makeIconFile(const TemporaryFolder& folder)
{
    const QString path = QString::fromStdString(folder.file("Program.png"));
    QImage blue(32, 32, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    return blue.save(path) ? path : QString();
}

// What an icon shows: its largest size and the colour in the middle; "none" for a null icon.
std::string describe(const QIcon& icon)
{
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return "none";
    const QSize size = icon.availableSizes().constLast();
    const QImage image = icon.pixmap(size).toImage();
    return std::to_string(size.width()) + " px " +
           image.pixelColor(size.width() / 2, size.height() / 2).name().toStdString();
}

struct IconCase {
    const char* name;
    const char* desktopEntry; // "theme": the theme's icon name
    bool iconFile;            // the test's icon file, else a file that does not exist
    const char* shown;
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << c.name;
}

class DesktopIdentityIcon : public testing::TestWithParam<IconCase>
{
};

TEST_P(DesktopIdentityIcon, ThemeIconOfTheEntryElseTheFile)
{
    fw::GuiSession::ensure();
    const IconCase& c = GetParam();
    const TemporaryFolder folder;
    ASSERT_NO_FATAL_FAILURE(makeTheme(folder));
    fw::DesktopIdentity identity;
    identity.desktopEntry =
        std::string(c.desktopEntry) == "theme" ? kThemeIcon : QString::fromLatin1(c.desktopEntry);
    identity.iconFile =
        c.iconFile ? makeIconFile(folder) : QString::fromStdString(folder.file("missing.png"));
    EXPECT_EQ(describe(identity.windowIcon()), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopIdentityIcon,
    testing::Values(IconCase{"InstalledInTheTheme", "theme", true, "48 px #ff0000"},
                    IconCase{"NotInTheThemeTheFile", "brenvik-not-in-any-theme", true,
                             "32 px #0000ff"},
                    IconCase{"NoDesktopEntryTheFile", "", true, "32 px #0000ff"},
                    IconCase{"NeitherNoIcon", "brenvik-not-in-any-theme", false, "none"}),
    [](const testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

TEST(GuiSession, NamesTheProgramAndGivesEveryWindowItsIcon)
{
    fw::GuiSession::ensure();
    const TemporaryFolder folder;
    fw::DesktopIdentity identity;
    identity.name = QStringLiteral("Brenvik");
    identity.desktopEntry = QStringLiteral("brenvik-not-in-any-theme");
    identity.iconFile = makeIconFile(folder);
    int argc = 1;
    char name[] = "guitest";
    char* argv[] = {name, nullptr};
    const fw::GuiSession session(argc, argv, identity);

    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Brenvik"));
    // Qt's Wayland platform gives this to the compositor as the app_id of every window.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("brenvik-not-in-any-theme"));
    const QWindow window;
    EXPECT_EQ(describe(window.icon()), "32 px #0000ff");
}

} // namespace
