// Makes the process's QApplication as the program does and prints the platform it runs on.
#include "GuiSession.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    fw::GuiSession session(argc, argv);
    std::printf("%s\n", qPrintable(QGuiApplication::platformName()));
    return 0;
}
