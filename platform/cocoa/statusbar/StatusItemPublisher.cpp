/*
 * Forwards each public call to the StatusItemPrivate it owns. That object is made in the
 * constructor, so the item is published for the publisher's whole life.
 */
#include "StatusItemPublisher.h"

#include "StatusBarConnection.h"
#include "StatusItemPrivate_p.h"

StatusItemPublisher::StatusItemPublisher() : d(std::make_unique<StatusItemPrivate>()) {}

StatusItemPublisher::~StatusItemPublisher() = default;

void StatusItemPublisher::setTitle(const cocoa::AttributedText& title)
{
    d->setTitle(title);
}

void StatusItemPublisher::setImage(const QImage& image)
{
    d->setImage(image);
}

void StatusItemPublisher::setToolTip(const QString& toolTip)
{
    d->setToolTip(toolTip);
}

void StatusItemPublisher::setMenu(std::optional<MenuNode> root)
{
    // With no menu the exporter still gets an empty MenuNode, so /MenuBar no longer serves the old
    // entries.
    d->setHasMenu(root.has_value());
    d->exporter()->setMenu(root ? std::move(*root) : MenuNode{});
}

void StatusItemPublisher::setMenuRefresher(std::function<void()> refresher)
{
    d->exporter()->setRefresher(std::move(refresher));
}

void StatusItemPublisher::setActions(std::function<void()> primary,
                                     std::function<void()> secondary)
{
    d->setActions(std::move(primary), std::move(secondary));
}

void StatusItemPublisher::setEnabled(bool enabled)
{
    d->setEnabled(enabled);
}

QString StatusItemPublisher::serviceName() const
{
    return d->serviceName();
}

bool StatusItemPublisher::isOnBus() const
{
    // connection() is set in StatusItemPrivate's constructor and cleared only in its destructor,
    // so it is not null here.
    return d->connection()->isConnected();
}

IconPixmapList StatusItemPublisher::iconPixmaps() const
{
    return d->iconPixmap();
}

PanelLook StatusItemPublisher::look() const
{
    return d->look();
}

int StatusItemPublisher::menuBarWidth() const
{
    return d->menuBarWidth();
}

const DBusMenuExporter& StatusItemPublisher::menuExporter() const
{
    return *d->exporter();
}
