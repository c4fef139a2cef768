// No audio server, or one that never answers: the warning's alarm is skipped (still counted),
// and the program goes on ticking and answering its menu.
#include "ProgramFaultFixture.h"
#include "SilentAudioServer.h"
#include "Varning.h"

#include "AboutWin.h"
#include "Sound.h"

#include <QProcess>

#include <cstdlib>

namespace {

struct AudioFault {
    const char* name;
    bool silentServer;
};

void PrintTo(const AudioFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class AudioServerFault : public ProgramFault, public testing::WithParamInterface<AudioFault> {};

TEST_P(AudioServerFault, TheAlarmIsSkippedAndTheProgramGoesOn)
{
    SilentAudioServer silent;
    if (GetParam().silentServer) {
        ASSERT_FALSE(silent.address().empty());
        ::setenv("PULSE_SERVER", silent.address().c_str(), 1);
    }
    class brenvik::App& app = open();
    app.warningsound = "YES";
    app.UndreGrans = 1e12;
    app.VarningUtford = false;
    const int64_t played = fw::Sound::playCount();
    tick(1);
    EXPECT_EQ(openCount<class brenvik::Varning>(), 1);
    EXPECT_EQ(fw::Sound::playCount(), played + 1);

    tick(20);
    ASSERT_TRUE(m_panel.choose(QStringLiteral("About Brenvik")));
    EXPECT_EQ(openCount<class brenvik::AboutWin>(), 1) << "the menu still answers";
}

INSTANTIATE_TEST_SUITE_P(Faults, AudioServerFault,
                         testing::Values(AudioFault{"NoServer", false}, AudioFault{"ServerNeverAnswers", true}),
                         [](const testing::TestParamInfo<AudioFault>& info) { return info.param.name; });

// The end of a process that played the alarm towards a server that never answers does not
// wait for the audio server's client library, which would give up only after half a minute.
TEST(AudioServerNeverAnswers, TheProcessStillEndsAtOnce)
{
    QProcess process;
    process.start(QStringLiteral(BRENVIK_SILENT_AUDIO_QUIT), {});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_TRUE(process.waitForFinished(10000)) << "the process was still ending after 10 s";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace
