/*
 * Writes and reads a table of optional text cells in a fixed little-endian binary layout.
 * FormatListFile builds the bytes front to back with Append and AppendText, fills in the length
 * field at the end and appends a CRC-32 of everything before it. ParseListFile checks the header,
 * the length and the checksum first, then walks the body with Reader, which throws on any read
 * past the end. SaveListFile and LoadListFile only add the disk step around these two.
 */
#include "ListFile.h"

#include "posix/AtomicFile.h"
#include "Errors.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr char Magic[8] = {'O', 'R', 'V', 'L', 'I', 'S', 'T', '\x1A'};
constexpr quint32 Version = 1;
constexpr quint8 TextColumn = 1;
constexpr quint8 NullCell = 0;
constexpr quint8 TextCell = 1;
constexpr qsizetype LengthOffset = 12;
constexpr qsizetype ChecksumSize = 4;
// Magic, version, length, column count and checksum.
constexpr qsizetype SmallestFile = 8 + 4 + 8 + 4 + ChecksumSize;

constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        table[i] = crc;
    }
    return table;
}

quint32 Crc32(QByteArrayView bytes)
{
    static constexpr std::array<quint32, 256> table = MakeCrcTable();
    // The register starts with all bits set and is inverted at the end, as zlib's CRC-32 does.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// Where the first lone surrogate from position from on stands, or -1.
qsizetype LoneSurrogate(const QString& text, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate directly followed by a low one is a pair, and both are skipped. Any
        // other surrogate is lone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

QString WellFormed(const QString& text)
{
    qsizetype i = LoneSurrogate(text);
    if (i < 0)
        return text;
    QString fixed = text;
    for (; i >= 0; i = LoneSurrogate(fixed, i + 1))
        fixed[i] = QChar::ReplacementCharacter;
    return fixed;
}

quint32 CountField(size_t count)
{
    if (count > std::numeric_limits<quint32>::max())
        throw std::invalid_argument("list file: count beyond 32 bits");
    return quint32(count);
}

template <typename T>
void Append(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void AppendText(QByteArray& out, const QString& text)
{
    const QString units = WellFormed(text);
    Append<quint32>(out, CountField(size_t(units.size())));
    const qsizetype at = out.size();
    // Two bytes per UTF-16 unit are written in place right after the length field.
    out.resize(at + units.size() * 2);
    qToLittleEndian<quint16>(units.utf16(), units.size(), out.data() + at);
}

// Reads the body of a file front to back; running past its end means the
// file is invalid.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    template <typename T>
    T Read()
    {
        return qFromLittleEndian<T>(Take(sizeof(T)).data());
    }

    QByteArrayView Take(qsizetype count)
    {
        // A negative or too-large count throws InvalidStream. This is what turns a truncated file,
        // or a length field that claims too much, into a rejected file.
        if (count < 0 || count > Left())
            throw EReadError::InvalidStream();
        const QByteArrayView part = m_bytes.sliced(m_position, count);
        m_position += count;
        return part;
    }

    qsizetype Left() const { return m_bytes.size() - m_position; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

QString ReadText(Reader& reader)
{
    // The length is read into 64 bits, so doubling a value up to 2^32-1 cannot overflow.
    const qint64 length = reader.Read<quint32>();
    // Checked before anything is allocated for it.
    const QByteArrayView units = reader.Take(length * 2);
    QString text(qsizetype(length), Qt::Uninitialized);
    qFromLittleEndian<quint16>(units.data(), qsizetype(length), text.data());
    if (LoneSurrogate(text) >= 0)
        throw EReadError::InvalidStream();
    return text;
}

void CheckColumnCount(int columnCount)
{
    if (columnCount < 1)
        throw std::invalid_argument("list file: no columns");
}

} // namespace

QByteArray FormatListFile(int columnCount, const ListRows& rows)
{
    CheckColumnCount(columnCount);
    QByteArray out;
    out.append(Magic, sizeof Magic);
    Append<quint32>(out, Version);
    Append<quint64>(out, 0); // the length, known at the end
    Append<quint32>(out, quint32(columnCount));
    out.append(columnCount, char(TextColumn));
    Append<quint32>(out, CountField(rows.size()));
    for (const std::vector<CellValue>& row : rows) {
        if (row.size() != size_t(columnCount))
            throw std::invalid_argument("list file: row with another column count");
        for (const CellValue& cell : row) {
            out.append(char(cell ? TextCell : NullCell));
            if (cell)
                AppendText(out, *cell);
        }
    }
    // The length counts the four checksum bytes too, so it equals the final file size that
    // ParseListFile compares against.
    qToLittleEndian<quint64>(quint64(out.size() + ChecksumSize), out.data() + LengthOffset);
    Append<quint32>(out, Crc32(out));
    return out;
}

ListRows ParseListFile(QByteArrayView bytes, int columnCount)
{
    CheckColumnCount(columnCount);
    if (bytes.size() < SmallestFile)
        throw EReadError::InvalidStream();
    // The checksum is the last four bytes and covers only the body before it.
    const QByteArrayView body = bytes.first(bytes.size() - ChecksumSize);
    const quint32 checksum = qFromLittleEndian<quint32>(bytes.data() + body.size());
    Reader reader(body);
    // The tests run left to right and stop at the first failure. Each Read also throws on its own
    // when the body is too short.
    if (std::memcmp(reader.Take(sizeof Magic).data(), Magic, sizeof Magic) != 0
        || reader.Read<quint32>() != Version
        || reader.Read<quint64>() != quint64(bytes.size())
        || checksum != Crc32(body)
        || reader.Read<quint32>() != quint32(columnCount))
        throw EReadError::InvalidStream();
    for (const char type : reader.Take(columnCount)) {
        if (type != char(TextColumn))
            throw EReadError::InvalidStream();
    }
    const quint32 rowCount = reader.Read<quint32>();
    // Every cell takes a byte at least, which bounds what is reserved here.
    if (rowCount > quint64(reader.Left()) / quint64(columnCount))
        throw EReadError::InvalidStream();

    ListRows rows;
    rows.reserve(rowCount);
    for (quint32 r = 0; r < rowCount; ++r) {
        std::vector<CellValue>& row = rows.emplace_back();
        row.reserve(size_t(columnCount));
        for (int c = 0; c < columnCount; ++c) {
            const quint8 tag = reader.Read<quint8>();
            if (tag == NullCell)
                row.emplace_back();
            else if (tag == TextCell)
                row.emplace_back(ReadText(reader));
            else
                throw EReadError::InvalidStream();
        }
    }
    // Bytes left over after the last row make the file invalid, even when the checksum matched.
    if (reader.Left() != 0)
        throw EReadError::InvalidStream();
    return rows;
}

void SaveListFile(const QString& path, int columnCount, const ListRows& rows)
{
    if (const FileFailure failure = ReplaceFileAtomically(path, FormatListFile(columnCount, rows)))
        throw EFCreateError::CannotCreate(path, *failure);
}

ListRows LoadListFile(const QString& path, int columnCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::CannotOpen(path, file.errorString());
    return ParseListFile(file.readAll(), columnCount);
}
