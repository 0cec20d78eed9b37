/*
 * Thin wrappers over Qt's file classes for the persistence code.
 */
#include "Files.h"

#include "posix/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool FileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool DirectoryExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

void CreateDirectory(const QString& path)
{
    QDir().mkpath(path);
}

QString SetFileAside(const QString& path, const QString& reason)
{
    const QString stem = path + u'.' + reason + u'-' +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    // The stem has second resolution, so a name already taken gets -2, -3 and so on until one is
    // free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + u'-' + QString::number(n);
    // A failed rename leaves the file in place.
    return QFile::rename(path, target) ? target : QString();
}

void RemoveLeftoversOfSaves(const QString& folder)
{
    RemoveLeftoverTemporaries(folder);
}
