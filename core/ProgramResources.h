#pragma once

#include "Picture.h"
#include "Ref.h"
#include "Sound.h"

namespace brenvik {

// The program's resources, read by number from the application's resource file on first use
// and kept (one reference per cache) for the rest of the process. A missing resource gives
// null and is asked for again at the next call; with no resource file the framework's
// NilObjectException is raised. Every caller shares the cached object. Main thread.
fw::Ref<fw::Picture> upp1();    // picture 168: the up step buttons' icon
fw::Ref<fw::Picture> ner1();    // picture 169: the down step buttons' icon
fw::Ref<fw::Picture> spc2();    // picture 170: source of the 14 x 14 status icon
fw::Ref<fw::Picture> menupic(); // picture 171: the first-run window's backdrop
fw::Ref<fw::Sound> alarm();     // sound 168: the warning windows' alarm

class ProgramResources {
public:
    // The finaliser's part: gives up the caches in the order upp1, ner1, alarm, spc2, menupic.
    static void release();
};

} // namespace brenvik
