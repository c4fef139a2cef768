/*
 * Holds a published item's state and turns its changes into D-Bus change signals. Setters compare
 * with the current value, redraw the icon through IconRenderer and pass a bit set of changes to
 * announce. announce sends, holds or drops them by the registration state that StatusBarConnection
 * reports. Calls from hosts become tasks on the main loop: either an action, or the popup menu fed
 * from the exporter's layout.
 */
#include "StatusItemPrivate_p.h"

#include "IconRenderer.h"
#include "MainLoopTask.h"
#include "MenuPopup.h"
#include "StatusBarConnection.h"
#include "dbusmenuadaptor.h"
#include "statusnotifieritemadaptor.h"

#include <QCoreApplication>

#include <atomic>
#include <set>
#include <utility>
#include <unistd.h>

namespace {

// Counts items ever made in the process and never goes down, so each bus name is new.
std::atomic<int> s_itemCount{0};

std::set<int>& slotsInUse()
{
    // Numbers held by live items; the Id's number comes from here.
    static std::set<int> inUse;
    return inUse;
}

int takeSlot()
{
    // Lowest free number from 1: with 1 and 3 held, the next item gets 2.
    int slot = 1;
    while (slotsInUse().contains(slot))
        ++slot;
    slotsInUse().insert(slot);
    return slot;
}

} // namespace

StatusItemPrivate::StatusItemPrivate() : m_slot(takeSlot())
{
    registerStatusNotifierTypes();
    // The bus name is new for every item: the name of the item before may not be free yet.
    m_serviceName =
        QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(++s_itemCount);
    // With no application object or an empty name the Id starts with cocoa, so slot 1 gives
    // cocoa-1.
    const QString application =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    m_id = QStringLiteral("%1-%2")
               .arg(application.isEmpty() ? QStringLiteral("cocoa") : application)
               .arg(m_slot);
    m_exporter = new DBusMenuExporter(this);
    auto* noMenu = new DBusMenuExporter(this);
    // The adaptors must exist before StatusBarConnection, whose constructor may already register
    // these objects with ExportAdaptors.
    new StatusNotifierItemAdaptor(this);
    new DBusMenuAdaptor(m_exporter);
    new DBusMenuAdaptor(noMenu);
    m_connection = new StatusBarConnection(m_serviceName, this, m_exporter, noMenu, this);
    // The popup goes before the exporter (the destructor deletes it first).
    m_popup = new MenuPopup([exporter = m_exporter](int id) { exporter->activate(id); },
                            MenuPopup::styleForPlatform(), this);
    // Taken from the connection at once, since it may already hold a monitor; later changes arrive
    // through setLook.
    m_look = m_connection->look();
    connect(m_connection, &StatusBarConnection::lookChanged, this, &StatusItemPrivate::setLook);
    connect(m_connection, &StatusBarConnection::registrationChanged, this,
            &StatusItemPrivate::registrationChanged);
}

StatusItemPrivate::~StatusItemPrivate()
{
    delete m_popup;
    delete m_connection; // leaves the bus before the exported objects go
    m_connection = nullptr;
    // Frees the number for the next item made.
    slotsInUse().erase(m_slot);
}

void StatusItemPrivate::setTitle(const cocoa::AttributedText& title)
{
    if (title == m_title)
        return;
    // Taken before m_title changes, since the tool tip falls back to the title text.
    const QString previousToolTip = toolTipTitle();
    m_title = title;
    const QString text = IconRenderer::singleLine(title.text());
    unsigned changes = 0;
    // Title and label signals go only when the flattened text changes; a change in attributes
    // alone still redraws the icon.
    if (text != m_titleText) {
        m_titleText = text;
        changes |= TitleChanged;
    }
    if (toolTipTitle() != previousToolTip)
        changes |= ToolTipChanged;
    announce(changes);
    redrawIcon();
}

void StatusItemPrivate::setImage(const QImage& image)
{
    if (image == m_image)
        return;
    m_image = image;
    redrawIcon();
}

void StatusItemPrivate::setLook(PanelLook look)
{
    if (look == m_look)
        return;
    m_look = look;
    redrawIcon();
}

void StatusItemPrivate::setToolTip(const QString& toolTip)
{
    const QString previous = toolTipTitle();
    m_toolTip = toolTip;
    if (toolTipTitle() != previous)
        announce(ToolTipChanged);
}

