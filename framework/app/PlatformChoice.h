#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace fw
{

// Which of Qt's platforms the QApplication is made on. A display variable may name a display
// that cannot be opened (a compositor gone, Qt's Wayland plug-in not installed, an X server
// that refuses us): Qt then tries the next platform, Wayland before X11 before offscreen,
// instead of aborting. Qt's own messages of the failed attempts are held back; standard error
// gets one line naming what could not be opened and what is used instead. A platform chosen
// in QT_QPA_PLATFORM is left to Qt; with no display variable at all the choice is offscreen,
// quietly. Main thread, around the QApplication's construction only.
class PlatformChoice
{
public:
    // Sets QT_QPA_PLATFORM for the QApplication about to be made and holds Qt's messages back.
    PlatformChoice();
    // Gives the handler back, restores the environment for the processes the program starts,
    // and either lets the held messages through (the first platform opened) or prints the line.
    ~PlatformChoice();
    PlatformChoice(const PlatformChoice&) = delete;
    PlatformChoice& operator=(const PlatformChoice&) = delete;

private:
    struct Candidate {
        QByteArray platform; // Qt's name
        QString description; // as the user knows it
    };

    // The line for a fallback to `chosen` (a Qt platform name); empty when there was none.
    QString fallbackLine(const QString& chosen) const;

    QList<Candidate> m_candidates;
    bool m_setByUs = false;
};

} // namespace fw
