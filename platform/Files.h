#pragma once

#include <QString>

// File and folder services of the persistence code.
bool FileExists(const QString& path);   // true only for a file, not a folder
bool DirectoryExists(const QString& path);
// Creates the folder and any missing parents; reports nothing.
void CreateDirectory(const QString& path);
// Renames a file to a new, unused name beside it that carries the reason and
// the time, so that nothing overwrites it; returns that name, or an empty
// text when the rename failed.
QString SetFileAside(const QString& path, const QString& reason);
// Removes the leftovers of saves that were interrupted (the program killed
// while it wrote a file) from the folder; see posix/AtomicFile.h.
void RemoveLeftoversOfSaves(const QString& folder);
