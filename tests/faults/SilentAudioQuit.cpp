// A process that plays the program's alarm towards an audio server that takes the connection
// and never answers, and then ends (the server stays silent until the very end). The fault test
// looks at how long the end takes.
#include "GuiSession.h"
#include "Resources.h"
#include "SilentAudioServer.h"
#include "Sound.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>

int main()
{
    static SilentAudioServer silent; // destroyed after the sound worker's end
    if (silent.address().empty())
        return 3;
    ::setenv("PULSE_SERVER", silent.address().c_str(), 1);
    fw::GuiSession::ensure();
    fw::setResourceFilePath(BRENVIK_BUILD_DIR "/Brenvik.app/Contents/Resources/Brenvik.resources");
    const fw::Ref<fw::Sound> alarm = fw::GetSound(168);
    if (!alarm) {
        std::fputs("no alarm sound in the resource file\n", stderr);
        return 2;
    }
    alarm->Play();
    QThread::msleep(300); // the worker connects and waits for an answer
    return 0;
}
