// Editing in the preferences window: the arrows, the other-volume list's "+" and "-", and
// "Done", which writes App, re-arms the warnings, switches the uptime item, ticks, saves and
// closes.
#include "PrefWinFixture.h"

#include "BevelButton.h"
#include "CheckBox.h"
#include "EditField.h"
#include "FolderItem.h"
#include "Listbox.h"
#include "ProgramWindows.h"
#include "PushButton.h"
#include "SelectFolderDialog.h"
#include "TabPanel.h"
#include "TmpfsMount.h"
#include "Timer.h"
#include "UptimeClock.h"
#include "plugins/CocoaStatusItemKWB.h"

#include <QFile>
#include <QTest>
#include <QVariant>
#include <QWindow>
#include <QXmlStreamReader>

#include <map>
#include <optional>
#include <unistd.h>

namespace {

// Adds to the shared fixture a way to press Done and a way to read back what Done saved.
class PrefWinEditTest : public PrefWinFixture {
protected:
    void pressDone(PrefWindow& w) { w.control<fw::PushButton>("Okidoki").push(); }

    // The preference file as key -> value: a text as "<string>" and the text, a Boolean as
    // "true" or "false".
    static std::map<std::string, std::string> storedPreferences()
    {
        std::map<std::string, std::string> values;
        QFile file(QString::fromStdString(preferenceFile().string()));
        if (!file.open(QIODevice::ReadOnly))
            return values;
        QXmlStreamReader xml(&file);
        QString key;
        // readNextStartElement descends into plist and dict instead of skipping them, so each key
        // and the value element after it are met in turn. A value is stored under the last key
        // read.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"plist" || xml.name() == u"dict")
                continue;
            if (xml.name() == u"key") {
                key = xml.readElementText();
            } else if (xml.name() == u"true" || xml.name() == u"false") {
                values[key.toStdString()] = xml.name().toString().toStdString();
                // true and false are empty elements, so the reader is moved past them by hand;
                // readElementText does this for the other values.
                xml.skipCurrentElement();
            } else {
                // Other values keep their element name, so a string Office becomes
                // "<string>Office" and a string "true" can't be mistaken for a Boolean.
                values[key.toStdString()] = "<" + xml.name().toString().toStdString() + ">" + xml.readElementText().toStdString();
            }
        }
        return values;
    }
};

// ---- the arrows ----

TEST_F(PrefWinEditTest, ArrowsStepTheirFieldOnceOnReleaseWhereverItIs)
{
    // Each case gives the arrow, its tab, its field, and the field's text before and after one
    // press and release. The font size moves within 10 to 18: a size past the bound it moves
    // toward is pulled to that bound (25 up gives 18, 5 down gives 10), otherwise it steps by 1 (5
    // up gives 6, 25 down gives 24). The limit fields step by 1 from any number, and a non-number
    // counts as 0.
    const struct {
        const char* button;
        int tab;
        const char* field;
        const char* before;
        const char* after;
    } cases[] = {
        {"TypsnittUpp", 1, "TypsnittStorlek", "18", "18"},
        {"TypsnittUpp", 1, "TypsnittStorlek", "17", "18"},
        {"TypsnittUpp", 1, "TypsnittStorlek", "25", "18"},
        {"TypsnittUpp", 1, "TypsnittStorlek", "5", "6"},
        {"TypsnittNed", 1, "TypsnittStorlek", "10", "10"},
        {"TypsnittNed", 1, "TypsnittStorlek", "11", "10"},
        {"TypsnittNed", 1, "TypsnittStorlek", "25", "24"},
        {"TypsnittNed", 1, "TypsnittStorlek", "5", "10"},
        {"BevelButton1", 0, "MinVal", "0", "1"},
        {"BevelButton1", 0, "MinVal", "7.5", "8.5"},
        {"BevelButton1", 0, "MinVal", "abc", "1"},
        {"BevelButton2", 0, "MinVal", "0", "-1"},
        {"BevelButton3", 3, "MinVal1", "100", "101"},
        {"BevelButton4", 3, "MinVal1", "-3", "-4"},
    };
    // The window takes its control states from App as it opens, so these are set before open().
    app().UseDef = "N";
    app().OtherVolumesChecked = true;
    fw::Ref<PrefWindow> w = open();
    QWindow* native = exposed(*w);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " from " << c.before);
        // The arrow's tab is shown first so the press lands on a visible control.
        w->control<fw::TabPanel>("TabPanel1").setValue(c.tab);
        auto& arrow = w->control<fw::BevelButton>(c.button);
        setText(*w, c.field, c.before);
        const QPoint centre(arrow.Left() + arrow.Width() / 2, arrow.Top() + arrow.Height() / 2);
        QTest::mousePress(native, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(arrow.Value()) << "pressed look while held";
        QTest::qWait(50);
        EXPECT_EQ(text(*w, c.field), c.before) << "holding does not step";
        // Releasing away from the arrow still steps the field once: the step is tied to the
        // release, not to where the pointer ends up.
        QTest::mouseRelease(native, Qt::LeftButton, {}, QPoint(520, 320)); // outside the arrow
        EXPECT_EQ(text(*w, c.field), c.after);
        EXPECT_FALSE(arrow.Value());
    }
    EXPECT_EQ(app().UndreGrans, 20) << "nothing reaches App before Done";
}

