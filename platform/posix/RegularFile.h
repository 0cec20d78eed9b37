#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QString>

struct FileContents {
    QByteArray bytes;
    // Why something at the path could not be read; nothing when the file was
    // read, or when nothing is there at all.
    FileFailure failure;
};

// Reads a regular file whole. A pipe, a device or a folder at the path is
// refused without being read (a pipe would block, a device never end), and
// so is a file larger than maxSize. A symbolic link counts as what it
// points to.
FileContents ReadRegularFile(const QString& path, qint64 maxSize);
