// A preference file the program cannot use (malformed, binary, empty, too large, a folder, a
// pipe, unreadable, on a full file system): the program starts with its defaults and keeps
// running, saving either works or says that it failed, and the old file is never lost. A file
// it can use although it looks odd (a byte order mark, CRLF, a text that holds a NUL) gives its
// settings, and is never set aside.
#include "PreferenceKeys.h"
#include "ProgramFaultFixture.h"
#include "VolumeSource.h"
#include "welcomewin.h"

#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveFailed = "Failed to save data to preference file for some strange reason.";

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files beside the preference file whose names start with its name and `suffix`.
std::vector<fs::path> siblings(const fs::path& file, const std::string& suffix)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(file.filename().string() + suffix, 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

enum class Outcome {
    SetAside,   // the bytes are kept in <file>.malformed-<time>, a new file is written
    Refused,    // saving fails with the message, what stood there stays as it was
};

struct UnusableFile {
    const char* name;
    std::function<bool(const fs::path& file, std::string& why)> make; // false: cannot be made here
    Outcome outcome;
};

void PrintTo(const UnusableFile& row, std::ostream* out)
{
    *out << row.name;
}

bool bytes(const fs::path& file, const std::string& content)
{
    writeAll(file, content);
    return true;
}

const UnusableFile kRows[] = {
    {"Malformed", [](const fs::path& f, std::string&) { return bytes(f, "<plist><dict><key>UG</key><str"); },
     Outcome::SetAside},
    {"Binary", [](const fs::path& f, std::string&) { return bytes(f, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)); },
     Outcome::SetAside},
    {"WrongType", [](const fs::path& f, std::string&) {
         return bytes(f, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>UG</string></array></plist>");
     }, Outcome::SetAside},
    {"Empty", [](const fs::path& f, std::string&) { return bytes(f, ""); }, Outcome::SetAside},
    {"Oversized", [](const fs::path& f, std::string&) {
         return bytes(f, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>EmailReference</key><string>" +
                             std::string(2 << 20, 'x') + "</string></dict></plist>");
     }, Outcome::SetAside},
    {"Folder", [](const fs::path& f, std::string&) {
         fs::create_directories(f / "inside");
         return true;
     }, Outcome::Refused},
    {"Pipe", [](const fs::path& f, std::string&) { return ::mkfifo(f.c_str(), 0600) == 0; }, Outcome::Refused},
    {"Unreadable", [](const fs::path& f, std::string& why) {
         if (::geteuid() == 0) {
             why = "root reads every file";
             return false;
         }
         writeAll(f, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
         return ::chmod(f.c_str(), 0) == 0;
     }, Outcome::Refused},
};

class PreferenceFileTest : public ProgramFault {
protected:
    void SetUp() override
    {
        ProgramFault::SetUp();
        // The preference store reads a file once per process.
        if (s_opened)
            GTEST_SKIP() << "each case wants a process of its own (ctest gives it one)";
        s_opened = true;
    }

    // App's settings as the defaults give them.
    static void expectDefaults(const class brenvik::App& app)
    {
        EXPECT_EQ(app.smtpport, 25);
        EXPECT_EQ(app.Fontsized, 13);
        EXPECT_EQ(app.UseDef.toUtf8(), "Y");
        EXPECT_EQ(app.warningsound.toUtf8(), "YES");
        EXPECT_EQ(app.UndreGransAndradiskar, 100.0);
        EXPECT_FALSE(app.OtherVolumesChecked);
    }

    static bool s_opened;
};

bool PreferenceFileTest::s_opened = false;

class PreferenceFileFault : public PreferenceFileTest, public testing::WithParamInterface<UnusableFile> {};

TEST_P(PreferenceFileFault, TheProgramRunsWithDefaultsAndTheOldFileIsKept)
{
    InProcessProgram& program = InProcessProgram::instance();
    const fs::path file = program.preferenceFile();
    std::string why;
    if (!GetParam().make(file, why))
        GTEST_SKIP() << why;
    const auto kind = fs::symlink_status(file).type();
    const std::string before = kind == fs::file_type::regular ? readAll(file) : std::string();

    m_app = program.open();
    expectDefaults(*m_app);
    tick(5);
    m_app->smtpport = 2525;
    m_app->writePrefs(); // as "Done" in the preferences window saves
    tick(5);

    if (GetParam().outcome == Outcome::SetAside) {
        EXPECT_EQ(m_messages.count(kSaveFailed), 0);
        const std::vector<fs::path> aside = siblings(file, ".malformed-");
        ASSERT_EQ(aside.size(), 1u) << "the unusable file was not kept aside";
        EXPECT_TRUE(readAll(aside.front()) == before) << "the kept file lost bytes";
        EXPECT_NE(readAll(file).find("<string>2525</string>"), std::string::npos) << "the new file lacks the setting";
    } else {
        EXPECT_EQ(m_messages.count(kSaveFailed), 1);
        EXPECT_EQ(fs::symlink_status(file).type(), kind) << "what stood there was replaced";
        if (kind == fs::file_type::regular) {
            EXPECT_TRUE(readAll(file) == before);
        }
        if (kind == fs::file_type::directory) {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferenceFileFault, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<UnusableFile>& info) { return info.param.name; });

// A file the program reads: the quiet settings with SMTPport 587 and the row's changes, its
// bytes then rewritten as an editor might.
struct OddFile {
    const char* name;
    InProcessProgram::PreferenceEntries changes;
    std::function<std::string(const std::string&)> rewrite;
    std::function<void(const class brenvik::App&)> expect; // beyond what every row expects
    bool firstRun = false; // the first-run window opens: "FirstTime" holds no text
};

void PrintTo(const OddFile& row, std::ostream* out)
{
    *out << row.name;
}

std::string withByteOrderMark(const std::string& text)
{
    return "\xEF\xBB\xBF" + text;
}

std::string withCrLf(const std::string& text)
{
    std::string result;
    for (char c : text)
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

std::string unchanged(const std::string& text)
{
    return text;
}

const std::string kNul(1, '\0');

void expectStartupLimitDefault(const class brenvik::App& app)
{
    const std::optional<int64_t> sizeKilobytes = app.volumeSource().startupSizeKilobytes();
    ASSERT_TRUE(sizeKilobytes.has_value());
    EXPECT_TRUE(app.startupLimitKnown());
    EXPECT_EQ(app.UndreGrans, brenvik::PreferenceKeys::defaultStartupLimit(*sizeKilobytes, app.bytesvalue));
}

const OddFile kOddRows[] = {
    {"ByteOrderMark", {{"UG", "<string>7.5</string>"}}, withByteOrderMark,
     [](const auto& app) { EXPECT_EQ(app.UndreGrans, 7.5); }},
    {"ByteOrderMarkAndCrLf", {{"UG", "<string>7.5</string>"}},
     [](const std::string& text) { return withByteOrderMark(withCrLf(text)); },
     [](const auto& app) { EXPECT_EQ(app.UndreGrans, 7.5); }},
    {"RawNulInUG", {{"UG", "<string>7.5" + kNul + "</string>"}}, unchanged, expectStartupLimitDefault},
    {"NulReferenceInUG", {{"UG", "<string>7.5&#0;</string>"}}, unchanged, expectStartupLimitDefault},
    {"NulReferencesInTexts",
     {{"EmailSMTP", "<string>&#x0;mail.example.invalid</string>"}, {"FontS", "<string>20&#0;</string>"}},
     withByteOrderMark,
     [](const auto& app) {
         EXPECT_EQ(app.emailSMTP.toUtf8(), brenvik::PreferenceKeys::kDefaultSmtpServer);
         EXPECT_EQ(app.Fontsized, 13);
     }},
    {"RawNulInTheFirstRunMarker", {{"FirstTime", "<string>nope" + kNul + "</string>"}}, unchanged,
     [](const auto&) {}, true},
};

class OddPreferenceFile : public PreferenceFileTest, public testing::WithParamInterface<OddFile> {};

TEST_P(OddPreferenceFile, TheProgramReadsItsSettingsAndKeepsTheFile)
{
    InProcessProgram& program = InProcessProgram::instance();
    const fs::path file = program.preferenceFile();
    InProcessProgram::PreferenceEntries changes = {{"SMTPport", "<string>587</string>"},
                                                   {"EmailReference", "<string>Desk</string>"}};
    changes.insert(changes.end(), GetParam().changes.begin(), GetParam().changes.end());
    program.writeQuietPreferences(changes);
    writeAll(file, GetParam().rewrite(readAll(file)));

    m_app = program.open();
    EXPECT_EQ(m_app->smtpport, 587);
    EXPECT_EQ(m_app->emailReference.toUtf8(), "Desk");
    EXPECT_EQ(m_app->UseDef.toUtf8(), "Y");
    EXPECT_TRUE(m_app->ShowIcon);
    EXPECT_EQ(bool(fw::findWindow<class brenvik::welcomewin>()), GetParam().firstRun);
    tick(5);
    GetParam().expect(*m_app);
    m_app->smtpport = 2525;
    m_app->writePrefs();
    tick(5);
    EXPECT_EQ(m_messages.count(kSaveFailed), 0);
    EXPECT_TRUE(siblings(file, ".").empty()) << "the file was set aside";
    EXPECT_NE(readAll(file).find("<string>2525</string>"), std::string::npos) << "the new file lacks the setting";
}

INSTANTIATE_TEST_SUITE_P(Faults, OddPreferenceFile, testing::ValuesIn(kOddRows),
                         [](const testing::TestParamInfo<OddFile>& info) { return info.param.name; });

// The preference folder lies on a file system that is full: the file's settings are read, a
// save fails with the message and leaves the old file as it was.
TEST_F(PreferenceFileFault, OnAFullFileSystemSavingFailsAndTheOldFileStays)
{
    if (!s_volumes)
        GTEST_SKIP() << s_why;
    InProcessProgram& program = InProcessProgram::instance();
    const fs::path folder = program.configHome();
    ASSERT_EQ(::mount("brenvik-full", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700"), 0);
    const fs::path file = program.preferenceFile();
    program.writeQuietPreferences({{"SMTPport", "<string>587</string>"}});
    const std::string before = readAll(file);
    {
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), std::streamsize(block.size())))
            filler.flush();
    }

    m_app = program.open();
    EXPECT_EQ(m_app->smtpport, 587);
    tick(5);
    m_app->smtpport = 2525;
    m_app->writePrefs();
    tick(5);
    EXPECT_EQ(m_messages.count(kSaveFailed), 1);
    EXPECT_TRUE(readAll(file) == before) << "the old file changed";
    EXPECT_TRUE(siblings(file, ".").empty()) << "a temporary file was left behind";
}

} // namespace
