/*
 * Holds the current application object as file-level state, which ApplicationRunner sets through
 * setCurrent. Quit forwards the exit code to QuitSequence.
 */
#include "Application.h"

#include "ClassTable.h"
#include "QuitSequence.h"

namespace fw
{

namespace
{

// Null until ApplicationRunner calls setCurrent.
Application* g_current = nullptr;

} // namespace

Application::Application() : Application(ClassTable::instance().require("Application")) {}

Application::Application(const ClassInfo& cls) : Object(cls) {}

Application* Application::current()
{
    return g_current;
}

void Application::setCurrent(Application* application)
{
    g_current = application;
}

void Quit(int32_t code)
{
    QuitSequence::request(code);
}

} // namespace fw
