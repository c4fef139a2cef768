// The preference file as the program meets it: the vendor library reads the bytes as the
// program's domain, every key the program reads is asked for as the program asks for it (the
// value's class, then a text through a CFString as CFStringKWB.Str gives it, or a Boolean),
// the program's save stores every key and writes the file. The written file must be XML that
// an independent reader (Qt's) finds well-formed, whatever the input held in the keys the
// program does not read, and must give the stored values back as XML holds them.
#include "PreferenceDomain.h"
#include "PreferenceKeys.h"
#include "RuntimeText.h"
#include "XmlText.h"

#include <CoreFoundation/CoreFoundation.h>

#include <QByteArray>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of this process for one input, on a memory file system when there is one; gone
// again when the input is done (libFuzzer ends without running atexit handlers).
class InputFolder {
public:
    InputFolder()
    {
        static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        m_path = base / ("brenvik-fuzz-plist-" + std::to_string(::getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~InputFolder() { fs::remove_all(m_path); }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    std::string file() const { return (m_path / "domain.plist").string(); }

private:
    fs::path m_path;
};

// What the program makes of a stored value: the text it reads, the flag, or nothing.
vendor::PreferenceValue asTheProgramReads(const vendor::PreferenceValue& stored)
{
    if (const auto* text = std::get_if<std::string>(&stored)) {
        CFStringRef string = vendor::RuntimeText::createCFString(*text);
        std::string read = vendor::RuntimeText::utf8(string);
        if (string)
            CFRelease(string);
        return read;
    }
    if (const auto* flag = std::get_if<bool>(&stored))
        return *flag;
    return std::monostate{};
}

// What the program's save stores under a key after it read `read` there.
vendor::PreferenceValue savedValue(const brenvik::PreferenceKeys::Key& key, const vendor::PreferenceValue& read)
{
    using Form = brenvik::PreferenceKeys::Form;
    if (key.form == Form::Marker)
        return std::string(brenvik::PreferenceKeys::kFirstRunValue);
    if (key.form == Form::Boolean)
        return std::holds_alternative<bool>(read) ? read : vendor::PreferenceValue{false};
    return std::holds_alternative<std::string>(read) ? read : vendor::PreferenceValue{std::string()};
}

// What the written file gives back of a saved value: a text as XML can hold it.
vendor::PreferenceValue asWritten(const vendor::PreferenceValue& saved)
{
    if (const auto* text = std::get_if<std::string>(&saved))
        return vendor::XmlText::writable(*text);
    return saved;
}

bool isWellFormedXml(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QXmlStreamReader reader(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputFolder folder;
    const std::string path = folder.file();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    vendor::PreferenceDomain domain(path);
    std::vector<vendor::PreferenceValue> saved;
    for (const brenvik::PreferenceKeys::Key& key : brenvik::PreferenceKeys::keys()) {
        const vendor::PreferenceValue read = asTheProgramReads(domain.value(key.name));
        saved.push_back(savedValue(key, read));
        domain.setValue(key.name, saved.back());
    }
    if (domain.synchronize())
        return 0; // refused (too large once written): the old file stays
    if (!isWellFormedXml(path))
        std::abort(); // another program could not read the file
    vendor::PreferenceDomain written(path);
    std::size_t index = 0;
    for (const brenvik::PreferenceKeys::Key& key : brenvik::PreferenceKeys::keys()) {
        if (written.value(key.name) != asWritten(saved[index++]))
            std::abort(); // the saved file does not give back what was saved
    }
    return 0;
}
