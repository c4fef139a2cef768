#pragma once

#include <cstdint>
#include <functional>

namespace brenvik {

// How the core reaches the windows that windows/ and prefs/ build beside it.
//
// Each of those folders registers itself from one file of its own, with a namespace-scope
// initialiser (the program and the core tests link brenvik_program whole, so such a file is
// always part of the program):
//
//     const bool registered = [] {
//         brenvik::ProgramWindows::addClassDeclarer(&declareWindowClasses);
//         auto& open = brenvik::ProgramWindows::openers();
//         open.showVarning = [] { Varning()->Show(); };
//         ...
//         return true;
//     }();
//
// Class declarers run at start-up after the plug-ins and the core's own classes are declared,
// as the runtime orders (declareProgramClass). Openers run on the main thread; tests replace
// them with recorders.
struct WindowOpeners {
    std::function<void()> showVarning;          // the Varning accessor, then Show
    std::function<void()> openVarning2;         // a new Varning2 (its Open reads volnameforotherdrive), then Show
    std::function<void(int32_t)> showVolymInfo; // the InfoWin accessor, then VolymInfo(volume number)
    std::function<void()> showAboutWin;         // the AboutWin accessor, then Show
    std::function<void()> showDonatewin;        // the donatewin accessor, then Show
    std::function<void()> showPrefWin;          // the PrefWin accessor, then Show
    std::function<void()> showWelcomewin;       // the welcomewin accessor, then Show
};

class ProgramWindows {
public:
    using ClassDeclarer = void (*)();

    static WindowOpeners& openers();
    // Returns true, so that it can initialise a namespace-scope constant.
    static bool addClassDeclarer(ClassDeclarer declarer);
    // Runs every declarer once, in registration order.
    static void declareClasses();

    // Each opener; raises the framework's NilObjectException naming the window when none is
    // installed.
    static void showVarning();
    static void openVarning2();
    static void showVolymInfo(int32_t volume);
    static void showAboutWin();
    static void showDonatewin();
    static void showPrefWin();
    static void showWelcomewin();
};

} // namespace brenvik
