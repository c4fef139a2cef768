/*
 * Answers the GetWindowHandle service with the Carbon WindowRef held by a WindowPortView in a
 * framework window's content area. The view is created on the first request and found again on
 * later ones.
 */
#include "WindowPortService.h"

#include "ServiceGuard.h"
#include "ServiceRegistry.h"
#include "Window.h"
#include "WindowPortView.h"

namespace fw
{

void* WindowPortService::windowHandle(FrameworkObject window) noexcept
{
    return guardService<void*>("GetWindowHandle", nullptr, [&]() -> void* {
        auto* w = dynamic_cast<Window*>(Object::fromHandle(window));
        QWidget* content = w && !w->isClosed() ? w->contentWidget() : nullptr;
        if (!content)
            return nullptr;
        // Only direct children are searched, so the view made earlier for this content area is the
        // one reused.
        auto* view = content->findChild<WindowPortView*>(QString(), Qt::FindDirectChildrenOnly);
        if (!view)
            view = WindowPortView::create(content, w->Width(), w->Height());
        return view ? view->windowRef() : nullptr;
    });
}

void WindowPortService::install()
{
    // A function-local static initializer runs once, so repeated install calls register the
    // service only once.
    static const bool installed = [] {
        registerService(kServiceGetWindowHandle, &WindowPortService::windowHandle);
        return true;
    }();
    (void)installed;
}

} // namespace fw
