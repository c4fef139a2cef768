/*
 * Gives link texts their colour feedback and their release action. The functions keep no state, so
 * each window passes its link control, and its own window, in every call.
 */
#include "LinkText.h"

#include "StaticText.h"
#include "Window.h"

namespace brenvik {

void LinkText::mouseEnter(fw::StaticText& link)
{
    link.setTextColor(kEnterColor);
}

void LinkText::mouseExit(fw::StaticText& link)
{
    link.setTextColor(kExitColor);
}

bool LinkText::mouseDown(fw::StaticText& link)
{
    link.setTextColor(kDownColor);
    return true;
}

void LinkText::mouseUp(fw::Window& own, const Target& target)
{
    if (const fw::Ref<fw::Window> shown = target())
        shown->Show();
    own.Close();
}

} // namespace brenvik
