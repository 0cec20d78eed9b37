/*
 * Checks the list file functions on disk and in memory. Saved tables must read back unchanged, and
 * damaged or forged bytes must be refused with EReadError. Open and create errors must name the
 * path, and a refused save must leave the old file as it was. Each test works in its own temporary
 * folder, which QTemporaryDir removes when the fixture ends. Damaged cases start from a
 * well-formed FormatListFile result and change one field; Resealed makes the length and checksum
 * fit again, so the check of that field, not the checksum, has to refuse the file.
 */
#include "Errors.h"
#include "ListFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// Offsets of the fixed fields.
constexpr qsizetype VersionAt = 8;
// The length field is 8 bytes wide, as Resealed writes it, so the column count follows at 20 and
// the type bytes, one per column, at 24.
constexpr qsizetype LengthAt = 12;
constexpr qsizetype ColumnCountAt = 20;
constexpr qsizetype TypesAt = 24;

// Recomputes the length field and the checksum, as a forger would, so that
// the checks behind them are reached.
QByteArray Resealed(QByteArray bytes)
{
    // The stored length is the whole file's size, checksum included. The CRC-32 covers every byte
    // before the last four and is stored little-endian in them.
    qToLittleEndian<quint64>(quint64(bytes.size()), bytes.data() + LengthAt);
    const qsizetype body = bytes.size() - 4;
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(body)));
    qToLittleEndian<quint32>(crc, bytes.data() + body);
    return bytes;
}

class ListFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = u"list.dat"_s) const { return m_dir.filePath(name); }

    void WriteRaw(const QByteArray& bytes) const
    {
        QFile file(Path());
        // A failing ASSERT here ends only this helper. The test goes on, and its load then meets a
        // missing or old file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadRaw() const
    {
        QFile file(Path());
        // A file that cannot be opened reads as an empty array, which no saved file equals since
        // each has a header.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(ListFileTest, TablesRoundTrip)
{
    // 70000 code units exceed 65535, so this text's length does not fit in 16 bits; it has to fit
    // the 4-byte length field.
    const QString longText(70000, u'x');
    struct Case {
        const char* name;
        int columns;
        ListRows rows;
    };
    // std::nullopt and an empty string are different cells in ListRows, and the file must keep
    // them apart. Surrogate pairs, a leading byte order mark, a tab and a no-break space must also
    // come back as stored.
    const Case cases[] = {
        {"no rows", 3, {}},
        {"null and empty differ", 2, {{std::nullopt, u""_s}, {u""_s, std::nullopt}}},
        {"non-ASCII", 3, {{u"äöü"_s, u"€"_s, u"😀 👍🏽"_s}, {u"日本語"_s, u"\u00A0\t "_s, u"\uFEFFbom"_s}}},
        {"one column", 1, {{u"a"_s}, {std::nullopt}, {u"c"_s}}},
        {"long text", 2, {{longText, u"after"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveListFile(Path(), c.columns, c.rows);
        EXPECT_EQ(LoadListFile(Path(), c.columns), c.rows);
    }
}

TEST_F(ListFileTest, TenThousandRowsRoundTrip)
{
    ListRows rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back({QString::number(i), i % 3 ? CellValue(u"Zeile ä %1"_s.arg(i)) : std::nullopt, u"1"_s});
    SaveListFile(Path(), 3, rows);
    EXPECT_EQ(LoadListFile(Path(), 3), rows);
}

TEST_F(ListFileTest, LoneSurrogatesAreStoredAsReplacementCharacters)
{
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    // Each cell holds one half of a pair without its partner, or the two halves in the wrong
    // order. Every such unit comes back as U+FFFD, while the other characters stay.
    const ListRows rows{{QString(high) + u"a"_s, u"b"_s + low, QString(low) + high}};
    const QString r(QChar::ReplacementCharacter);
    SaveListFile(Path(), 3, rows);
    EXPECT_EQ(LoadListFile(Path(), 3), ListRows({{r + u"a"_s, u"b"_s + r, r + r}}));
}

TEST_F(ListFileTest, DamagedFilesAreRefused)
{
    const QByteArray good = FormatListFile(2, {{u"ab"_s, std::nullopt}, {u""_s, u"ä"_s}});
    // Layout of good after the two type bytes: row count at 26, first cell's
    // tag at 30, its length at 31, its code units at 35.
    const qsizetype firstTag = 30;
    const qsizetype firstLength = 31;
    const qsizetype firstUnit = 35;
    // patched overwrites bytes in place and keeps the size, so only the named field changes.
    auto patched = [&](qsizetype at, QByteArray with) {
        QByteArray bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    // u32 gives four little-endian bytes. Written at LengthAt, it replaces only the low half of
    // the 8-byte length, whose high half is zero for a file this small.
    auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        // columns is what LoadListFile is told to expect; it defaults to the two columns of good.
        int columns = 2;
    };
    // Unresealed cases are already refused by the length field or the checksum; resealed ones must
    // be refused by the check of the field they change. "header only" stops two bytes into the row
    // count at 26. "byte left over" drops the checksum, adds five zero bytes and reseals, which
    // leaves one zero byte after the rows.
    const Case cases[] = {
        {"empty file", {}},
        {"truncated by one byte", good.chopped(1)},
        {"extended by one byte", good + 'x'},
        {"header only", good.first(28)},
        {"wrong magic", patched(0, "ORVLISX")},
        {"wrong magic, resealed", Resealed(patched(0, "XRVLIST"))},
        {"other version", Resealed(patched(VersionAt, u32(2)))},
        {"length field off by one", patched(LengthAt, u32(quint32(good.size() + 1)))},
        {"checksum off", patched(good.size() - 4, u32(0))},
        {"fewer columns expected", good, 1},
        {"more columns expected", good, 3},
        {"column count changed, resealed", Resealed(patched(ColumnCountAt, u32(3))), 3},
        {"other value type", Resealed(patched(TypesAt + 1, QByteArray(1, '\x02')))},
        {"row count too high", Resealed(patched(TypesAt + 2, u32(3)))},
        {"row count absurd", Resealed(patched(TypesAt + 2, u32(0xFFFFFFFF)))},
        {"row count too low", Resealed(patched(TypesAt + 2, u32(1)))},
        {"unknown cell tag", Resealed(patched(firstTag, QByteArray(1, '\x02')))},
        {"text longer than the file", Resealed(patched(firstLength, u32(0x7FFFFFFF)))},
        {"text length absurd", Resealed(patched(firstLength, u32(0xFFFFFFFF)))},
        {"text runs into the next cell", Resealed(patched(firstLength, u32(3)))},
        {"lone high surrogate", Resealed(patched(firstUnit, QByteArray("\x3D\xD8", 2)))},
        {"lone low surrogate", Resealed(patched(firstUnit + 2, QByteArray("\x00\xDC", 2)))},
        {"surrogates swapped", Resealed(patched(firstUnit, QByteArray("\x00\xDC\x3D\xD8", 4)))},
        {"byte left over", Resealed(good.chopped(4) + QByteArray(5, '\0'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(c.bytes);
        EXPECT_THROW(LoadListFile(Path(), c.columns), EReadError);
    }
    // The patched offsets above must hit the fields they name.
    WriteRaw(Resealed(good));
    // Resealing an untouched file must still give a loadable file, so each refusal above comes
    // from its patch and not from the reseal.
    EXPECT_EQ(LoadListFile(Path(), 2).size(), 2u);
}

TEST_F(ListFileTest, EveryFlippedByteIsRefused)
{
    const QByteArray good = FormatListFile(3, {{u"Ziel"_s, std::nullopt, u"€"_s}, {u""_s, u"x"_s, std::nullopt}});
    // The lowest and the highest bit of every byte are flipped, one at a time, and the bytes go
    // straight to ParseListFile without a file. A single flipped bit always changes a CRC-32, so
    // flips inside the checksum are caught too.
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (const char mask : {'\x01', '\x80'}) {
            SCOPED_TRACE(at);
            QByteArray bytes = good;
            bytes[at] = char(bytes[at] ^ mask);
            EXPECT_THROW(ParseListFile(bytes, 3), EReadError);
        }
    }
}

TEST_F(ListFileTest, ErrorsNameTheFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_s));
    const QString missing = Path(u"missing.dat"_s);
    try {
        LoadListFile(missing, 1);
        ADD_FAILURE() << "no EFOpenError";
    } catch (const EFOpenError& e) {
        // The expected message comes from the same factory, given the system's text for a missing
        // file.
        EXPECT_EQ(e.Message(), EFOpenError::CannotOpen(missing, u"No such file or directory"_s).Message());
    }
    // One path lies in a folder that does not exist, and the other is an existing folder; creating
    // either must fail.
    for (const QString& path : {Path(u"no-such-folder/list.dat"_s), Path(u"folder"_s)}) {
        SCOPED_TRACE(path.toStdString());
        try {
            SaveListFile(path, 1, {{u"a"_s}});
            ADD_FAILURE() << "no EFCreateError";
        } catch (const EFCreateError& e) {
            // The message built with an empty reason must be a prefix, and the real message must
            // be longer, so the system's reason follows the path.
            EXPECT_TRUE(e.Message().startsWith(EFCreateError::CannotCreate(path, {}).Message())) << e.Message().toStdString();
            EXPECT_GT(e.Message().size(), EFCreateError::CannotCreate(path, {}).Message().size()) << "with the system's reason";
        }
    }
}

TEST_F(ListFileTest, FailedSaveKeepsTheOldFile)
{
    SaveListFile(Path(), 1, {{u"old"_s}});
    const QByteArray before = ReadRaw();
    // The second row has two cells for a one-column list, which is refused with
    // std::invalid_argument.
    EXPECT_THROW(SaveListFile(Path(), 1, {{u"new"_s}, {u"x"_s, u"too many"_s}}), std::invalid_argument);
    EXPECT_EQ(ReadRaw(), before);
    // QDir::Hidden also lists dot files, so a temporary file left behind would show up beside
    // list.dat.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"list.dat"_s});
}

TEST_F(ListFileTest, NoColumnsIsAProgrammingError)
{
    // Zero columns are refused both when formatting and when parsing, even for bytes that are
    // themselves well-formed.
    EXPECT_THROW(FormatListFile(0, {}), std::invalid_argument);
    EXPECT_THROW(ParseListFile(FormatListFile(1, {}), 0), std::invalid_argument);
}

} // namespace
