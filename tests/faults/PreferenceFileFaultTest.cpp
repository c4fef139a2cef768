// A preference file the program cannot use (malformed, binary, empty, too large, a folder, a
// pipe, unreadable, on a full file system): the program starts with its defaults and keeps
// running, saving either works or says that it failed, and the old file is never lost.
#include "ProgramFaultFixture.h"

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

class PreferenceFileFault : public ProgramFault, public testing::WithParamInterface<UnusableFile> {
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

bool PreferenceFileFault::s_opened = false;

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
