// The settings folder at start: a damaged list file costs neither its data
// nor the other list, the user hears of it once the window is shown, and
// leftovers of interrupted saves go.
#include "PersistenceFixture.h"

#include <QDateTime>
#include <QtEndian>
#include <zlib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using ListFilesAtStartTest = PersistenceFixture;

// The length field and checksum made right again, so that the checks behind
// them are what refuses the file.
QByteArray Resealed(QByteArray bytes)
{
    // The 8-byte length field starts at offset 12. The CRC-32 covers all bytes before the last
    // four.
    qToLittleEndian<quint64>(quint64(bytes.size()), bytes.data() + 12);
    const qsizetype body = bytes.size() - 4;
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(body)));
    qToLittleEndian<quint32>(crc, bytes.data() + body);
    return bytes;
}

// Returns good damaged in the named way; any name not listed flips one bit.
QByteArray Damaged(const QByteArray& good, const char* how, int columns)
{
    const QByteArrayView kind(how);
    if (kind == "truncated")
        return good.chopped(1);
    if (kind == "extended")
        return good + '\0';
    // A well-formed empty file made for one column more than the list has: nothing is wrong in it
    // but the count.
    if (kind == "other column count")
        return FormatListFile(columns + 1, {});
    if (kind == "other value type") {
        QByteArray bytes = good;
        bytes[24] = '\x02'; // the first column's type
        return Resealed(bytes);
    }
    QByteArray bytes = good; // a flipped byte inside the rows
    // Ten bytes from the end lies six bytes before the 4-byte checksum. The file is not resealed,
    // so the checksum no longer matches.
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
    // Five kinds of damage, each tried on each list while the other list is intact: ten starts in
    // all.
    for (const char* how : {"truncated", "extended", "other column count", "other value type", "flipped byte"}) {
        for (size_t bad = 0; bad < 2; ++bad) {
            SCOPED_TRACE(std::string(how) + " " + lists[bad].file.toStdString());
            // The previous form is dropped before the folder is emptied, so each start sees only
            // the two files written here.
            form.reset();
            QDir(SettingsFolder()).removeRecursively();
            // lists[1 - bad] is the intact list. With bad 0 the window list is damaged and the
            // profiles are intact; with bad 1 it is the other way round.
            const List& good = lists[1 - bad];
            WriteList(good.file, good.columns, *good.rows);
            const QByteArray damaged = Damaged(FormatListFile(lists[bad].columns, *lists[bad].rows), how, lists[bad].columns);
            WriteBytes(lists[bad].file, damaged);

            TForm1& f = CreateForm();
            // Nothing is reported while the form is created; the report waits until the window is
            // shown, as a later test checks.
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            const TreeList* tables[] = {&f.TabelleFenster, &f.Tabelle_Profile};
            EXPECT_EQ(tables[bad]->Count(), 0);
            EXPECT_EQ(tables[1 - bad]->Rows(), *good.rows);
            // The save at start wrote a fresh file; the damaged one is kept aside.
            EXPECT_TRUE(ReadList(lists[bad].file, lists[bad].columns).empty());
            // Exactly one copy must be set aside under the list's name with the .unlesbar- suffix,
            // and it must hold the damaged bytes unchanged.
            const QStringList aside = QDir(SettingsFolder()).entryList({lists[bad].file + u".unlesbar-*"_s});
            ASSERT_EQ(aside.size(), 1) << FolderEntries().join(u' ').toStdString();
            EXPECT_EQ(ReadBytes(aside[0]), damaged);
            // The intact list is read back from disk, so the save at start kept its rows.
            EXPECT_EQ(ReadList(good.file, good.columns), *good.rows);
        }
    }
}

TEST_F(ListFilesAtStartTest, FilesSetAsideAgainGetNamesOfTheirOwn)
{
    // The folder is not emptied between starts. Profile.txt is damaged again before each
    // CreateForm, so each start sets aside a new copy and must pick a name the earlier copies have
    // not taken.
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
    // The names need not sort in start order, so the contents are sorted before comparing.
    contents.sort();
    EXPECT_EQ(contents, QStringList({u"kaputt 0"_s, u"kaputt 1"_s, u"kaputt 2"_s}));
}

