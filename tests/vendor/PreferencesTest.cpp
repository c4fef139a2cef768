/*
 * Tests the program's preference store object, reached only through its bound entry points for
 * copying, setting and saving a value, against plist files under XDG_CONFIG_HOME. Each test
 * derives its own domain, and so its own file, from its name. The fixture helpers turn text into
 * runtime strings for each call, unlock those strings afterwards and adopt the objects that come
 * back. Tests either write a file by hand and read it through the store, or save through the store
 * and read the result back with vendor::PreferenceDomain, libplist, python3's plistlib or xmllint.
 * Together they cover each value type, file mode 0600, the size limit, malformed files, NUL and
 * other characters XML cannot hold, a folder in the file's place, bad domains and the current
 * application's name.
 */
#include "PreferenceDomain.h"
#include "RunningProgram.h"
#include "VendorPlugins.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

using E = VendorPlugins::Entry;
namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program's side of the preference store, through the bound members only.
class Preferences : public testing::Test {
protected:
    // Loading once per suite serves every test in it.
    static void SetUpTestSuite() { VendorPlugins::load(); }

    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        domain = std::string("org.brenvik.test.") + info->name();
        // A parameterised test name such as "Case/1" becomes "Case-1", so the domain stays a
        // single file name; a domain holding '/' is refused, as BadDomainsKeysAndValuesAreRefused
        // shows.
        for (char& c : domain) {
            if (c == '/')
                c = '-';
        }
        store = VendorPlugins::newObject("CFPreferencesKWB");
        ASSERT_TRUE(store);
    }

    static const fw::BindingTable& b() { return VendorPlugins::bindings(); }

    // The path where the store is expected to keep this domain's file.
    fs::path file() const { return fs::path(std::getenv("XDG_CONFIG_HOME")) / (domain + ".plist"); }

    // Each call gives a new runtime string, which the caller must unlock after use.
    RuntimeString* id() const { return fw::String(domain).toRuntime(); }

    // Makes a string object; it serves both as a key and as a string value given to set.
    fw::OwnedHandle key(const std::string& name) const
    {
        RuntimeString* text = fw::String(name).toRuntime();
        auto object = fw::OwnedHandle::adopt(b().call<FrameworkObject(RuntimeString*)>(E::NewString, text));
        fw::unlockString(text);
        return object;
    }

    // Gives an empty handle when the key is missing, its value is of no type the store gives back,
    // or the domain is refused.
    fw::OwnedHandle copy(const std::string& name) const
    {
        fw::OwnedHandle k = key(name);
        RuntimeString* app = id();
        auto value = fw::OwnedHandle::adopt(
            b().call<FrameworkObject(FrameworkObject, FrameworkObject, RuntimeString*)>(E::CopyAppValue, store.get(), k.get(), app));
        fw::unlockString(app);
        return value;
    }

    // A null value removes the key, as the "Gone" key in ValuesRoundTripThroughAFileOfMode0600
    // shows.
    void set(const std::string& name, FrameworkObject value) const
    {
        fw::OwnedHandle k = key(name);
        RuntimeString* app = id();
        b().call<void(FrameworkObject, FrameworkObject, FrameworkObject, RuntimeString*)>(E::SetAppValue, store.get(),
                                                                                          k.get(), value, app);
        fw::unlockString(app);
    }

    bool synchronize() const
    {
        RuntimeString* app = id();
        const int32_t written = b().call<int32_t(FrameworkObject, RuntimeString*)>(E::AppSynchronize, store.get(), app);
        fw::unlockString(app);
        // Only the low byte holds the answer.
        return (written & 0xFF) != 0;
    }

    fw::OwnedHandle boolean(bool value) const
    {
        // The entry point takes 1 or 0, not a C++ bool.
        return fw::OwnedHandle::adopt(b().call<FrameworkObject(int32_t)>(E::NewBoolean, value ? 1 : 0));
    }

    std::string str(FrameworkObject object) const
    {
        return VendorPlugins::take(b().call<RuntimeString*(FrameworkObject)>(E::StringStr, object));
    }

    std::string domain;
    fw::OwnedHandle store;
};

// One key per plist type; Blob and List have no class the store gives back, so copying them gives
// no object.
const char* kStoredFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Text</key><string>smtp.example.invalid</string>
	<key>Empty</key><string></string>
	<key>Yes</key><true/>
	<key>No</key><false/>
	<key>Port</key><integer>587</integer>
	<key>Minus</key><integer>-3</integer>
	<key>Real</key><real>7.5</real>
	<key>Blob</key><data>AAEC</data>
	<key>List</key><array><string>a</string></array>
</dict>
</plist>
)";

