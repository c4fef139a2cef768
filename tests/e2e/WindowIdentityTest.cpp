// The program's windows as the desktop knows them: their X11 WM_CLASS names the installed desktop
// entry (the instance is the entry's file name, the class its StartupWMClass), and _NET_WM_ICON
// holds the program's icon: the bundle's when it runs from the build tree, the icon theme's
// once it is installed (the test's own install, whose theme icon it tells apart by its colour).
#include "AutostartEntries.h"
#include "E2ETest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>

namespace
{

const QString kWelcomeTitle = QStringLiteral("Brenvik Welcome");
constexpr int kWindowMs = 60000; // a start under valgrind on a busy machine

struct Tree {
    const char* name;
    bool installed; // else the build tree
};

void PrintTo(const Tree& tree, std::ostream* os)
{
    *os << tree.name;
}

// The first picture of a _NET_WM_ICON as xprop prints it in numbers: width, height, then one
// ARGB value (not premultiplied) a pixel.
QImage firstIcon(const QString& numbers)
{
    const QStringList values = numbers.split(QStringLiteral(", "));
    if (values.size() < 2)
        return {};
    const int width = values[0].toInt();
    const int height = values[1].toInt();
    if (width <= 0 || height <= 0 || values.size() < 2 + qsizetype(width) * height)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int i = 0; i < width * height; ++i)
        image.setPixel(i % width, i / width, values[2 + i].toUInt());
    return image;
}

// Equal but for the rounding of the trip through premultiplied pixels.
bool samePicture(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return false;
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24}) {
                if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 2)
                    return false;
            }
        }
    }
    return true;
}

class WindowIdentityTest : public E2ETest, public ::testing::WithParamInterface<Tree>
{
protected:
    // `cmake --install` of the build into `prefix`, as a user installs it.
    bool install(const QString& prefix)
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(BRENVIK_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(BRENVIK_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix});
        const bool installed = cmake.waitForFinished(60000) &&
                               cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
        saveArtifact(QStringLiteral("install.log"), cmake.readAll());
        return installed;
    }
};

TEST_P(WindowIdentityTest, WindowsNameTheDesktopEntryAndShowTheProgramsIcon)
{
    const Tree& tree = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDisplay());
    ProgramUnderTest::Options options;
    options.display = displayName();
    // Where the desktop entry lies, and the picture the windows must show.
    QString applications = QStringLiteral(BRENVIK_SOURCE_DIR "/core/bundle");
    QImage icon(QStringLiteral(BRENVIK_BUILD_DIR "/Brenvik.app/Contents/Resources/Brenvik.png"));
    QTemporaryDir prefix;
    if (tree.installed) {
        ASSERT_TRUE(install(prefix.path())) << "cmake --install failed: see install.log";
        applications = prefix.filePath(QStringLiteral("share/applications"));
        const QString themeIcon =
            prefix.filePath(QStringLiteral("share/icons/hicolor/128x128/apps/%1.png")
                                .arg(AutostartEntries::desktopEntryKeys(
                                         applications + QStringLiteral("/brenvik.desktop"))
                                         .value(QStringLiteral("Icon"))));
        ASSERT_TRUE(QFile::exists(themeIcon)) << themeIcon.toStdString();
        icon = QImage(128, 128, QImage::Format_ARGB32);
        icon.fill(QColor(0x33, 0x66, 0xcc));
        ASSERT_TRUE(QFile::remove(themeIcon) && icon.save(themeIcon));
        options.program = prefix.filePath(QStringLiteral("bin/brenvik"));
        options.unwrapped = true; // a launcher script: a tool around it would watch the shell
        options.variables.insert(QStringLiteral("XDG_DATA_DIRS"),
                                 prefix.filePath(QStringLiteral("share")) +
                                     QStringLiteral(":/usr/local/share:/usr/share"));
    }
    ASSERT_FALSE(icon.isNull());

    // A first start: the first-run window opens by itself.
    ASSERT_TRUE(program().start(options)) << program().startError().toStdString();
    const auto found = windows().waitForTitle(program().pid(), kWelcomeTitle, 1, kWindowMs);
    ASSERT_TRUE(found.has_value()) << "no first-run window";
    const DisplayWindows::Window& window = found->first();

    const std::optional<QString> wmClass = windows().property(window, QStringLiteral("WM_CLASS"));
    ASSERT_TRUE(wmClass.has_value()) << "the window has no WM_CLASS";
    static const QRegularExpression pair(QStringLiteral("^\"([^\"]*)\", \"([^\"]*)\"$"));
    const QRegularExpressionMatch names = pair.match(*wmClass);
    ASSERT_TRUE(names.hasMatch()) << wmClass->toStdString();
    const QString entryPath =
        applications + QLatin1Char('/') + names.captured(1) + QStringLiteral(".desktop");
    const QMap<QString, QString> entry = AutostartEntries::desktopEntryKeys(entryPath);
    ASSERT_FALSE(entry.isEmpty()) << "no desktop entry " << entryPath.toStdString()
                                  << " for WM_CLASS " << wmClass->toStdString();
    EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")), names.captured(2));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), names.captured(1));

    const std::optional<QString> numbers =
        windows().property(window, QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"));
    ASSERT_TRUE(numbers.has_value()) << "the window has no icon (_NET_WM_ICON)";
    const QImage shown = firstIcon(*numbers);
    shown.save(artifactPath(QStringLiteral("window-icon.png")));
    EXPECT_TRUE(samePicture(shown, icon)) << "the window's icon (window-icon.png, " << shown.width()
                                          << " x " << shown.height() << ") is not the program's";
}

INSTANTIATE_TEST_SUITE_P(Trees, WindowIdentityTest,
                         ::testing::Values(Tree{"BuildTree", false}, Tree{"Installed", true}),
                         [](const ::testing::TestParamInfo<Tree>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
