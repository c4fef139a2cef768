#include "MenuPopup.h"

#include "MenuPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>

namespace {

QString property(const DBusMenuLayoutItem& item, const char* name)
{
    return item.properties.value(QLatin1String(name)).toString();
}

bool flag(const DBusMenuLayoutItem& item, const char* name)
{
    return item.properties.value(QLatin1String(name), true).toBool();
}

// dbusmenu marks mnemonics with '_' and writes a real one as "__"; Qt marks them with '&'.
QString qtLabel(const QString& label)
{
    QString text;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == u'&')
            text += QLatin1String("&&");
        else if (c == u'_' && i + 1 < label.size() && label.at(i + 1) == u'_')
            text += label.at(++i);
        else if (c != u'_')
            text += c;
    }
    return text;
}

void fill(QMenu* menu, const DBusMenuLayoutItem& parent, const std::function<void(int)>& choose)
{
    for (const DBusMenuLayoutItem& item : parent.children) {
        if (!flag(item, "visible"))
            continue;
        if (property(item, "type") == QLatin1String("separator")) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (property(item, "children-display") == QLatin1String("submenu")) {
            QMenu* submenu = menu->addMenu(qtLabel(property(item, "label")));
            fill(submenu, item, choose);
            action = submenu->menuAction();
        } else {
            action = menu->addAction(qtLabel(property(item, "label")));
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [choose, id] { choose(id); });
        }
        action->setEnabled(flag(item, "enabled"));
        if (property(item, "toggle-type") == QLatin1String("checkmark")) {
            action->setCheckable(true);
            action->setChecked(item.properties.value(QStringLiteral("toggle-state")).toInt() == 1);
        }
        const QByteArray png = item.properties.value(QStringLiteral("icon-data")).toByteArray();
        if (QPixmap icon; !png.isEmpty() && icon.loadFromData(png, "PNG"))
            action->setIcon(QIcon(icon));
    }
}

QList<MenuPlacement::Screen> screens()
{
    QList<MenuPlacement::Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->devicePixelRatio()});
    return screens;
}

} // namespace

MenuPopup::Style MenuPopup::styleForPlatform()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? Style::Window
                                                                                : Style::Popup;
}

MenuPopup::MenuPopup(std::function<void(int)> choose, Style style, QObject* parent)
    : QObject(parent), m_choose(std::move(choose)), m_style(style)
{
}

MenuPopup::~MenuPopup()
{
    delete m_menu;
}

void MenuPopup::show(const DBusMenuLayoutItem& root, QPoint pointer)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    delete m_menu;
    m_menu = new QMenu;
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    fill(m_menu, root, m_choose);
    // A popup closes itself on a choice; a window does not.
    connect(m_menu, &QMenu::triggered, m_menu, &QWidget::close);
    if (m_style == Style::Window)
        showWindow();
    else
        showPopup(pointer);
}

bool MenuPopup::isShown() const
{
    return m_menu && m_menu->isVisible();
}

QMenu* MenuPopup::menu() const
{
    return m_menu;
}

void MenuPopup::close()
{
    if (m_menu)
        m_menu->close();
}

// Hosts give the pointer's position in the display's pixels, or none (0, 0): then it is read
// here. On a scaled screen (Plasma's 200 %) Qt's pixels are larger than the display's.
void MenuPopup::showPopup(QPoint pointer)
{
    pointer = pointer.isNull() ? QCursor::pos()
                               : MenuPlacement::fromDisplayPixels(pointer, screens());
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_menu->ensurePolished();
    const QPoint at =
        screen ? MenuPlacement::topLeft(pointer, m_menu->sizeHint(), screen->availableGeometry())
               : pointer;
    m_menu->popup(at);
}

// A fixed size is what makes tiling compositors float a window; without a frame of its own or
// the compositor's it looks like the menu it is. A popup window of Qt's would turn into a
// toplevel the compositor tiles over the screen, or into a popup of whatever window of the
// program has focus.
void MenuPopup::showWindow()
{
    m_menu->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_menu->ensurePolished();
    m_menu->setFixedSize(m_menu->sizeHint());
    m_menu->installEventFilter(this);
    m_menu->popup(QPoint());
}

// A window is not closed by a click elsewhere as a popup is: it is by losing focus. The filter
// also sees a menu that is being destroyed, which is no QMenu any more by then.
bool MenuPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        if (auto* menu = qobject_cast<QMenu*>(watched))
            menu->close();
    }
    return QObject::eventFilter(watched, event);
}
