#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Readings of a volume's free space (statvfs: f_bavail * f_frsize) taken while the program
// runs. The program reads the same number at its own moments, and other processes write to
// the disk meanwhile, so what it shows is checked against the range of recent readings.
class FreeSpaceSamples
{
public:
    explicit FreeSpaceSamples(QString path, int keepMs = 5000);

    static std::optional<double> freeBytes(const QString& path);
    static std::optional<double> totalBytes(const QString& path);

    void take();
    // True when `gigabytes` (bytes / 1000^3) lies within `tolerance` of the readings kept.
    bool admits(double gigabytes, double tolerance) const;
    QString describe() const;

private:
    QString m_path;
    int m_keepMs;
    QList<QPair<qint64, double>> m_readings; // milliseconds since the epoch, gigabytes
};