// ---- "+" and "-" ----

// What "+" showed while the test's folder dialog answered in the user's place.
struct PlusRun {
    bool hiddenMeanwhile = false;
    std::string caption, title, prompt;
    bool startsInAFolder = false;
};

PlusRun pressPlus(PrefWindow& w, const std::string& chosen)
{
    PlusRun run;
    // The answer stands in for the dialog while "+" runs and records how the dialog was set up.
    // Visibility is read from inside because the window is shown again by the time the click
    // returns.
    fw::SelectFolderDialog::setTestAnswer([&](const fw::SelectFolderDialog& d) -> fw::Ref<fw::FolderItem> {
        run.hiddenMeanwhile = !w.Visible();
        run.caption = d.ActionButtonCaption().toUtf8();
        run.title = d.Title().toUtf8();
        run.prompt = d.PromptText().toUtf8();
        run.startsInAFolder = d.InitialDirectory() && d.InitialDirectory()->Directory();
        // An empty path answers as a cancelled dialog.
        return chosen.empty() ? nullptr : fw::FolderItem::fromPosixPath(chosen);
    });
    PrefWinFixture::click(w, "BevelButton5");
    // Cleared before returning, because the answer captures run and chosen by reference and must
    // not outlive them or answer a later dialog.
    fw::SelectFolderDialog::setTestAnswer({});
    return run;
}

TEST_F(PrefWinEditTest, PlusRefusesWhatIsNoOtherVolumeAndAlwaysComesBack)
{
    const struct {
        const char* chosen; // empty: cancelled
        const char* message;
    } cases[] = {
        {"", nullptr},
        {"/", "You Can't Add your System Volume."},
        {"/etc", "This doesn't seem to be a Volume."},
    };
    app().OtherVolumesChecked = true;
    app().SuperAllVol = false;
    fw::Ref<PrefWindow> w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        messages.clear();
        const PlusRun run = pressPlus(*w, c.chosen);
        EXPECT_TRUE(run.hiddenMeanwhile);
        EXPECT_TRUE(w->Visible()) << "shown again on every path";
        EXPECT_EQ(run.caption, "Select");
        EXPECT_EQ(run.title, "Select A Volume");
        EXPECT_EQ(run.prompt, "Select A Volume");
        EXPECT_TRUE(run.startsInAFolder);
        EXPECT_EQ(messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The cases share one window, so an empty list after each case shows that nothing refused
        // or cancelled was ever added.
        EXPECT_TRUE(rows(*w).empty());
    }
}