TEST_F(Preferences, EachStoredTypeComesBackAsItsClass)
{
    writeFile(file(), kStoredFile);
    struct Case {
        const char* key;
        const char* className; // "" for no object
        std::string text;      // Str of a CFStringKWB
        double value;          // Value of a CFBooleanKWB (0/1) or CFNumberKWB
    };
    const Case cases[] = {
        {"Text", "CFStringKWB", "smtp.example.invalid", 0}, {"Empty", "CFStringKWB", "", 0},
        {"Yes", "CFBooleanKWB", "", 1},  {"No", "CFBooleanKWB", "", 0},
        {"Port", "CFNumberKWB", "", 587}, {"Minus", "CFNumberKWB", "", -3},
        {"Real", "CFNumberKWB", "", 7.5}, {"Blob", "", "", 0},
        {"List", "", "", 0},             {"Missing", "", "", 0},
        {"text", "", "", 0}, // keys keep their letter case
    };
    // Each case checks the class first and then reads the value by the entry point for that class;
    // an empty class name expects an empty handle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fw::OwnedHandle value = copy(c.key);
        EXPECT_EQ(VendorPlugins::className(value.get()), c.className);
        const std::string cls = c.className;
        if (cls == "CFStringKWB") {
            EXPECT_EQ(str(value.get()), c.text);
            EXPECT_EQ(VendorPlugins::take(b().call<RuntimeString*(FrameworkObject)>(E::StringConvert, value.get())), c.text);
        } else if (cls == "CFBooleanKWB") {
            // The 0 or 1 from the low byte is compared with the double in the case table.
            EXPECT_EQ(b().call<int32_t(FrameworkObject)>(E::BooleanValue, value.get()) & 0xFF, c.value);
        } else if (cls == "CFNumberKWB") {
            EXPECT_EQ(b().call<double(FrameworkObject)>(E::NumberValue, value.get()), c.value);
        }
    }
    // A value of another type gives no text: the program counts it as missing.
    EXPECT_EQ(str(copy("Yes").get()), "");
}

