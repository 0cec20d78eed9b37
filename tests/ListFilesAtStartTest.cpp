// The two list files at start: a damaged one costs neither its data nor the
// other list.
#include "PersistenceFixture.h"

#include <QtEndian>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

using ListFilesAtStartTest = PersistenceFixture;

// The length field and checksum made right again, so that the checks behind
// them are what refuses the file.
QByteArray Resealed(QByteArray bytes)
{
    qToLittleEndian<quint64>(quint64(bytes.size()), bytes.data() + 12);
    const qsizetype body = bytes.size() - 4;
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(body)));
    qToLittleEndian<quint32>(crc, bytes.data() + body);
    return bytes;
}

QByteArray Damaged(const QByteArray& good, const char* how, int columns)
{
    const QByteArrayView kind(how);
    if (kind == "truncated")
        return good.chopped(1);
    if (kind == "extended")
        return good + '\0';
    if (kind == "other column count")
        return FormatListFile(columns + 1, {});
    if (kind == "other value type") {
        QByteArray bytes = good;
        bytes[24] = '\x02'; // the first column's type
        return Resealed(bytes);
    }
    QByteArray bytes = good; // a flipped byte inside the rows
    bytes[good.size() - 10] = char(bytes[good.size() - 10] ^ 0x01);
    return bytes;
}

TEST_F(ListFilesAtStartTest, DamagedFileIsSetAsideAndTheOtherListLoads)
{
    const ListRows windowRows = {WindowRow(u"1"_s, u"Hallo"_s), WindowRow(u"2"_s, u"Welt"_s)};
    const ListRows profileRows = {{u"Kunde A"_s}, {u"Kunde B"_s}};
    struct List {
        QString file;
        int columns;
        const ListRows* rows;
    };
    const List lists[] = {{u"FensterPositionen.txt"_s, WindowColumns, &windowRows}, {u"Profile.txt"_s, 1, &profileRows}};
    for (const char* how : {"truncated", "extended", "other column count", "other value type", "flipped byte"}) {
        for (size_t bad = 0; bad < 2; ++bad) {
            SCOPED_TRACE(std::string(how) + " " + lists[bad].file.toStdString());
            form.reset();
            QDir(SettingsFolder()).removeRecursively();
            const List& good = lists[1 - bad];
            WriteList(good.file, good.columns, *good.rows);
            const QByteArray damaged = Damaged(FormatListFile(lists[bad].columns, *lists[bad].rows), how, lists[bad].columns);
            WriteBytes(lists[bad].file, damaged);

            TForm1& f = CreateForm();
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            const TreeList* tables[] = {&f.TabelleFenster, &f.Tabelle_Profile};
            EXPECT_EQ(tables[bad]->Count(), 0);
            EXPECT_EQ(tables[1 - bad]->Rows(), *good.rows);
            // The save at start wrote a fresh file; the damaged one is kept aside.
            EXPECT_TRUE(ReadList(lists[bad].file, lists[bad].columns).empty());
            const QStringList aside = QDir(SettingsFolder()).entryList({lists[bad].file + u".unlesbar-*"_s});
            ASSERT_EQ(aside.size(), 1) << FolderEntries().join(u' ').toStdString();
            EXPECT_EQ(ReadBytes(aside[0]), damaged);
            EXPECT_EQ(ReadList(good.file, good.columns), *good.rows);
        }
    }
}

TEST_F(ListFilesAtStartTest, FilesSetAsideAgainGetNamesOfTheirOwn)
{
    for (int start = 0; start < 3; ++start) {
        form.reset();
        WriteBytes(u"Profile.txt"_s, QByteArray("kaputt ") + QByteArray::number(start));
        CreateForm();
    }
    const QStringList aside = QDir(SettingsFolder()).entryList({u"Profile.txt.unlesbar-*"_s});
    ASSERT_EQ(aside.size(), 3) << FolderEntries().join(u' ').toStdString();
    QStringList contents;
    for (const QString& name : aside)
        contents << QString::fromLatin1(ReadBytes(name));
    contents.sort();
    EXPECT_EQ(contents, QStringList({u"kaputt 0"_s, u"kaputt 1"_s, u"kaputt 2"_s}));
}

} // namespace
