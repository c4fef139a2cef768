#pragma once

#include "AttributedText.h"
#include "DBusMenuExporter.h"
#include "PanelLook.h"
#include "StatusNotifierTypes.h"
#include "WatcherRegistration.h"

#include <QDBusObjectPath>
#include <QImage>
#include <QObject>

#include <functional>

class MenuPopup;
class StatusBarConnection;

// The state of one published status item and the object that the generated
// org.kde.StatusNotifierItem adaptor forwards to: its properties carry the D-Bus names, and its
// signals go out only when what a panel shows changed, and only while a watcher knows the item:
// what changes while a registration waits for its answer goes out once after it, and nothing
// while no watcher knows the item (the next registration makes hosts read it all). Its Id is
// the program's name and the lowest number no other item of the process holds, so an item made
// again (after the previous one left) gets the Id it had. Main thread only.
class StatusItemPrivate : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(IconPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(IconPixmapList OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(IconPixmapList AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(QString XAyatanaLabel READ title)
    Q_PROPERTY(QString XAyatanaLabelGuide READ title)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex)

public:
    StatusItemPrivate();
    ~StatusItemPrivate() override;

    void setTitle(const cocoa::AttributedText& title);
    void setImage(const QImage& image);
    void setToolTip(const QString& toolTip);
    void setHasMenu(bool hasMenu) { m_hasMenu = hasMenu; }
    void setLook(PanelLook look);
    void setActions(std::function<void()> primary, std::function<void()> secondary);
    void setEnabled(bool enabled) { m_enabled = enabled; }

    DBusMenuExporter* exporter() const { return m_exporter; }
    StatusBarConnection* connection() const { return m_connection; }
    QString serviceName() const { return m_serviceName; }
    PanelLook look() const { return m_look; }
    int menuBarWidth() const { return m_menuBarWidth; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_id; }
    QString title() const { return m_titleText; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyText() const { return {}; }
    QDBusObjectPath menu() const;
    bool itemIsMenu() const { return m_hasMenu; }
    IconPixmapList iconPixmap() const { return m_pixmaps; }
    IconPixmapList noPixmap() const { return {}; }
    StatusNotifierToolTip toolTip() const;
    uint orderingIndex() const { return 0; }

    // org.kde.StatusNotifierItem
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    // What a change signal tells a host to read again.
    enum Change : unsigned { TitleChanged = 1, ToolTipChanged = 2, IconChanged = 4 };

    void announce(unsigned changes);
    void sendChangeSignals(unsigned changes);
    void registrationChanged(WatcherRegistration::State state);
    void redrawIcon();
    QString toolTipTitle() const;
    void perform(const std::function<void()>& action);
    void showMenu(int x, int y);
    void popUpMenu(const QPoint& position);

    QString m_serviceName;
    int m_slot = 0;
    QString m_id;
    cocoa::AttributedText m_title;
    QString m_titleText;
    QImage m_image;
    QString m_toolTip;
    bool m_hasMenu = false;
    bool m_enabled = true;
    PanelLook m_look = PanelLook::TextInIcon;
    WatcherRegistration::State m_registration = WatcherRegistration::State::Unregistered;
    unsigned m_unsent = 0;
    IconPixmapList m_pixmaps;
    int m_menuBarWidth = 0;
    MenuPopup* m_popup = nullptr;
    std::function<void()> m_primaryAction;
    std::function<void()> m_secondaryAction;
    DBusMenuExporter* m_exporter = nullptr;
    StatusBarConnection* m_connection = nullptr;
};