TEST_F(PrefWinEditTest, PlusAddsAnotherVolumesNameAsOftenAsItIsChosen)
{
    // Another volume to choose: one of the machine's, else a tmpfs of the test's own.
    std::optional<TmpfsMount> tmpfs;
    // A tmpfs is mounted only when the machine has a single volume. The count is taken again
    // because the mount can fail, and then the test is skipped with the mount's reason.
    if (fw::VolumeCount() < 2)
        tmpfs.emplace("Brenvik Prefs " + std::to_string(::getpid()));
    if (fw::VolumeCount() < 2)
        GTEST_SKIP() << "no volume besides the startup volume: " << (tmpfs ? tmpfs->why() : "");
    // Index 1 exists because the count is at least 2 here.
    const fw::Ref<fw::FolderItem> root = fw::Volume(1);
    app().OtherVolumesChecked = true;
    app().SuperAllVol = false;
    fw::Ref<PrefWindow> w = open();
    pressPlus(*w, root->posixPath());
    // Chosen twice on purpose: "+" does not refuse a name that is already in the list.
    pressPlus(*w, root->posixPath());
    EXPECT_TRUE(messageTexts().empty());
    const std::string name = root->Name().toUtf8();
    EXPECT_EQ(rows(*w), (std::vector<std::string>{name, name}));
    pressDone(*w);
    // Done stores each row followed by a colon, so two rows of the same name give name:name:.
    EXPECT_EQ(app().OtherVolumesString.toUtf8(), name + ":" + name + ":");
}

TEST_F(PrefWinEditTest, MinusRemovesTheSelectedRowAndKeepsTheOrder)
{
    // Every case reopens the window on the same three names. -1 means no row is selected, and "-"
    // then removes nothing.
    const struct {
        int selected; // -1: none
        std::vector<std::string> left;
        const char* stored;
    } cases[] = {
        {0, {"B", "C"}, "B:C:"},
        {1, {"A", "C"}, "A:C:"},
        {2, {"A", "B"}, "A:B:"},
        {-1, {"A", "B", "C"}, "A:B:C:"},
    };
    app().OtherVolumesChecked = true;
    app().SuperAllVol = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        // Reset every round, because the previous round's Done stored its shortened list.
        app().OtherVolumesString = "A:B:C:";
        fw::Ref<PrefWindow> w = open();
        if (c.selected >= 0)
            w->control<fw::Listbox>("ListBox1").setSelected(c.selected, true);
        click(*w, "BevelButton6");
        EXPECT_EQ(rows(*w), c.left);
        pressDone(*w);
        EXPECT_EQ(app().OtherVolumesString.toUtf8(), c.stored);
    }
}

// ---- "Done" ----

