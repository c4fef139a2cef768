/*
 * Surveys the session bus asynchronously for status-item hosts and the watcher, and finds their
 * processes through /proc. Where an Xfce tray draws the items, it also reads the tray label
 * settings. lookChanged is emitted only when the resulting look differs. Each survey is a chain of
 * calls: ListNames, then GetConnectionUnixProcessID for each name, then optionally Xfconf
 * GetAllProperties, all sharing one Survey through their callbacks. Owner changes and host signals
 * start a new survey; Xfconf signals edit the current facts directly.
 */
#include "PanelHostMonitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QStringList kHostPrefixes{QStringLiteral("org.kde.StatusNotifierHost-"),
                                QStringLiteral("org.freedesktop.StatusNotifierHost-")};
const QString kXfconfService = QStringLiteral("org.xfce.Xfconf");
const QString kXfconfPath = QStringLiteral("/org/xfce/Xfconf");
const QString kPanelChannel = QStringLiteral("xfce4-panel");

bool isHostName(const QString& name)
{
    for (const QString& prefix : kHostPrefixes) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
}

std::optional<bool> boolOf(const QVariant& value)
{
    const QVariant plain =
        value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (plain.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return plain.toBool();
}

} // namespace

// One survey: the names it asks about and the processes found so far.
struct PanelHostMonitor::Survey {
    // Copied from m_generation when the survey starts; each callback compares the two and drops
    // the reply once a newer survey has begun.
    quint64 generation = 0;
    QStringList hostNames;
    bool hasWatcher = false;
    // Indexed by the slot each owner request was given, so replies may arrive in any order.
    std::vector<PanelProcess> owners; // the hosts in order, then the watcher
    // Owner replies still outstanding; ownersKnown runs when this reaches zero.
    int pending = 0;
    PanelHostFacts facts;
};

PanelHostMonitor::PanelHostMonitor(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    // Watches only the watcher's name at first; namesListed adds the host names once they are
    // known.
    m_names = new QDBusServiceWatcher(kWatcherService, m_connection,
                                      QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_names, &QDBusServiceWatcher::serviceOwnerChanged, this, &PanelHostMonitor::survey);
    // Any sender: asking who owns the watcher's name first would be a blocking call.
    for (const char* member : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_connection.connect(QString(), kWatcherPath, kWatcherService, QString::fromLatin1(member),
                             this, SLOT(survey()));
    // The first survey runs from the constructor, so facts are filled without waiting for a bus
    // event.
    survey();
}

PanelHostMonitor::~PanelHostMonitor()
{
    // Removes the Xfconf match rules if a survey had added them.
    followXfconf(false);
    for (const char* member : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_connection.disconnect(QString(), kWatcherPath, kWatcherService,
                                QString::fromLatin1(member), this, SLOT(survey()));
}

PanelProcess PanelHostMonitor::processOf(uint pid)
{
    PanelProcess process;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        process.command = QString::fromLocal8Bit(comm.read(64)).trimmed();
    process.executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return process;
}

std::optional<int> PanelHostMonitor::xfceLabelSettingOf(const QString& property)
{
    // The tray plug-in keeps its settings under its own base twice over.
    static const QRegularExpression setting(
        QStringLiteral("^/plugins/plugin-(\\d+)/plugins/plugin-(\\d+)/show-ayatana-labels$"));
    const QRegularExpressionMatch match = setting.match(property);
    // Example: "/plugins/plugin-7/plugins/plugin-7/show-ayatana-labels" gives 7; two different
    // numbers give none.
    if (!match.hasMatch() || match.captured(1) != match.captured(2))
        return std::nullopt;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

void PanelHostMonitor::survey()
{
    auto state = std::make_shared<Survey>();
    state->generation = ++m_generation;
    // The reply comes later; the survey state stays alive through the lambda's copy of the shared
    // pointer.
    auto* call = new QDBusPendingCallWatcher(m_connection.asyncCall(busCall("ListNames")), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, state](QDBusPendingCallWatcher* c) {
        c->deleteLater();
        const QDBusPendingReply<QStringList> reply = *c;
        // A failed ListNames ends the survey and leaves the current facts and look as they were.
        if (state->generation == m_generation && !reply.isError())
            namesListed(state, reply.value());
    });
}

void PanelHostMonitor::namesListed(const std::shared_ptr<Survey>& state, const QStringList& names)
{
    for (const QString& name : names) {
        if (isHostName(name))
            state->hostNames.append(name);
    }
    state->hasWatcher = names.contains(kWatcherService);
    // Each name watched is a match rule on the bus: change them only when the names changed.
    const QStringList watched = QStringList(state->hostNames) << kWatcherService;
    if (m_names->watchedServices() != watched)
        m_names->setWatchedServices(watched);
    // The watcher's name goes last, so its owner lands in the final slot, where ownersKnown reads
    // it with back().
    const QStringList asked = state->hasWatcher ? QStringList(state->hostNames) << kWatcherService
                                                : state->hostNames;
    state->owners.resize(size_t(asked.size()));
    state->pending = int(asked.size());
    // With no names at all, the survey finishes at once with empty facts, which give TextInIcon.
    if (asked.isEmpty())
        return ownersKnown(state);
    for (int i = 0; i < asked.size(); ++i)
        askOwner(state, asked.at(i), i);
}

void PanelHostMonitor::askOwner(const std::shared_ptr<Survey>& state, const QString& name,
                                int slot)
{
    QDBusMessage message = busCall(QStringLiteral("GetConnectionUnixProcessID"));
    message << name;
    auto* call = new QDBusPendingCallWatcher(m_connection.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, state, slot](QDBusPendingCallWatcher* c) {
                c->deleteLater();
                if (state->generation != m_generation)
                    return;
                const QDBusPendingReply<uint> reply = *c;
                // A failed lookup leaves a default PanelProcess in the slot, with an empty command
                // and executable, which kindOf classes as Unknown.
                if (!reply.isError())
                    state->owners[size_t(slot)] = processOf(reply.value());
                if (--state->pending == 0)
                    ownersKnown(state);
            });
}

void PanelHostMonitor::ownersKnown(const std::shared_ptr<Survey>& state)
{
    const auto hostCount = size_t(state->hostNames.size());
    // The first hostCount owners are the hosts, in the order of hostNames.
    state->facts.hosts.assign(state->owners.begin(), state->owners.begin() + qsizetype(hostCount));
    if (state->hasWatcher)
        state->facts.watcher = state->owners.back();
    const bool xfce = state->facts.hasXfceTray();
    // Xfconf signals are followed only while some drawing process is an Xfce tray.
    followXfconf(xfce);
    if (xfce)
        return readXfceSettings(state);
    update(state->facts);
}

void PanelHostMonitor::readXfceSettings(const std::shared_ptr<Survey>& state)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kXfconfService, kXfconfPath,
                                                          kXfconfService,
                                                          QStringLiteral("GetAllProperties"));
    message << kPanelChannel << QStringLiteral("/plugins");
    auto* call = new QDBusPendingCallWatcher(m_connection.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, state](QDBusPendingCallWatcher* c) {
        c->deleteLater();
        if (state->generation != m_generation)
            return;
        const QDBusPendingReply<QVariantMap> reply = *c;
        // A failed read gives no settings, so each tray keeps its default of hidden labels.
        const QVariantMap properties = reply.isError() ? QVariantMap() : reply.value();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            const std::optional<int> plugin = xfceLabelSettingOf(it.key());
            // Only a real boolean counts; a value of another type leaves the plug-in unset.
            const std::optional<bool> shown = boolOf(it.value());
            if (plugin && shown)
                state->facts.xfceLabels[*plugin] = *shown;
        }
        update(state->facts);
    });
}

