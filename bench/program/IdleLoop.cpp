// brenvik_idle_loop: a Qt widgets application on the display with one 2-second timer that does
// nothing. Measured beside the program, it shows what any Qt program that wakes every 2 s pays
// per wake-up before it does any work (the kernel and Qt's event loop), so that the program's
// figure can be read as that floor plus its tick.
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(2000);
    return application.exec();
}