TEST_F(PrefWinEditTest, DoneWritesEverySettingTicksSavesAndCloses)
{
    fw::Ref<PrefWindow> w = open();
    // Every control changed as the user would change it, disabled ones after enabling them.
    setText(*w, "MinVal", "12.5");
    // Each click toggles the state SetUp left: login item No to Yes, ShowIcon true to false,
    // UseDef Y to N, sound YES to No.
    click(*w, "CheckLoginItem");
    click(*w, "UptimeChoise");
    click(*w, "showiconcheck");
    click(*w, "UseDefault");
    // Typed as 16.9 but expected as 16 below: only the whole part of the font size is kept.
    setText(*w, "TypsnittStorlek", "16.9");
    click(*w, "checksound");
    // CheckBox1 turns e-mail warnings on before smtpcheck is clicked, so that box is enabled when
    // it is clicked. CheckBox2 does the same for CheckBox3 further down.
    click(*w, "CheckBox1");
    click(*w, "smtpcheck");
    setText(*w, "tillfield", "me@example.invalid");
    setText(*w, "smtpfield", "mail.example.invalid");
    setText(*w, "referencefield", "Office");
    setText(*w, "userfield", "user");
    setText(*w, "passwfield", "secret");
    setText(*w, "portfield", "587");
    click(*w, "CheckBox2");
    click(*w, "CheckBox3");
    setText(*w, "MinVal1", "3");
    w->control<fw::Listbox>("ListBox1").AddRow("Backup");
    w->control<fw::Listbox>("ListBox1").AddRow("Photos");
    // The volume source counts its startup-volume reads; a rise after Done shows that Done's tick
    // ran.
    const int readsBefore = volumes().startupReads;

    pressDone(*w);

    const AppObject& a = app();
    EXPECT_EQ(a.UndreGrans, 12.5);
    EXPECT_EQ(a.LoginItemSet.toUtf8(), "Yes");
    EXPECT_EQ(a.uptimeItemSet.toUtf8(), "Yes");
    EXPECT_FALSE(a.ShowIcon);
    EXPECT_EQ(a.UseDef.toUtf8(), "N");
    EXPECT_EQ(a.Fontsized, 16);
    EXPECT_EQ(a.warningsound.toUtf8(), "No");
    EXPECT_TRUE(a.emailWarn);
    EXPECT_TRUE(a.emailWarnSMTPpass);
    EXPECT_EQ(a.emailMail.toUtf8(), "me@example.invalid");
    EXPECT_EQ(a.emailSMTP.toUtf8(), "mail.example.invalid");
    EXPECT_EQ(a.emailReference.toUtf8(), "Office");
    EXPECT_EQ(a.emailUsername.toUtf8(), "user");
    EXPECT_EQ(a.emailPassword.toUtf8(), "secret");
    EXPECT_EQ(a.smtpport, 587);
    EXPECT_TRUE(a.OtherVolumesChecked);
    EXPECT_FALSE(a.SuperAllVol);
    EXPECT_EQ(a.UndreGransAndradiskar, 3);
    EXPECT_EQ(a.OtherVolumesString.toUtf8(), "Backup:Photos:");
    EXPECT_EQ(a.SavedCol, fw::RGB(255, 0, 128)) << "no control edits the custom colour";
    EXPECT_GT(volumes().startupReads, readsBefore) << "one tick ran";
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(fw::findWindow<PrefWindow>());

    // The whole file is compared, so a missing or extra key fails as surely as a wrong value.
    // Booleans are plist true/false, while numbers and the colour are strings.
    const std::map<std::string, std::string> expected = {
        {"UG", "<string>12.5"}, {"AutoLG", "<string>Yes"}, {"FontS", "<string>16"},
        {"Col", "<string>255,0,128"}, {"UseDefa", "<string>N"}, {"ShowUptime", "<string>Yes"},
        {"FirstTime", "<string>nope"}, {"Sounds", "<string>No"}, {"Emailwarning", "true"},
        {"EmailSMTPauth", "true"}, {"EmailEmail", "<string>me@example.invalid"},
        {"EmailSMTP", "<string>mail.example.invalid"}, {"EmailReference", "<string>Office"},
        {"EmailUsername", "<string>user"}, {"EmailPassword", "<string>secret"}, {"UGA", "<string>3"},
        {"OthersChecked", "true"}, {"SuperAllDisks", "false"}, {"OthersDrives", "<string>Backup:Photos:"},
        {"SMTPport", "<string>587"}, {"ShowIcon", "false"},
    };
    EXPECT_EQ(storedPreferences(), expected);
}

TEST_F(PrefWinEditTest, DisabledControlsAreStoredAsTheyStand)
{
    // Opened with e-mail off but authentication on, and neither other-volume setting on.
    app().emailWarnSMTPpass = true;
    // The name is stored unchanged although its field is not used while e-mail warnings are off.
    app().emailUsername = "kept";
    app().OtherVolumesChecked = false;
    app().SuperAllVol = false;
    app().UseDef = "Y";
    app().Fontsized = 15;
    fw::Ref<PrefWindow> w = open();
    pressDone(*w);
    EXPECT_FALSE(app().emailWarnSMTPpass) << "smtpcheck kept its created state";
    EXPECT_EQ(app().emailUsername.toUtf8(), "kept");
    EXPECT_TRUE(app().SuperAllVol) << "CheckBox3 kept its created state";
    EXPECT_EQ(app().Fontsized, 15);
    EXPECT_EQ(app().UseDef.toUtf8(), "Y");
}