void StatusItemPrivate::setActions(std::function<void()> primary, std::function<void()> secondary)
{
    m_primaryAction = std::move(primary);
    m_secondaryAction = std::move(secondary);
}

void StatusItemPrivate::redrawIcon()
{
    // The new pixmaps are compared with the published ones, so a redraw with the same images sends
    // no NewIcon; the menu bar width is updated either way.
    IconPixmapList pixmaps;
    for (const QImage& square : IconRenderer::render(m_image, m_title, m_look))
        pixmaps.append(IconRenderer::toIconPixmap(square));
    m_menuBarWidth = IconRenderer::menuBarWidth(m_image, m_title);
    if (pixmaps == m_pixmaps)
        return;
    m_pixmaps = std::move(pixmaps);
    announce(IconChanged);
}

void StatusItemPrivate::announce(unsigned changes)
{
    // Changes are sent while Registered, gathered while Waiting, and dropped in any other state.
    if (m_registration == WatcherRegistration::State::Registered)
        sendChangeSignals(changes);
    else if (m_registration == WatcherRegistration::State::Waiting)
        m_unsent |= changes;
}

void StatusItemPrivate::sendChangeSignals(unsigned changes)
{
    if (changes & TitleChanged) {
        emit NewTitle();
        emit XAyatanaNewLabel(m_titleText, m_titleText);
    }
    if (changes & ToolTipChanged)
        emit NewToolTip();
    if (changes & IconChanged)
        emit NewIcon();
}

// A host reads the whole item after a registration and follows its signals once the watcher
// answered; a signal in between would race with that first read.
void StatusItemPrivate::registrationChanged(WatcherRegistration::State state)
{
    // While Waiting, a title change then an image change leave m_unsent at 5 (1|4); Registered
    // then sends NewTitle, XAyatanaNewLabel and NewIcon once and clears it.
    m_registration = state;
    if (state == WatcherRegistration::State::Registered)
        sendChangeSignals(std::exchange(m_unsent, 0));
    else
        m_unsent = 0;
}

QDBusObjectPath StatusItemPrivate::menu() const
{
    return QDBusObjectPath(
        QString::fromLatin1(m_hasMenu ? StatusBarConnection::kMenuPath
                                      : StatusBarConnection::kNoMenuPath));
}

QString StatusItemPrivate::toolTipTitle() const
{
    return m_toolTip.isEmpty() ? m_titleText : m_toolTip;
}

StatusNotifierToolTip StatusItemPrivate::toolTip() const
{
    return {QString(), {}, toolTipTitle(), QString()};
}

void StatusItemPrivate::ContextMenu(int x, int y)
{
    showMenu(x, y);
}

// A host that asks an item which is a menu to activate draws no menu of its own.
void StatusItemPrivate::Activate(int x, int y)
{
    if (m_hasMenu)
        showMenu(x, y);
    else
        perform(m_primaryAction);
}

void StatusItemPrivate::SecondaryActivate(int, int)
{
    perform(m_secondaryAction);
}

// Scrolling is accepted and ignored.
void StatusItemPrivate::Scroll(int, const QString&) {}

void StatusItemPrivate::perform(const std::function<void()>& action)
{
    // Posting keeps the action out of the D-Bus call that asked for it; a disabled item or an
    // empty action does nothing.
    if (m_enabled && action)
        MainLoopTask::post(this, action);
}

void StatusItemPrivate::showMenu(int x, int y)
{
    // Enabled and menu are checked on the call, and the menu again when the task runs.
    if (m_enabled && m_hasMenu)
        MainLoopTask::post(this, [this, x, y] { popUpMenu(QPoint(x, y)); });
}

void StatusItemPrivate::popUpMenu(const QPoint& position)
{
    // A second click on the item closes the menu it opened.
    if (m_popup->isShown()) {
        m_popup->close();
        return;
    }
    // Pending menu changes are handed over before the layout is read.
    m_exporter->bringUpToDate();
    // Checked again after bringUpToDate because the menu may have changed since the task was
    // posted; the layout is taken from the root (0) to any depth (-1).
    if (m_hasMenu)
        m_popup->show(m_exporter->layout().layout(0, -1, {}), position);
}
