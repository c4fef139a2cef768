#include "WindowPortService.h"

#include "Runtime.h"
#include "ServiceRegistry.h"
#include "Window.h"
#include "WindowPortView.h"

#include <exception>
#include <string>

namespace fw
{

void* WindowPortService::windowHandle(FrameworkObject window) noexcept
{
    try {
        auto* w = dynamic_cast<Window*>(Object::fromHandle(window));
        QWidget* content = w && !w->isClosed() ? w->contentWidget() : nullptr;
        if (!content)
            return nullptr;
        auto* view = content->findChild<WindowPortView*>(QString(), Qt::FindDirectChildrenOnly);
        if (!view)
            view = WindowPortView::create(content, w->Width(), w->Height());
        return view ? view->windowRef() : nullptr;
    } catch (const std::exception& e) {
        Runtime::warn(std::string("toolkit: GetWindowHandle: ") + e.what());
    } catch (...) {
        Runtime::warn("toolkit: GetWindowHandle failed");
    }
    return nullptr;
}

void WindowPortService::install()
{
    static const bool installed = [] {
        registerService(kServiceGetWindowHandle, &WindowPortService::windowHandle);
        return true;
    }();
    (void)installed;
}

} // namespace fw
