/*
 * Reads a volume's free and total size with statvfs and keeps a sliding window of free-space
 * readings in gigabytes. take appends one reading and drops those older than the keep time; admits
 * checks a value against the lowest and highest readings kept, each widened by the tolerance.
 */
#include "FreeSpaceSamples.h"

#include <QDateTime>

#include <algorithm>

#include <sys/statvfs.h>

namespace
{

// Decimal gigabytes: 1,500,000,000 bytes read as 1.5.
constexpr double kGiga = 1000.0 * 1000.0 * 1000.0;

// The bytes of the file system's `blocks` count at `path`.
std::optional<double> blockBytes(const QString& path, fsblkcnt_t statvfs::*blocks)
{
    struct statvfs facts {
    };
    // The member pointer picks the count that is multiplied by the fragment size; 1000 blocks of
    // 4096 bytes give 4,096,000 bytes.
    if (statvfs(path.toLocal8Bit().constData(), &facts) != 0)
        return std::nullopt;
    return static_cast<double>(facts.*blocks) * static_cast<double>(facts.f_frsize);
}

} // namespace

FreeSpaceSamples::FreeSpaceSamples(QString path, int keepMs)
    : m_path(std::move(path)), m_keepMs(keepMs)
{
}

std::optional<double> FreeSpaceSamples::freeBytes(const QString& path)
{
    return blockBytes(path, &statvfs::f_bavail);
}

std::optional<double> FreeSpaceSamples::totalBytes(const QString& path)
{
    return blockBytes(path, &statvfs::f_blocks);
}

void FreeSpaceSamples::take()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A failed statvfs adds no reading, but old readings are still dropped, so the list can become
    // empty.
    if (const std::optional<double> bytes = freeBytes(m_path))
        m_readings.append({now, *bytes / kGiga});
    m_readings.removeIf([&](const QPair<qint64, double>& r) { return now - r.first > m_keepMs; });
}

bool FreeSpaceSamples::admits(double gigabytes, double tolerance) const
{
    if (m_readings.isEmpty())
        return false;
    const auto [low, high] =
        std::minmax_element(m_readings.begin(), m_readings.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    // For example, readings of 12.30 and 12.34 with a tolerance of 0.05 admit 12.25 through 12.39.
    return gigabytes >= low->second - tolerance && gigabytes <= high->second + tolerance;
}

QString FreeSpaceSamples::describe() const
{
    QStringList values;
    for (const auto& reading : m_readings)
        values.append(QString::number(reading.second, 'f', 4));
    return m_path + QStringLiteral(" read as [") + values.join(QStringLiteral(", ")) +
           QStringLiteral("] GB");
}