TEST_F(ListFilesAtStartTest, TheUserHearsOnceWhichFileWasSetAsideAndWhere)
{
    WriteBytes(u"FensterPositionen.txt"_s, "kaputt");
    WriteBytes(u"Profile.txt"_s, "auch kaputt");
    CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << "nothing before the window is shown";

    form->Show();
    // One message covers both damaged files. For each, it names the list's path, the reason and
    // the path of the set-aside copy.
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    for (const QString& list : {u"FensterPositionen.txt"_s, u"Profile.txt"_s}) {
        SCOPED_TRACE(list.toStdString());
        const QStringList aside = QDir(SettingsFolder()).entryList({list + u".unlesbar-*"_s});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(errors[0].contains(u"Die Datei \""_s + PathOf(list) + u"\" konnte nicht gelesen werden "
                                                                          u"(Invalid stream format)."_s))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(u"unverändert als \""_s + PathOf(aside[0]) + u"\" aufbewahrt."_s))
            << errors[0].toStdString();
    }
    form->Show();
    EXPECT_EQ(errors.size(), 1) << "told once";

    // The next start finds fresh files and says nothing.
    CloseForm();
    CreateForm();
    form->Show();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
}

// Sets the file's modification time the given seconds back.
void Age(const QString& path, int seconds)
{
    QFile file(path);
    // setFileTime needs an open file, hence ReadWrite. A failing ASSERT returns only from this
    // helper.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

TEST_F(ListFilesAtStartTest, LeftoversOfInterruptedSavesAreRemovedAndNothingElse)
{
    struct Entry {
        QString name;
        bool removed;
    };
    // By these entries, a leftover is named dot, a name, ".tmp-" and 1 to 13 lowercase letters or
    // digits, with nothing after. A missing name, a missing leading dot, upper case, an empty or
    // too long suffix, or an added extension keeps the file.
    const Entry files[] = {
        {u".Einstellungen.ini.tmp-3k9x0q2m1z"_s, true},
        {u".FensterPositionen.txt.tmp-0"_s, true},
        {u".Kunde A.tmp-3w5e11264sgsf"_s, true},       // a profile's, 13 digits
        {u".Kunde A.tmp-3w5e11264sgsfa"_s, false},     // one digit too many
        {u".Profile.txt.tmp-"_s, false},
        {u".Profile.txt.tmp-ABC"_s, false},
        {u"Profile.txt.tmp-abc"_s, false},
        {u".Profile.txt.tmp-abc.bak"_s, false},
        {u".tmp-abc"_s, false},
        {u"Notizen.txt"_s, false},
    };
    for (const Entry& file : files) {
        WriteBytes(file.name, "halb geschrieben");
        // Each file is aged one hour, so age alone keeps none of them.
        Age(PathOf(file.name), 3600);
    }
    // Just made: a save of another running copy may be under way.
    WriteBytes(u".Profile.txt.tmp-fresh"_s, "eben begonnen");
    // Held by a writer, however old.
    WriteBytes(u".Kunde B.tmp-held"_s, "wird geschrieben");
    Age(PathOf(u".Kunde B.tmp-held"_s), 3600);
    // flock takes an exclusive lock on a descriptor opened read-only. The lock is held until after
    // CreateForm, so the start finds the file in use.
    const int held = ::open(QFile::encodeName(PathOf(u".Kunde B.tmp-held"_s)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Not files, or not in the settings folder.
    ASSERT_TRUE(QDir().mkpath(PathOf(u".Ordner.tmp-abc"_s)));
    ASSERT_TRUE(QFile::link(PathOf(u"Notizen.txt"_s), PathOf(u".Verweis.tmp-abc"_s)));
    WriteFileBytes(PathOf(u"Unterordner/.Einstellungen.ini.tmp-abc"_s), "anderswo");
    Age(PathOf(u"Unterordner/.Einstellungen.ini.tmp-abc"_s), 3600);
    WriteFileBytes(dir.path() + u"/.Einstellungen.ini.tmp-abc"_s, "anderswo");
    Age(dir.path() + u"/.Einstellungen.ini.tmp-abc"_s, 3600);

    CreateForm();
    ::close(held);

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    for (const Entry& file : files)
        EXPECT_NE(QFileInfo::exists(PathOf(file.name)), file.removed) << file.name.toStdString();
    for (const QString& kept : {u".Profile.txt.tmp-fresh"_s, u".Kunde B.tmp-held"_s, u".Ordner.tmp-abc"_s,
                                u"Unterordner/.Einstellungen.ini.tmp-abc"_s})
        EXPECT_TRUE(QFileInfo::exists(PathOf(kept))) << kept.toStdString();
    // The link itself must remain; Notizen.txt behind it is checked as kept above.
    EXPECT_TRUE(QFileInfo(PathOf(u".Verweis.tmp-abc"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(dir.path() + u"/.Einstellungen.ini.tmp-abc"_s));
}

} // namespace
