/*
 * Checks what the vendor plug-ins report about the running program and the machine. Entries of the
 * binding table are compared against independent sources: the application file and name against
 * /proc/self/exe, the computer name against gethostname, and the system font against Qt's general
 * font. The Delay entry is timed to confirm it both waits and keeps events flowing. A separate
 * table of executable paths shows how RunningProgram derives bundle folder, name and identifier.
 * Returned strings go through VendorPlugins::take to become std::string.
 */
#include "RunningProgram.h"
#include "VendorPlugins.h"
#include "VendorServices.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace {

using E = VendorPlugins::Entry;
namespace fs = std::filesystem;

class Facts : public testing::Test {
protected:
    // Loaded once for the suite; every test shares the same bindings.
    static void SetUpTestSuite() { VendorPlugins::load(); }
    static const fw::BindingTable& b() { return VendorPlugins::bindings(); }
};

TEST_F(Facts, TheRunningProgramAndItsName)
{
    // Adopted so the returned object is released when the handle goes.
    auto file = fw::OwnedHandle::adopt(b().call<FrameworkObject(FrameworkObject)>(E::ApplicationFile, nullptr));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(VendorPlugins::take(fw::VendorServices::folderItemPosixPath(file.get())), self.string());
    EXPECT_EQ(VendorPlugins::take(b().call<RuntimeString*(FrameworkObject)>(E::ApplicationName, nullptr)),
              self.filename().string());
}

TEST_F(Facts, ComputerNameAndSystemFont)
{
    // gethostname gets one byte less than the zeroed buffer, so the last byte stays a terminator
    // even if the name is cut.
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(VendorPlugins::take(b().call<RuntimeString*()>(E::Computername)), host);
    const std::string font = VendorPlugins::take(b().call<RuntimeString*()>(E::SystemFont));
    EXPECT_EQ(font, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString());
    // Non-empty as well, so the comparison cannot pass on two empty names.
    EXPECT_FALSE(font.empty());
}

TEST_F(Facts, DelayReturnsAfterItsTimeWhileEventsGoOn)
{
    bool fired = false;
    // A 50 ms timer lies well inside the 0.3 s delay and can only fire if Delay keeps handling
    // events.
    QTimer::singleShot(50, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    b().call<void(double)>(E::Delay, 0.3);
    // elapsed() is in milliseconds: 0.3 s means at least 300.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(fired) << "a timer due during the delay ran";

    clock.restart();
    // Negative, zero and NaN durations must each return at once; all three together stay under 100
    // ms.
    for (double seconds : {-1.0, 0.0, std::nan("")})
        b().call<void(double)>(E::Delay, seconds);
    EXPECT_LT(clock.elapsed(), 100);
}

// Where the bundle, its name and its identifier come from, for programs inside and outside
// bundles.
TEST(RunningProgramBundles, NameAndIdentifier)
{
    const fs::path root = VendorPlugins::scratch("bundles");
    const fs::path withInfo = root / "With.app/Contents";
    fs::create_directories(withInfo / "MacOS");
    std::ofstream(withInfo / "Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
           "<string>org.brenvik.with</string><key>CFBundleName</key><string>With</string></dict></plist>";
    // An upper-case ".APP" still counts as a bundle, and its cut-off plist leaves the identifier
    // to fall back to the name.
    const fs::path broken = root / "Broken.APP/Contents";
    fs::create_directories(broken / "MacOS");
    std::ofstream(broken / "Info.plist") << "<plist><dict><key>CFBundleIdentifier";
    // An identifier that holds a NUL is no text; a byte order mark before the text is allowed.
    const fs::path nul = root / "Nul.app/Contents";
    fs::create_directories(nul / "MacOS");
    std::ofstream(nul / "Info.plist", std::ios::binary)
        << "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>org.brenvik" + std::string(1, '\0') +
               "x</string></dict></plist>";
    const fs::path marked = root / "Marked.app/Contents";
    fs::create_directories(marked / "MacOS");
    std::ofstream(marked / "Info.plist")
        << "\xEF\xBB\xBF<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
           "<string>org.brenvik.marked</string></dict></plist>";

    struct Case {
        fs::path executable;
        std::string bundle, name, identifier;
    };
    // Where no usable identifier is read (broken, missing or NUL-holding plist), the identifier
    // equals the name; paths not shaped as X.app/Contents/MacOS/... get an empty bundle folder and
    // the executable's file name.
    const Case cases[] = {
        {withInfo / "MacOS/With", (root / "With.app").string(), "With", "org.brenvik.with"},
        {broken / "MacOS/Broken", (root / "Broken.APP").string(), "Broken", "Broken"},
        {root / "Loose.app/Contents/MacOS/Loose", (root / "Loose.app").string(), "Loose", "Loose"},
        {nul / "MacOS/Nul", (root / "Nul.app").string(), "Nul", "Nul"},
        {marked / "MacOS/Marked", (root / "Marked.app").string(), "Marked", "org.brenvik.marked"},
        {root / "bin/brenvik", "", "brenvik", "brenvik"},
        {root / "Not.app/Other/MacOS/x", "", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        // Built from the path alone; several executables here, such as Loose and bin/brenvik, are
        // never created.
        const vendor::RunningProgram program(c.executable.string());
        EXPECT_EQ(program.bundleFolder(), c.bundle);
        EXPECT_EQ(program.applicationName(), c.name);
        EXPECT_EQ(program.bundleIdentifier(), c.identifier);
    }
}

} // namespace
