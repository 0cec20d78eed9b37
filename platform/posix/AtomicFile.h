#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The system's reason when a file operation failed; nothing when it worked.
using FileFailure = std::optional<QString>;

// Replaces the file at path whole: the contents go to a temporary file in the
// same folder, which is flushed to the disk and then renamed over the target,
// and the folder is flushed too. A reader, or the disk after a crash, sees
// either the old file or the new one, never a mix. An existing file keeps its
// permission bits; a new one gets the usual ones (0666 less the umask).
// A symbolic link at path is replaced by the file, not followed.
[[nodiscard]] FileFailure ReplaceFileAtomically(const QString& path, QByteArrayView contents);

// Tells whether ReplaceFileAtomically can be expected to work for path: the
// folder exists and takes a temporary file, and path is no folder and no
// write-protected file. Nothing is left behind.
[[nodiscard]] FileFailure CheckFileReplaceable(const QString& path);

// Removes what interrupted replacements left behind in the folder: regular
// files named as ReplaceFileAtomically names its temporary ones, that no
// writer holds and that have not changed for a while (so that a replacement
// another process has just begun is left alone). Nothing else is touched.
void RemoveLeftoverTemporaries(const QString& folder);
