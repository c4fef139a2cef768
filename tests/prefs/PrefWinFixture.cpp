/*
 * Runs one program session per test process for the preferences-window tests. The suite set-up
 * points the configuration folder and Qt's offscreen screen at a temporary folder. It then starts
 * the toolkit and the program with its plug-ins, and makes the single App with a fake volume
 * source and a status item, all kept in a shared record that is never freed. SetUp resets App's
 * settings and the volume readings to a fixed baseline, routes the warning windows to counters and
 * removes the preference file, so every test starts alike. The helpers find controls by name and
 * drive them as a user would.
 */
#include "PrefWinFixture.h"

#include "CheckBox.h"
#include "EditField.h"
#include "Exceptions.h"
#include "Listbox.h"
#include "MailClasses.h"
#include "ProgramClasses.h"
#include "ProgramResources.h"
#include "ProgramWindows.h"
#include "RectControl.h"
#include "Resources.h"
#include "StaticText.h"
#include "TemporaryFolder.h"
#include "TestSession.h"
#include "Window.h"
#include "plugins/CocoaStatusItemKWB.h"

#include <QAbstractButton>
#include <QTest>

#include <cstdlib>
#include <fstream>

namespace {

const std::filesystem::path kBuild(BRENVIK_BUILD_DIR);

// Every test of this process shares one configuration folder and one App.
struct Shared {
    std::filesystem::path configHome;
    fw::Ref<AppObject> app;
    FakeVolumeSource* volumes = nullptr;
};

// Never destroyed: App and its status item must not go away after the runtime at exit.
Shared& shared()
{
    static Shared* s = new Shared;
    return *s;
}

// Qt's offscreen platform with one main screen of 1440 x 900, set before the QApplication
// exists (QT_QPA_PLATFORM chosen here wins over the framework's plain offscreen choice).
void chooseScreen(const std::filesystem::path& folder)
{
    const std::filesystem::path config = folder / "screens.json";
    std::ofstream(config) << R"({"screens": [{"name": "Main", "x": 0, "y": 0, "width": 1440, "height": 900,)"
                             R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

void resetVolumes(FakeVolumeSource& volumes)
{
    // Starts from a default source; the startup volume then has 500e9 bytes (500000000 KB) free of
    // 1000000000 KB, and it is the only volume listed.
    volumes = FakeVolumeSource{};
    volumes.startupFree = 500e9;
    volumes.startupFreeKB = 500000000;
    volumes.startupSizeKB = 1000000000;
    volumes.volumes = {brenvik::VolumeReading{"File System", 500e9, true}};
}

void startProgram()
{
    fw::installMailClasses();
    fw::ApplicationSetup setup;
    setup.pluginFolders = {{kBuild / "Brenvik.app/Contents/Plugins"}};
    setup.declareProgramClasses = &brenvik::ProgramClasses::declareAll;
    setup.bindDeclarations = &brenvik::ProgramClasses::bindDeclarations;
    // An ASSERT in a void helper only returns from that helper, but a failed start is still
    // reported as a test failure.
    ASSERT_GT(fw::TestSession::start(setup), 0);
    fw::setResourceFilePath((kBuild / "Brenvik.app/Contents/Resources/Brenvik.resources").string());
    // Exceptions raised in event handlers become test failures instead of passing unnoticed.
    fw::setUnhandledExceptionHandler(
        [](const fw::RuntimeException& e) { ADD_FAILURE() << "an event handler raised " << e.what(); });
}

} // namespace

void PrefWinFixture::SetUpTestSuite()
{
    Shared& s = shared();
    // Runs once per process: a later suite derived from this fixture finds App already made and
    // reuses the same session.
    if (s.app)
        return;
    static const TemporaryFolder configFolder("brenvik-prefs-test"); // goes when the process ends
    s.configHome = configFolder.path();
    ::setenv("XDG_CONFIG_HOME", s.configHome.c_str(), 1);
    chooseScreen(s.configHome);
    // The screen choice comes before the toolkit set-up, because it must be made before the
    // QApplication exists.
    ToolkitFixture::SetUpTestSuite();
    startProgram();
    s.app = fw::makeRef<AppObject>();
    auto source = std::make_unique<FakeVolumeSource>();
    // The raw pointer is taken before the source moves into App, which owns it from then on;
    // volumes() reaches the source through this pointer.
    s.volumes = source.get();
    s.app->setVolumeSource(std::move(source));
    s.app->bytesvalue = 1000;
    s.app->SysMenu = brenvik::CocoaStatusItemKWB::create();
    s.app->SysMenu->CreateMenu();
}

void PrefWinFixture::TearDownTestSuite()
{
    brenvik::ProgramResources::release();
}

void PrefWinFixture::SetUp()
{
    AppObject& a = app();
    // setStartupLimit leaves the limit known; tests that need an unknown limit call
    // takeDefaultStartupLimit.
    a.setStartupLimit(20);
    a.LoginItemSet = "No";
    a.Fontsized = 13;
    a.SavedCol = fw::RGB(255, 0, 128);
    a.UseDef = "Y";
    a.uptimeItemSet = "No";
    a.warningsound = "YES";
    a.emailWarn = false;
    a.emailWarnSMTPpass = false;
    a.emailMail = "";
    a.emailSMTP = "smtp.example.com";
    a.emailReference = "Mac Test";
    a.emailUsername = "";
    a.emailPassword = "";
    a.UndreGransAndradiskar = 100;
    a.OtherVolumesChecked = false;
    a.SuperAllVol = true;
    a.OtherVolumesString = "";
    a.smtpport = 25;
    a.ShowIcon = true;
    a.VarningUtford = true;
    a.varnadevolumes = {""};
    resetVolumes(volumes());
    brenvik::WindowOpeners& openers = brenvik::ProgramWindows::openers();
    // The openers record instead of opening windows: showVarning counts its calls, and
    // openVarning2 records the volume name App set for it.
    openers.showVarning = [this] { ++varningShown; };
    openers.openVarning2 = [this] { varning2Volumes.push_back(app().volnameforotherdrive.toUtf8()); };
    // Removed so a test can tell whether Done wrote the file; removing a file that does not exist
    // is not an error.
    std::filesystem::remove(preferenceFile());
}

void PrefWinFixture::TearDown()
{
    ToolkitFixture::TearDown();
    app().CloseSysUptime();
}

AppObject& PrefWinFixture::app()
{
    return *shared().app;
}

FakeVolumeSource& PrefWinFixture::volumes()
{
    return *shared().volumes;
}

std::filesystem::path PrefWinFixture::preferenceFile()
{
    // Outside a bundle the preference domain is the program's file name.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // The name comes from the running executable through /proc, so it matches the test binary's
    // own file name.
    return shared().configHome / (self.filename().string() + ".plist");
}

std::filesystem::path PrefWinFixture::artifactFolder()
{
    const std::filesystem::path folder = kBuild / "tests/artifacts";
    std::filesystem::create_directories(folder);
    return folder;
}

fw::Ref<PrefWindow> PrefWinFixture::open()
{
    return brenvik::PrefWin();
}

void PrefWinFixture::click(PrefWindow& window, const char* control)
{
    QWidget* widget = window.control<fw::RectControl>(control).widget();
    ASSERT_NE(widget, nullptr) << control;
    // Buttons, check boxes included, are clicked through Qt so their clicked signals and toggling
    // run. Other widgets get a mouse click at their centre.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->click();
    else
        QTest::mouseClick(widget, Qt::LeftButton);
}

bool PrefWinFixture::isEnabled(PrefWindow& window, const char* control)
{
    return window.control<fw::RectControl>(control).Enabled();
}

std::string PrefWinFixture::text(PrefWindow& window, const char* control)
{
    fw::Control& c = window.control(control);
    // An edit field gives its own text; any other control is read as a static text.
    if (auto* field = dynamic_cast<fw::EditField*>(&c))
        return field->Text().toUtf8();
    return window.control<fw::StaticText>(control).Text().toUtf8();
}

void PrefWinFixture::setText(PrefWindow& window, const char* control, const char* value)
{
    window.control<fw::EditField>(control).setText(value);
}

bool PrefWinFixture::isChecked(PrefWindow& window, const char* control)
{
    return window.control<fw::CheckBox>(control).Value();
}

void PrefWinFixture::setChecked(PrefWindow& window, const char* control, bool value)
{
    // Clicks only when the state differs, so the box toggles at most once and its handler runs
    // only on a real change.
    if (isChecked(window, control) != value)
        click(window, control);
}

std::vector<std::string> PrefWinFixture::rows(PrefWindow& window)
{
    const fw::Listbox& list = window.control<fw::Listbox>("ListBox1");
    std::vector<std::string> texts;
    for (int32_t row = 0; row < list.ListCount(); ++row)
        texts.push_back(list.List(row).toUtf8());
    return texts;
}

std::vector<std::string> PrefWinFixture::messageTexts() const
{
    std::vector<std::string> texts;
    for (const fw::String& text : messages.texts())
        texts.push_back(text.toUtf8());
    return texts;
}