TEST_F(Preferences, ValuesRoundTripThroughAFileOfMode0600)
{
    // UTF-8, quotes, XML special characters and a tab, so the save must escape them and read them
    // back unchanged.
    const std::string password = "p\xC3\xA4ss \"<&>\"\ttab";
    set("EmailPassword", key(password).get());
    set("ShowIcon", boolean(true).get());
    set("FirstTime", key("nope").get());
    set("Gone", key("soon removed").get());
    set("Gone", nullptr);
    // "Gone" was removed before this save, so it must be absent from the file.
    ASSERT_TRUE(synchronize());

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask keeps only the permission bits: an st_mode of 0100600 gives 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    for (const auto& entry : fs::directory_iterator(file().parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // An independent reader sees the values, and the same file read anew gives them back.
    const std::string xml = VendorPlugins::readFile(file());
    plist_t root = nullptr;
    // libplist reads the file independently of the store; root stays null when it cannot parse the
    // text.
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    ASSERT_NE(root, nullptr);
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(plist_dict_get_item(root, "EmailPassword"), &length);
    // The length comes from libplist, so a text holding a NUL would not be cut short here.
    EXPECT_EQ(std::string(text ? text : "", length), password);
    EXPECT_EQ(plist_dict_get_item(root, "Gone"), nullptr);
    plist_free(root);

    vendor::PreferenceDomain reread(file().string());
    // Read means the file was parsed, not treated as missing or malformed.
    EXPECT_EQ(reread.fileState(), vendor::PreferenceDomain::FileState::Read);
    EXPECT_EQ(std::get<std::string>(reread.value("EmailPassword")), password);
    EXPECT_EQ(std::get<bool>(reread.value("ShowIcon")), true);
    EXPECT_EQ(std::get<std::string>(reread.value("FirstTime")), "nope");
    EXPECT_EQ(str(copy("EmailPassword").get()), password);
}

TEST_F(Preferences, SynchronizeWritesNothingForNothingOrForTooMuch)
{
    // With nothing set, a save succeeds and makes no file.
    EXPECT_TRUE(synchronize());
    EXPECT_FALSE(fs::exists(file()));
    set("UG", key("7.5").get());
    ASSERT_TRUE(synchronize());
    const std::string before = VendorPlugins::readFile(file());
    // A file over the reading limit would read back as empty: it is not written.
    set("Huge", key(std::string(vendor::PreferenceDomain::kMaxFileBytes, 'x')).get());
    EXPECT_FALSE(synchronize());
    EXPECT_EQ(VendorPlugins::readFile(file()), before);
}

TEST_F(Preferences, AMalformedFileIsKeptAsideAndReadsAsEmpty)
{
    const std::string broken = "<?xml version=\"1.0\"?><plist><dict><key>UG</key><string>7.5";
    writeFile(file(), broken);
    // A file that does not parse reads as empty, so the key is missing.
    EXPECT_FALSE(copy("UG"));
    set("UG", key("10").get());
    ASSERT_TRUE(synchronize());

    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
        // rfind from position 0 is a prefix test: it matches names such as
        // "<domain>.plist.malformed-…" and nothing else.
        if (entry.path().filename().string().rfind(domain + ".plist.malformed-", 0) == 0)
            kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    // The set-aside file keeps the broken bytes unchanged, and the new file holds only the value
    // set after it.
    EXPECT_EQ(VendorPlugins::readFile(kept[0]), broken);
    EXPECT_EQ(std::get<std::string>(vendor::PreferenceDomain(file().string()).value("UG")), "10");
}

// A file as some editors write it (a byte order mark, CRLF), with texts that hold a NUL: those
// values are of no type the program reads, every other value is read, and the file is not
// taken for a malformed one.
TEST_F(Preferences, TextsWithANulAreMissingAndTheRestOfTheFileIsRead)
{
    // A raw NUL inside the text; &#0; and &#x0; below give the same character as references.
    const std::string nulText("7.5\0", 4);
    writeFile(file(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n"
                      "<key>UG</key><string>" + nulText + "</string>\r\n"
                      "<key>EmailSMTP</key><string>mail&#0;.example.invalid</string>\r\n"
                      "<key>SMTPport</key><string>587</string>\r\n"
                      "<key>ShowIcon</key><false/>\r\n"
                      "<key>Kept</key><string>a&#x0;b</string>\r\n"
                      "</dict>\r\n</plist>\r\n");
    EXPECT_FALSE(copy("UG"));
    EXPECT_FALSE(copy("EmailSMTP"));
    EXPECT_FALSE(copy("Kept"));
    EXPECT_EQ(str(copy("SMTPport").get()), "587");
    fw::OwnedHandle showIcon = copy("ShowIcon");
    ASSERT_EQ(VendorPlugins::className(showIcon.get()), "CFBooleanKWB");
    EXPECT_EQ(b().call<int32_t(FrameworkObject)>(E::BooleanValue, showIcon.get()) & 0xFF, 0);

    set("UG", key("10").get());
    ASSERT_TRUE(synchronize());
    // No "<domain>.plist.<suffix>" sibling means the file was not set aside as malformed.
    for (const auto& entry : fs::directory_iterator(file().parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(domain + ".plist."), std::string::npos) << entry.path();
    vendor::PreferenceDomain reread(file().string());
    EXPECT_EQ(std::get<std::string>(reread.value("UG")), "10");
    EXPECT_EQ(std::get<std::string>(reread.value("SMTPport")), "587");
    EXPECT_NE(VendorPlugins::readFile(file()).find("<key>Kept</key>"), std::string::npos) << "an unread value is kept";
    // The NUL in "Kept" is written as U+FFFD (bytes EF BF BD), the nearest text XML can hold.
    EXPECT_EQ(std::get<std::string>(reread.value("Kept")), "a\xEF\xBF\xBD" "b") << "as XML can hold it";
}

// What another program makes of a file: python3's plistlib as JSON (non-ASCII as \u escapes),
// or "refused" when it cannot read it; and whether xmllint finds it well-formed.
std::string readByPython(const fs::path& file)
{
    const std::string command =
        "/usr/bin/python3 -c 'import json, plistlib, sys\n"
        "try:\n print(json.dumps(plistlib.load(open(sys.argv[1], \"rb\")), sort_keys=True))\n"
        "except Exception:\n print(\"refused\")' '" + file.string() + "'";
    std::string output;
    // If popen fails, the output stays empty and cannot match any expected text.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

bool wellFormedForXmllint(const fs::path& file)
{
    // xmllint --noout exits with 0 only for a well-formed file; its messages are discarded.
    return std::system(("xmllint --noout '" + file.string() + "' 2>/dev/null").c_str()) == 0;
}

// Keys the program does not manage, holding what libplist reads but XML cannot hold: the save
// writes a file that other readers accept, each unwritable character (or damaged UTF-8 part) as
// U+FFFD and the rest of the text kept, also after a NUL.
TEST_F(Preferences, ASaveIsWellFormedXmlThatOtherReadersAccept)
{
    writeFile(file(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n") +
                          "<key>Nul</key><string>ab&#0;cd</string>\n"
                          "<key>RawNul</key><string>" + std::string("ab\0cd", 5) + "</string>\n"
                          "<key>Latin1</key><string>caf\xE9 \xFF!</string>\n"
                          "<key>Controls</key><string>x&#1;y\x1B\tz\n</string>\n"
                          "<key>Surrogate</key><string>&#xD800;s</string>\n"
                          "<key>NotCharacters</key><string>&#xFFFE;&#xFFFF;</string>\n"
                          "<key>Cut</key><string>\xE2\x98</string>\n"
                          "<key>k&#2;ey</key><string>v</string>\n"
                          "<key>Nested</key><array><dict><key>n</key><string>a&#1;</string></dict></array>\n"
                          "<key>Kept</key><string>Gr\xC3\xBC\xC3\x9F \xE2\x98\x95 \xF0\x9D\x84\x9E</string>\n"
                          "</dict>\n</plist>\n");
    // A value can be copied, so the store did not take the file for a malformed one.
    ASSERT_TRUE(copy("Kept"));
    set("UG", key("10").get());
    ASSERT_TRUE(synchronize());

    EXPECT_TRUE(wellFormedForXmllint(file()));
    EXPECT_EQ(readByPython(file()),
              "{\"Controls\": \"x\\ufffdy\\ufffd\\tz\\n\", \"Cut\": \"\\ufffd\", \"Kept\": \"Gr\\u00fc\\u00df \\u2615 "
              "\\ud834\\udd1e\", \"Latin1\": \"caf\\ufffd \\ufffd!\", \"Nested\": [{\"n\": \"a\\ufffd\"}], \"NotCharacters\": "
              "\"\\ufffd\\ufffd\", \"Nul\": \"ab\\ufffdcd\", \"RawNul\": \"ab\\ufffdcd\", \"Surrogate\": "
              "\"\\ufffd\\ufffd\\ufffds\", \"UG\": \"10\", \"k\\ufffdey\": \"v\"}\n");
    vendor::PreferenceDomain reread(file().string());
    EXPECT_EQ(std::get<std::string>(reread.value("Nul")), "ab\xEF\xBF\xBD" "cd") << "the text after the NUL is kept";

    // A text the program itself stores is written the same way.
    set("EmailPassword", key(std::string("pa\x01ss")).get());
    ASSERT_TRUE(synchronize());
    EXPECT_TRUE(wellFormedForXmllint(file()));
    EXPECT_EQ(std::get<std::string>(vendor::PreferenceDomain(file().string()).value("EmailPassword")),
              "pa\xEF\xBF\xBDss");
}

TEST_F(Preferences, AFolderInTheFilesPlaceMakesSynchronizeFail)
{
    // A folder with content in the file's place cannot be read as a file or replaced by one.
    fs::create_directories(file() / "inside");
    EXPECT_FALSE(copy("UG"));
    set("UG", key("10").get());
    EXPECT_FALSE(synchronize());
    // The failed save leaves the folder and its content in place.
    EXPECT_TRUE(fs::is_directory(file() / "inside"));
}

TEST_F(Preferences, BadDomainsKeysAndValuesAreRefused)
{
    fw::OwnedHandle k = key("UG");
    // Empty, parent-escaping, slash-holding, dot-leading and tab-holding domains each give no
    // value and a failed save.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "tab\there"}) {
        SCOPED_TRACE(bad);
        RuntimeString* app = fw::String(bad).toRuntime();
        EXPECT_EQ(b().call<FrameworkObject(FrameworkObject, FrameworkObject, RuntimeString*)>(E::CopyAppValue, store.get(),
                                                                                             k.get(), app),
                  nullptr);
        EXPECT_EQ(b().call<int32_t(FrameworkObject, RuntimeString*)>(E::AppSynchronize, store.get(), app) & 0xFF, 0);
        fw::unlockString(app);
    }
    set("UG", key("1").get());
    // An object of another class given as a value is ignored, so the earlier "1" stays.
    fw::OwnedHandle foreign = VendorPlugins::newObject("IntegerRectKWB");
    ASSERT_TRUE(foreign);
    set("UG", foreign.get());
    // A boolean used as a key: the set has no effect, and copying with it gives no object.
    fw::OwnedHandle notAKey = boolean(true);
    RuntimeString* app = id();
    b().call<void(FrameworkObject, FrameworkObject, FrameworkObject, RuntimeString*)>(E::SetAppValue, store.get(),
                                                                                      notAKey.get(), k.get(), app);
    EXPECT_EQ(b().call<FrameworkObject(FrameworkObject, FrameworkObject, RuntimeString*)>(E::CopyAppValue, store.get(),
                                                                                         notAKey.get(), app),
              nullptr);
    fw::unlockString(app);
    ASSERT_TRUE(synchronize());
    EXPECT_EQ(str(copy("UG").get()), "1") << "a value of a foreign class is ignored";
}

TEST_F(Preferences, TheCurrentApplicationIsTheRunningProgramsDomain)
{
    // The name the store uses when no domain is given.
    const std::string current = VendorPlugins::take(
        b().call<RuntimeString*(FrameworkObject)>(E::CurrentApplication, store.get()));
    EXPECT_EQ(current, vendor::RunningProgram::current().bundleIdentifier());
    // The test program lies in no bundle, so the name must equal the file name of the running
    // executable.
    EXPECT_EQ(current, fs::read_symlink("/proc/self/exe").filename().string()) << "the test program lies in no bundle";
}

} // namespace
