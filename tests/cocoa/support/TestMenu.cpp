/*
 * Builds MenuNode values: labelled entries with an enabled state and an action, or separators with
 * defaults otherwise.
 */
#include "TestMenu.h"

namespace TestMenu {

MenuNode entry(const QString& label, bool enabled, std::function<void()> action)
{
    MenuNode node;
    node.label = label;
    node.enabled = enabled;
    node.activate = std::move(action);
    return node;
}

MenuNode separator()
{
    MenuNode node;
    node.kind = MenuNode::Kind::Separator;
    return node;
}

} // namespace TestMenu
