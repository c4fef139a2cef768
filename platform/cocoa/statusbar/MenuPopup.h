#pragma once

#include "DBusMenuTypes.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QMenu;

// The published menu of a status item, shown by the item itself for hosts that ask it to
// (ContextMenu, or Activate on an item that is a menu). It shows what dbusmenu publishes, entry
// for entry; choosing an entry hands its dbusmenu id to `choose`, the road a panel's "clicked"
// event takes. A choice, Escape, a click elsewhere and the window losing focus close it.
// Needs a QApplication; main thread only.
class MenuPopup : public QObject {
public:
    enum class Style {
        // A popup at the pointer, inside the screen's available area (X11).
        Popup,
        // A small window of fixed size where the compositor places windows (Wayland, where a
        // window without a parent surface cannot be placed; tiling compositors float it).
        Window,
    };

    // The style the display allows.
    static Style styleForPlatform();

    explicit MenuPopup(std::function<void(int id)> choose, Style style = styleForPlatform(),
                       QObject* parent = nullptr);
    ~MenuPopup() override;

    // Shows `root`'s entries at `pointer` (the popup style; in the display's pixels, as hosts
    // give it, or null for the pointer's position), replacing a menu shown before; nothing
    // without a QApplication.
    void show(const DBusMenuLayoutItem& root, QPoint pointer);
    bool isShown() const;
    void close();
    // The menu while it exists; null otherwise.
    QMenu* menu() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPopup(QPoint pointer);
    void showWindow();

    std::function<void(int)> m_choose;
    Style m_style;
    QPointer<QMenu> m_menu;
};