void PanelHostMonitor::followXfconf(bool follow)
{
    // The flag keeps connect and disconnect paired, so each match rule is added once and removed
    // once.
    if (follow == m_followingXfconf)
        return;
    m_followingXfconf = follow;
    const QStringList channel{kPanelChannel};
    if (follow) {
        // Slots are matched by type name, which Qt knows only once the type is registered.
        qRegisterMetaType<QDBusVariant>();
        m_connection.connect(QString(), kXfconfPath, kXfconfService, QStringLiteral("PropertyChanged"),
                             channel, QString(), this,
                             SLOT(xfconfChanged(QString, QString, QDBusVariant)));
        m_connection.connect(QString(), kXfconfPath, kXfconfService, QStringLiteral("PropertyRemoved"),
                             channel, QString(), this, SLOT(xfconfRemoved(QString, QString)));
    } else {
        m_connection.disconnect(QString(), kXfconfPath, kXfconfService,
                                QStringLiteral("PropertyChanged"), channel, QString(), this,
                                SLOT(xfconfChanged(QString, QString, QDBusVariant)));
        m_connection.disconnect(QString(), kXfconfPath, kXfconfService,
                                QStringLiteral("PropertyRemoved"), channel, QString(), this,
                                SLOT(xfconfRemoved(QString, QString)));
    }
}

void PanelHostMonitor::xfconfChanged(const QString& channel, const QString& property,
                                     const QDBusVariant& value)
{
    const std::optional<int> plugin = xfceLabelSettingOf(property);
    // Signals for other channels or unrelated properties are ignored.
    if (channel != kPanelChannel || !plugin)
        return;
    // Works on a copy so that update can compare the look before and after.
    PanelHostFacts facts = m_facts;
    if (const std::optional<bool> shown = boolOf(value.variant()))
        facts.xfceLabels[*plugin] = *shown;
    else
        facts.xfceLabels.erase(*plugin);
    update(std::move(facts));
}

void PanelHostMonitor::xfconfRemoved(const QString& channel, const QString& property)
{
    const std::optional<int> plugin = xfceLabelSettingOf(property);
    if (channel != kPanelChannel || !plugin)
        return;
    PanelHostFacts facts = m_facts;
    facts.xfceLabels.erase(*plugin);
    update(std::move(facts));
}

void PanelHostMonitor::update(PanelHostFacts facts)
{
    // Only the look is compared: facts that change without changing the look are stored without a
    // signal.
    const PanelLook before = m_facts.look();
    m_facts = std::move(facts);
    if (m_facts.look() != before)
        emit lookChanged(m_facts.look());
}
