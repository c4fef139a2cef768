/*
 * Gives the fake volume source its readings and counting, and swaps the core's window openers for
 * recorders. FakeVolumeSource::volume answers out-of-range indices with nothing, and
 * startupFreeBytes counts each read. WindowRecorder saves the global openers, installs recording
 * ones and puts the saved ones back when destroyed. declareCoreClassesForTests starts the runtime
 * and reports each declaration error as a non-fatal failure.
 */
#include "CoreTestSupport.h"

#include "App.h"
#include "ProgramClasses.h"
#include "Runtime.h"

#include <gtest/gtest.h>

std::optional<brenvik::VolumeReading> FakeVolumeSource::volume(int32_t index)
{
    // Negative or past-the-end indices read as a volume without a reading rather than indexing out
    // of range.
    if (index < 0 || index >= count())
        return std::nullopt;
    return volumes[static_cast<std::size_t>(index)];
}

std::optional<double> FakeVolumeSource::startupFreeBytes()
{
    ++startupReads;
    return startupFree;
}

void FakeVolumeSource::silenceStartupVolume()
{
    startupFree.reset();
    startupFreeKB.reset();
    startupSizeKB.reset();
}

WindowRecorder::WindowRecorder() : m_previous(brenvik::ProgramWindows::openers())
{
    brenvik::WindowOpeners& open = brenvik::ProgramWindows::openers();
    open.showVarning = [this] { opened.push_back("Varning"); };
    // The name is read from a newly made App when the opener runs, not when it is installed.
    open.openVarning2 = [this] { opened.push_back("Varning2:" + brenvik::App().volnameforotherdrive.toUtf8()); };
    open.showVolymInfo = [this](int32_t volume) { opened.push_back("InfoWin:" + std::to_string(volume)); };
    open.showAboutWin = [this] { opened.push_back("AboutWin"); };
    open.showDonatewin = [this] { opened.push_back("donatewin"); };
    open.showPrefWin = [this] { opened.push_back("PrefWin"); };
    open.showWelcomewin = [this] { opened.push_back("welcomewin"); };
}

WindowRecorder::~WindowRecorder()
{
    brenvik::ProgramWindows::openers() = m_previous;
}

void declareCoreClassesForTests()
{
    fw::Runtime::start();
    for (const fw::RuntimeError& error : brenvik::ProgramClasses::declareCoreClasses())
        ADD_FAILURE() << error.message;
}
