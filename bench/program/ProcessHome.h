#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A temporary home for a measured process: its settings, caches and runtime folder, and an
// environment that points there, so that it reads nothing of the machine's user and leaves
// nothing behind.
class ProcessHome
{
public:
    ProcessHome();

    bool isValid() const { return m_valid; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    // Writes a file of the home, making its folders.
    bool write(const QString& name, const QByteArray& text) const;
    // The benchmark's environment with the home's folders and `display` (none when empty) in
    // place of the machine's.
    QProcessEnvironment environment(const QString& display) const;

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};
