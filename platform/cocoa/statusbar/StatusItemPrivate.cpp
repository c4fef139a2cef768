#include "StatusItemPrivate_p.h"

#include "MainLoopTask.h"
#include "StatusBarConnection.h"
#include "dbusmenuadaptor.h"
#include "statusnotifieritemadaptor.h"

#include <QCoreApplication>

#include <atomic>
#include <unistd.h>

namespace {

std::atomic<int> s_itemCount{0};

} // namespace

StatusItemPrivate::StatusItemPrivate()
{
    registerStatusNotifierTypes();
    const int number = ++s_itemCount;
    m_serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(number);
    const QString application =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    m_id = QStringLiteral("%1-%2")
               .arg(application.isEmpty() ? QStringLiteral("cocoa") : application)
               .arg(number);
    m_exporter = new DBusMenuExporter(this);
    new StatusNotifierItemAdaptor(this);
    new DBusMenuAdaptor(m_exporter);
    m_connection = new StatusBarConnection(m_serviceName, this, m_exporter, this);
}

StatusItemPrivate::~StatusItemPrivate()
{
    delete m_connection; // leaves the bus before the exported objects go
    m_connection = nullptr;
}

void StatusItemPrivate::setTitle(const cocoa::AttributedText& title)
{
    if (title == m_title)
        return;
    const QString previousToolTip = toolTipTitle();
    m_title = title;
    const QString text = IconRenderer::singleLine(title.text());
    if (text != m_titleText) {
        m_titleText = text;
        emit NewTitle();
        emit XAyatanaNewLabel(m_titleText, m_titleText);
    }
    if (toolTipTitle() != previousToolTip)
        emit NewToolTip();
    redrawIcon();
}

void StatusItemPrivate::setImage(const QImage& image)
{
    if (image == m_image)
        return;
    m_image = image;
    redrawIcon();
}

void StatusItemPrivate::setToolTip(const QString& toolTip)
{
    const QString previous = toolTipTitle();
    m_toolTip = toolTip;
    if (toolTipTitle() != previous)
        emit NewToolTip();
}

void StatusItemPrivate::setActions(std::function<void()> primary, std::function<void()> secondary)
{
    m_primaryAction = std::move(primary);
    m_secondaryAction = std::move(secondary);
}

void StatusItemPrivate::redrawIcon()
{
    QImage icon = m_renderer.render(m_image, m_title);
    IconPixmap pixmap = IconRenderer::toIconPixmap(icon);
    m_icon = std::move(icon);
    if (pixmap == m_pixmap)
        return;
    m_pixmap = std::move(pixmap);
    emit NewIcon();
}

QDBusObjectPath StatusItemPrivate::menu() const
{
    return QDBusObjectPath(QString::fromLatin1(StatusBarConnection::kMenuPath));
}

IconPixmapList StatusItemPrivate::iconPixmap() const
{
    if (m_pixmap.bytes.isEmpty())
        return {};
    return {m_pixmap};
}

QString StatusItemPrivate::toolTipTitle() const
{
    return m_toolTip.isEmpty() ? m_titleText : m_toolTip;
}

StatusNotifierToolTip StatusItemPrivate::toolTip() const
{
    return {QString(), {}, toolTipTitle(), QString()};
}

void StatusItemPrivate::ContextMenu(int, int) {}

void StatusItemPrivate::Activate(int, int)
{
    perform(m_primaryAction);
}

void StatusItemPrivate::SecondaryActivate(int, int)
{
    perform(m_secondaryAction);
}

void StatusItemPrivate::Scroll(int, const QString&) {}

void StatusItemPrivate::perform(const std::function<void()>& action)
{
    if (m_enabled && action)
        MainLoopTask::post(this, action);
}
