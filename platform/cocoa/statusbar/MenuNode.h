#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// One entry of a status item's menu as the panel is to show it: what the Cocoa menu holds at
// the moment it is published. The root node stands for the menu itself; its children are the
// menu's items.
struct MenuNode {
    enum class Kind { Standard, Separator };

    Kind kind = Kind::Standard;
    QString label;
    bool enabled = true;
    bool visible = true;
    int state = 0;      // the Cocoa item state: 1 on, 0 off, -1 mixed
    QByteArray iconPng; // empty: no icon
    bool hasSubmenu = false;
    std::vector<MenuNode> children;
    // Performed, later and on the main thread, when the panel reports a click on the entry.
    std::function<void()> activate;
};
