/*
 * Holds two process-wide registries that other folders fill from their static initialisers. The
 * first is a list of class declarers, which declareClasses runs once. The second is a
 * WindowOpeners table, and each show or open method calls its entry through run. run raises
 * NilObjectException naming the window when that entry is empty. A declarer registered after
 * declareClasses has run is never run, because the static flag makes every later call return at
 * once.
 */
#include "ProgramWindows.h"

#include "Exceptions.h"

#include <string>
#include <vector>

namespace brenvik {

namespace {

std::vector<ProgramWindows::ClassDeclarer>& declarers()
{
    static std::vector<ProgramWindows::ClassDeclarer> list;
    return list;
}

// An empty std::function tests false. The extra arguments, such as the volume number, are passed
// on by value.
template <class F, class... Args> void run(const F& opener, const char* window, Args... args)
{
    if (!opener)
        throw fw::NilObjectException(std::string("The window ") + window + " is not part of this program.");
    opener(args...);
}

} // namespace

WindowOpeners& ProgramWindows::openers()
{
    static WindowOpeners theOpeners;
    return theOpeners;
}

bool ProgramWindows::addClassDeclarer(ClassDeclarer declarer)
{
    if (declarer)
        declarers().push_back(declarer);
    return true;
}

void ProgramWindows::declareClasses()
{
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    for (ClassDeclarer declarer : declarers())
        declarer();
}

void ProgramWindows::showVarning()
{
    run(openers().showVarning, "Varning");
}

void ProgramWindows::openVarning2()
{
    run(openers().openVarning2, "Varning2");
}

void ProgramWindows::showVolymInfo(int32_t volume)
{
    run(openers().showVolymInfo, "InfoWin", volume);
}

void ProgramWindows::showAboutWin()
{
    run(openers().showAboutWin, "AboutWin");
}

void ProgramWindows::showDonatewin()
{
    run(openers().showDonatewin, "donatewin");
}

void ProgramWindows::showPrefWin()
{
    run(openers().showPrefWin, "PrefWin");
}

void ProgramWindows::showWelcomewin()
{
    run(openers().showWelcomewin, "welcomewin");
}

} // namespace brenvik
