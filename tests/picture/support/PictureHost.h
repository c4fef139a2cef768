#pragma once

#include "BindingTable.h"
#include "Object.h"
#include "OwnedHandle.h"
#include "String.h"

#include "PluginSDK.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The program's side of Vellumport in a test process: the framework runtime with its picture
// and QuickTime services, Vellumport and the test plug-in of the vendor's QuickTime helper
// classes loaded through the real plug-in host, and one binding table that declares every
// member Vellumport registers.
class PictureHost {
public:
    static PictureHost& instance();
    // The host of a process where QuickTime could not be started: StartMovieToolbox answers 0
    // when Vellumport registers. The process's only host: call it before anything makes one.
    static PictureHost& withoutMovieToolbox();

    const fw::BindingTable& bindings() const { return m_bindings; }
    // The entry of a declaration key; fails the test when the key is not in the table.
    std::size_t entry(std::string_view key) const;
    template <class Signature, class... Args> decltype(auto) call(std::string_view key, Args&&... args) const
    {
        return m_bindings.call<Signature>(entry(key), std::forward<Args>(args)...);
    }
    static std::vector<std::string> declarations();

    // A new object of a registered class (the caller's reference), and its instance data.
    static fw::OwnedHandle newObject(const char* className);
    static unsigned char* instanceData(FrameworkObject object, const char* className);

private:
    PictureHost();
    fw::BindingTable m_bindings;
};

// Program subclasses of the importer and exporter that record their progress events and
// answer ProgressUpdatePercent with `cancelAfter` (true once that many updates have come).
class ProgressRecorder : public fw::Object {
public:
    explicit ProgressRecorder(const char* className);
    void Event_ProgressOpen();
    bool Event_ProgressUpdatePercent(double percent);
    void Event_ProgressClose();

    std::vector<std::string> events;
    std::vector<double> percents;
    int cancelAfter = -1; // never
};

// A framework string for one call; given up when it goes.
class TestString {
public:
    explicit TestString(const std::string& bytes, uint32_t encoding = kRuntimeEncodingUTF8);
    ~TestString();
    TestString(const TestString&) = delete;
    TestString& operator=(const TestString&) = delete;
    RuntimeString* get() const { return m_string; }

private:
    RuntimeString* m_string;
};

// The bytes of a string a member returned, which is then given up; empty for null. `isNull`
// tells the two apart.
struct TakenString {
    bool isNull = true;
    std::string bytes;
    uint32_t encoding = 0;
};
TakenString take(RuntimeString* string);
