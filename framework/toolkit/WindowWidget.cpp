/*
 * The Qt window widget of a Window. It forwards unmodified Return, Enter and Escape presses and
 * close requests to its owner, and passes any key it does not handle on to QWidget.
 */
#include "WindowWidget.h"

#include "Window.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace fw {

WindowWidget::WindowWidget(Window* owner) : m_owner(owner) {}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    bool handled = false;
    // If a modifier is held or the owner has been dropped, the key goes straight to QWidget.
    if (m_owner && event->modifiers() == Qt::NoModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            handled = m_owner->pressDefaultButton();
        else if (key == Qt::Key_Escape)
            handled = m_owner->pressCancelButton();
    }
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    // Once the owner is dropped, a close is always accepted.
    if (m_owner && !m_owner->closeBoxClicked())
        event->ignore();
    else
        event->accept();
}

} // namespace fw
