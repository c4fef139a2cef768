#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

// The Xfce settings service (org.xfce.Xfconf) on a connection of its own, holding the
// properties a test sets and signalling each change as the real one does.
class FakeXfconf : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.xfce.Xfconf")

public:
    FakeXfconf();
    ~FakeXfconf() override;

    bool start();
    void set(const QString& channel, const QString& property, const QVariant& value);
    void remove(const QString& channel, const QString& property);
    // How often GetAllProperties was asked.
    int reads() const { return m_reads; }

public slots:
    QVariantMap GetAllProperties(const QString& channel, const QString& base);
    QDBusVariant GetProperty(const QString& channel, const QString& property);

signals:
    void PropertyChanged(const QString& channel, const QString& property, const QDBusVariant& value);
    void PropertyRemoved(const QString& channel, const QString& property);

private:
    QString m_connectionName;
    QMap<QString, QVariantMap> m_channels;
    int m_reads = 0;
};
