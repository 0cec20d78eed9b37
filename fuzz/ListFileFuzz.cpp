// Arbitrary bytes as a list file. Every refusal must be an EReadError (any
// other exception ends the run as a crash), and whatever loads must format
// back to the very same bytes, since the format has one form per table.
#include "Errors.h"
#include "ListFile.h"

#include <QtEndian>
#include <cstdint>
#include <zlib.h>

namespace {

void Check(const QByteArray& bytes, int columnCount)
{
    ListRows rows;
    try {
        rows = ParseListFile(bytes, columnCount);
    } catch (const EReadError&) {
        return;
    }
    if (FormatListFile(columnCount, rows) != bytes)
        __builtin_trap();
}

// Random bytes seldom get past the length and checksum; the same bytes with
// both made right reach the checks behind them.
QByteArray Resealed(QByteArray bytes)
{
    constexpr qsizetype lengthAt = 12;
    qToLittleEndian<quint64>(quint64(bytes.size()), bytes.data() + lengthAt);
    const qsizetype body = bytes.size() - 4;
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(body)));
    qToLittleEndian<quint32>(crc, bytes.data() + body);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The column count the caller expects: mostly the one the file claims
    // (offset 20) when it is small, so the rows get read, sometimes another.
    constexpr qsizetype columnsAt = 20;
    const int columnCount = bytes.size() > columnsAt ? qMax(1, quint8(bytes[columnsAt]) % 9) : 3;
    Check(bytes, columnCount);
    if (bytes.size() >= 24)
        Check(Resealed(bytes), columnCount);
    return 0;
}
