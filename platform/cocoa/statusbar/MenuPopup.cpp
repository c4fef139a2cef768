#include "MenuPopup.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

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

} // namespace

QMenu* MenuPopup::create(const DBusMenuLayoutItem& root, const std::function<void(int)>& choose)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fill(menu, root, choose);
    return menu;
}