TEST_F(PrefWinEditTest, ChangedStartupLimitReArmsItsWarning)
{
    // The typed text is compared with the saved limit as a number, so "20.0", " 20" and "7.50"
    // count as unchanged. "abc" and any other number rearm the warning.
    const struct {
        double saved;
        const char* typed;
        bool rearmed;
    } cases[] = {
        {20, "20", false}, {20, "20.0", false}, {20, " 20", false}, {7.5, "7.50", false},
        {20, "21", true},  {20, "abc", true},   {0, "-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        app().UndreGrans = c.saved;
        // Set true every round so that a rearm shows up as the flag turning false.
        app().VarningUtford = true;
        fw::Ref<PrefWindow> w = open();
        setText(*w, "MinVal", c.typed);
        pressDone(*w);
        EXPECT_EQ(app().VarningUtford, !c.rearmed);
    }
}

TEST_F(PrefWinEditTest, RaisedStartupLimitWarnsDuringDoneBeforeTheStoreIsWritten)
{
    volumes().startupFree = 10e9; // 10 GB
    app().UndreGrans = 5;
    // Starts true so the check below fails if the opener is never called.
    bool storedBeforeWarning = true;
    // Replaces SetUp's opener but still counts. SetUp removed the preference file, so finding it
    // absent here means the warning came before Done saved.
    brenvik::ProgramWindows::openers().showVarning = [&] {
        ++varningShown;
        storedBeforeWarning = std::filesystem::exists(preferenceFile());
    };
    fw::Ref<PrefWindow> w = open();
    setText(*w, "MinVal", "50");
    pressDone(*w);
    EXPECT_EQ(varningShown, 1);
    EXPECT_FALSE(storedBeforeWarning);
    // The changed limit rearms the warning, and the warning during Done leaves the flag true
    // again.
    EXPECT_TRUE(app().VarningUtford);
    EXPECT_TRUE(std::filesystem::exists(preferenceFile()));
}

TEST_F(PrefWinEditTest, ChangedOtherLimitOrAllVolumesChoiceEmptiesTheWarnedVolumes)
{
    const struct {
        const char* name;
        bool watching, allVolumes;
        const char* typed;
        bool toggleAll;
        bool emptied;
    } cases[] = {
        {"unchanged", true, true, "100", false, false},
        {"same number", true, true, "100.0", false, false},
        {"other limit", true, true, "99", false, true},
        {"all-volumes box only", true, true, "100", true, true},
        {"box left as created", false, false, "100", false, true},
    };
    // Backup is low; the tick of "Done" warns about it again only once the list was emptied.
    volumes().volumes.push_back(brenvik::VolumeReading{"Backup", 1e9, false});
    // In the last case CheckBox3 opens checked as created, so Done turns SuperAllVol from false to
    // true; that change also empties the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().OtherVolumesChecked = c.watching;
        app().SuperAllVol = c.allVolumes;
        app().OtherVolumesString = "Backup:";
        app().UndreGransAndradiskar = 100;
        app().varnadevolumes = {"", "Backup"};
        varning2Volumes.clear();
        fw::Ref<PrefWindow> w = open();
        setText(*w, "MinVal1", c.typed);
        if (c.toggleAll)
            click(*w, "CheckBox3");
        pressDone(*w);
        // Only a watched list that was emptied lets Done's tick warn about Backup again, through
        // openVarning2.
        const bool warnedAgain = c.emptied && c.watching;
        EXPECT_EQ(varning2Volumes, warnedAgain ? std::vector<std::string>{"Backup"} : std::vector<std::string>{});
        std::vector<std::string> warned;
        for (const fw::String& name : app().varnadevolumes)
            warned.push_back(name.toUtf8());
        // A list that was not emptied stays as it was set; an emptied one holds only what the tick
        // warned about again.
        const std::vector<std::string> expected = !c.emptied ? std::vector<std::string>{"", "Backup"}
                                                  : warnedAgain ? std::vector<std::string>{"Backup"}
                                                                : std::vector<std::string>{};
        EXPECT_EQ(warned, expected);
    }
}

