/*
 * Reads a status menu's dbusmenu layout and the texts of its entries. entries turns the first
 * level of children into plain records. The three static parsers pull sizes out of labels with
 * anchored patterns that share one number form, and return nothing when a label does not match in
 * full.
 */
#include "PanelMenu.h"

#include <QRegularExpression>

namespace
{

// Optional whole digits, a point and exactly two decimals: "12.34" and ".50" match, "12.3" and
// "12" do not.
const QString kNumber = QStringLiteral("(\\d*\\.\\d\\d)");

} // namespace

QList<PanelMenu::Entry> PanelMenu::entries(const DBusMenuLayoutItem& root)
{
    QList<Entry> result;
    for (const DBusMenuLayoutItem& child : root.children) {
        Entry entry;
        entry.id = child.id;
        entry.separator =
            child.properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        // A doubled underscore becomes one; a single underscore is left as it is.
        entry.label = child.properties.value(QStringLiteral("label"))
                          .toString()
                          .replace(QStringLiteral("__"), QStringLiteral("_"));
        // An entry with no enabled property counts as enabled.
        entry.enabled = child.properties.value(QStringLiteral("enabled"), true).toBool();
        result.append(entry);
    }
    return result;
}

std::optional<PanelMenu::VolumeLine> PanelMenu::volumeLine(const QString& label)
{
    // The greedy name runs to the last space before the number, so "My Disk 1.50 GB" gives the
    // name "My Disk".
    static const QRegularExpression pattern(QStringLiteral("^(.*) ") + kNumber +
                                            QStringLiteral(" (GB|MB)$"));
    const QRegularExpressionMatch match = pattern.match(label);
    if (!match.hasMatch())
        return std::nullopt;
    const double number = match.captured(2).toDouble();
    const bool megabytes = match.captured(3) == QLatin1String("MB");
    // "Data .50 MB" gives 0.0005 gigabytes, and the unit "MB" is kept.
    return VolumeLine{match.captured(1), megabytes ? number / 1000.0 : number, match.captured(3)};
}

std::optional<double> PanelMenu::total(const QString& label)
{
    static const QRegularExpression pattern(QStringLiteral("^Total Free Space ") + kNumber +
                                            QStringLiteral(" GB$"));
    const QRegularExpressionMatch match = pattern.match(label);
    return match.hasMatch() ? std::optional<double>(match.captured(1).toDouble()) : std::nullopt;
}

std::optional<double> PanelMenu::gigabyteText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^") + kNumber + QStringLiteral(" GB$"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? std::optional<double>(match.captured(1).toDouble()) : std::nullopt;
}
