#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// A whole table of text cells in a binary file of our own. A cell is null
// (absent) or a text, the empty text included.
using CellValue = std::optional<QString>;
using ListRows = std::vector<std::vector<CellValue>>;

// Layout, every integer little-endian:
//   offset 0   8 bytes  magic "ORVLIST" and 0x1A
//          8   u32      version, 1
//         12   u64      length of the whole file in bytes
//         20   u32      column count C, at least 1
//         24   C x u8   each column's value type: 1 = text
//              u32      row count R
//              R x C cells, row by row:
//                  u8   0 = null, 1 = text, followed for text by
//                  u32  length N in UTF-16 code units, and N x u16 code units
//              u32      CRC-32 (as zlib computes it) of every byte before it
// A file is taken only when all of it checks out: magic, version, length,
// checksum, the columns the caller expects, tags, lengths, well-formed
// UTF-16, and no byte left over.

// Replaces the file atomically (see posix/AtomicFile.h); throws
// EFCreateError::CannotCreate when that fails.
void SaveListFile(const QString& path, int columnCount, const ListRows& rows);

// Throws EFOpenError::CannotOpen when the file cannot be read and
// EReadError::InvalidStream when it is no valid list of columnCount text
// columns. No row comes back unless the whole file is valid.
ListRows LoadListFile(const QString& path, int columnCount);

// The file's bytes, and the reverse, without the disk. Each row must have
// columnCount cells and columnCount must be at least 1, else both throw
// std::invalid_argument. A text holding a lone UTF-16 surrogate, which no
// valid file holds, is stored with U+FFFD in its place.
QByteArray FormatListFile(int columnCount, const ListRows& rows);
ListRows ParseListFile(QByteArrayView bytes, int columnCount);