TEST_F(PrefWinEditTest, UptimeBoxSwitchesTheUptimeItem)
{
    app().SysUptime = nullptr;
    app().UptimeCount = nullptr;
    fw::Ref<PrefWindow> w = open();
    pressDone(*w); // box cleared, no item: nothing happens
    EXPECT_FALSE(app().SysUptime);
    EXPECT_EQ(app().uptimeItemSet.toUtf8(), "No");

    // Holding the previous item keeps it alive, so the next item cannot reuse its address and the
    // inequality really means a new item.
    fw::Ref<brenvik::CocoaStatusItemKWB> previous;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w = open();
        setChecked(*w, "UptimeChoise", true);
        pressDone(*w);
        EXPECT_EQ(app().uptimeItemSet.toUtf8(), "Yes");
        ASSERT_TRUE(app().SysUptime);
        EXPECT_NE(app().SysUptime.get(), previous.get()) << "made anew on every Done";
        // rfind from position 0 checks that the title starts with "Uptime ".
        EXPECT_EQ(app().SysUptime->Title().toUtf8().rfind("Uptime ", 0), 0u);
        ASSERT_TRUE(app().UptimeCount);
        EXPECT_EQ(app().UptimeCount->Mode(), fw::Timer::kModeMultiple);
        EXPECT_EQ(app().UptimeCount->Period(), 1800000);
        previous = app().SysUptime;
    }
    // Releases the last item so that only App holds it.
    previous = nullptr;

    w = open();
    // Opens checked because the last Done stored "Yes".
    EXPECT_TRUE(isChecked(*w, "UptimeChoise"));
    setChecked(*w, "UptimeChoise", false);
    pressDone(*w);
    EXPECT_EQ(app().uptimeItemSet.toUtf8(), "No");
    // The timer is kept but switched off.
    EXPECT_EQ(app().UptimeCount->Mode(), fw::Timer::kModeOff);
}

// A startup limit that is still unknown (the startup volume has given no reading since the
// start) opens as an empty field; "Done" stores it as no value, never as 0, which would turn the
// warning off for good. A reading during Done's tick, or a number typed, makes it known.
TEST_F(PrefWinEditTest, DoneNeverStoresAnUnknownStartupLimitAsANumber)
{
    const struct {
        const char* name;
        const char* typed;      // nullptr: the field is left as it opened
        bool answersDuringDone; // the startup volume gives its reading again before Done's tick
        const char* stored;     // "UG" in the file, nullptr for no value
    } cases[] = {
        {"left empty, still no reading", nullptr, false, nullptr},
        {"left empty, the reading comes", nullptr, true, "<string>200"}, // 1000 GB / 5
        {"a number typed", "7.5", false, "<string>7.5"},
        {"0 typed", "0", false, "<string>0"},
    };
    // Copied once, so each case can bring back a source that answers.
    const FakeVolumeSource answering = volumes(); // as SetUp made them: 500 GB free of 1000 GB
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an unknown limit: the startup volume gives no reading, and App
        // takes its default, which the assertion confirms is unknown.
        volumes().silenceStartupVolume();
        app().takeDefaultStartupLimit();
        ASSERT_FALSE(app().startupLimitKnown());
        app().VarningUtford = false;
        fw::Ref<PrefWindow> w = open();
        EXPECT_EQ(text(*w, "MinVal"), "");
        if (c.typed)
            setText(*w, "MinVal", c.typed);
        // Restoring the answering source before Done lets Done's tick take a reading.
        if (c.answersDuringDone)
            volumes() = answering;
        pressDone(*w);
        const std::map<std::string, std::string> stored = storedPreferences();
        const auto ug = stored.find("UG");
        // A missing key and a null expectation both read as "no value", so the two compare
        // directly.
        EXPECT_EQ(ug == stored.end() ? "no value" : ug->second, c.stored ? c.stored : "no value");
        EXPECT_EQ(app().startupLimitKnown(), c.stored != nullptr);
        EXPECT_EQ(varningShown, 0);
        volumes() = answering;
    }
}

} // namespace
