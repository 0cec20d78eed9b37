/*
 * Tests IniFile against raw bytes written and read in a temporary folder. They cover how integer,
 * bool and string values are parsed and cut, lookup that ignores case and outer blanks, and
 * rewrites that keep order, comments, line ends and the byte order mark. They also cover files
 * that cannot be read, writes refused with EIniFileException, and saving by replacing the file as
 * a whole. Changes are checked in the file after UpdateFile or after the IniFile object's scope
 * ends.
 */
#include "Errors.h"
#include "IniFile.h"
#include "TestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own temporary folder; WriteRaw and ReadRaw handle bytes directly, without
// IniFile, so the tests see exactly what is stored.
class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = u"settings.ini"_s) const { return m_dir.filePath(name); }

    void WriteRaw(const QByteArray& bytes, const QString& name = u"settings.ini"_s) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadRaw(const QString& name = u"settings.ini"_s) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList FolderEntries() const
    {
        // Hidden entries are included so that a leftover dot-named temporary file would show up.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

QString NumberedKey(size_t i)
{
    return u"k"_s + QString::number(i);
}

// Section "S" with the cases' values under the keys k0, k1, ...
template <typename Cases>
QByteArray NumberedValues(const Cases& cases)
{
    // The values go in as raw bytes, unquoted and unchanged, so the parser sees them exactly as
    // listed.
    QByteArray text = "[S]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += NumberedKey(i).toUtf8() + "=" + cases[i].value + "\n";
    return text;
}

TEST_F(IniFileTest, IntegerValueForms)
{
    struct Case {
        const char* value;
        int expected;
    };
    // Accepted: a sign, leading zeros, 0x or 0X hex taken as a 32-bit pattern (0xFFFFFFFF gives
    // -1), outer blanks and double quotes. Anything outside 32 bits, with extra characters, or a
    // negative hex value gives the default 100.
    const Case cases[] = {
        {"42", 42},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},
        {"0x7fffffff", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"  42\t", 42},
        {"\"42\"", 42},
        // Each of these is no 32-bit integer and gives the default.
        {"abc", 100},
        {"12abc", 100},
        {"0x", 100},
        {"0x1G", 100},
        {"-0x1", 100},
        {"0x100000000", 100},
        {"2147483648", 100},
        {"-2147483649", 100},
        {"99999999999999999999", 100},
        {"", 100},
        {"-", 100},
        {"+", 100},
        {"1 2", 100},
        {"1.5", 100},
    };
    WriteRaw(NumberedValues(cases));

    const IniFile ini(Path());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(ini.ReadInteger(u"S"_s, NumberedKey(i), 100), cases[i].expected);
    }
    // A missing key and a missing section also give the default.
    EXPECT_EQ(ini.ReadInteger(u"S"_s, u"missing"_s, 100), 100);
    EXPECT_EQ(ini.ReadInteger(u"Missing"_s, u"k0"_s, 100), 100);
}

TEST_F(IniFileTest, BoolValueForms)
{
    struct Case {
        const char* value;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    // A number that is not zero reads as true and zero as false; a value that is no number, such
    // as "true" or an empty one, gives the default.
    const Case cases[] = {
        {"1", true, true},   {"2", true, true},     {"-1", true, true}, {"0x10", true, true},
        {"0", false, false}, {"0x0", false, false}, {"-0", false, false},
        {"abc", false, true}, {"true", false, true}, {"", false, true},
    };
    WriteRaw(NumberedValues(cases));

    const IniFile ini(Path());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        const QString key = NumberedKey(i);
        EXPECT_EQ(ini.ReadBool(u"S"_s, key, false), cases[i].whenDefaultFalse);
        EXPECT_EQ(ini.ReadBool(u"S"_s, key, true), cases[i].whenDefaultTrue);
    }
}

TEST_F(IniFileTest, BoolReadAsTrueIsWrittenBackAsOne)
{
    // Flag=2 reads as true and is written back as 1, false is written as 0, and the new key Num is
    // added at the end of its section.
    WriteRaw("[S]\nFlag=2\nOff=5\n");
    {
        IniFile ini(Path());
        ini.WriteBool(u"S"_s, u"Flag"_s, ini.ReadBool(u"S"_s, u"Flag"_s, false));
        ini.WriteBool(u"S"_s, u"Off"_s, false);
        ini.WriteInteger(u"S"_s, u"Num"_s, -12);
    }
    EXPECT_EQ(ReadRaw(), "[S]\nFlag=1\nOff=0\nNum=-12\n");
}

TEST_F(IniFileTest, ReadStringReturnsAtMost2047CodeUnits)
{
    const QString emoji = u"😀"_s;
    struct Case {
        QString value;
        QString expected;
    };
    // The cut is at 2047 code units: 2046 c's plus a two-unit emoji would end halfway through the
    // pair, so the whole emoji goes, while 2045 plus the emoji fits exactly.
    const Case cases[] = {
        {QString(2047, u'a'), QString(2047, u'a')},
        {QString(3000, u'b'), QString(2047, u'b')},
        // A cut through a surrogate pair drops the pair's first half too.
        {QString(2046, u'c') + emoji, QString(2046, u'c')},
        {QString(2045, u'd') + emoji, QString(2045, u'd') + emoji},
    };
    for (const Case& c : cases) {
        IniFile ini(Path());
        ini.WriteString(u"S"_s, u"Long"_s, c.value);
        EXPECT_EQ(ini.ReadString(u"S"_s, u"Long"_s, {}), c.expected);
        // A default that is returned for a missing key is cut the same way.
        EXPECT_EQ(ini.ReadString(u"S"_s, u"Missing"_s, c.value), c.expected);
    }
}

TEST_F(IniFileTest, SectionsAndKeysAreFoundRegardlessOfCaseAndBlanks)
{
    // "Mäin" does not match "Main", so the comparison of names is not a plain letter-folding one.
    WriteRaw("[Main]\nWidth=5\n[ Other Section ]\n  Spaced Key  =  x y  \n");
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger(u"main"_s, u"WIDTH"_s, 0), 5);
    EXPECT_EQ(ini.ReadInteger(u"MAIN"_s, u"width"_s, 0), 5);
    EXPECT_EQ(ini.ReadString(u"other section"_s, u"spaced KEY"_s, {}), u"x y"_s);
    EXPECT_EQ(ini.ReadString(u" Other Section "_s, u" Spaced Key "_s, {}), u"x y"_s);
    EXPECT_EQ(ini.ReadString(u"Mäin"_s, u"Width"_s, u"none"_s), u"none"_s);

    // Writing through other letter case replaces only the value; the stored spelling and the
    // blanks of every other line stay byte for byte.
    ini.WriteInteger(u"MAIN"_s, u"wIdTh"_s, 7);
    ini.UpdateFile();
    EXPECT_EQ(ReadRaw(), "[Main]\nWidth=7\n[ Other Section ]\n  Spaced Key  =  x y  \n");
}

TEST_F(IniFileTest, OrderIsKeptAndNewKeysFollowTheirFirstWrite)
{
    // A new key goes right after the last key line of its section, ahead of that section's
    // trailing blank line and comment; a new section D goes at the end, with its keys in the order
    // of their first writes.
    WriteRaw("; settings\n[A]\nx=1\ny=2\n\n[B]\nz=3\n; about C\n\n[C]\n");
    {
        IniFile ini(Path());
        ini.WriteString(u"B"_s, u"new1"_s, u"n1"_s);
        ini.WriteString(u"A"_s, u"new2"_s, u"n2"_s);
        ini.WriteString(u"D"_s, u"k1"_s, u"d1"_s);
        ini.WriteString(u"a"_s, u"X"_s, u"changed"_s);
        ini.WriteString(u"D"_s, u"k2"_s, u"d2"_s);
        ini.WriteString(u"B"_s, u"new1"_s, u"again"_s);
        ini.WriteString(u"C"_s, u"c1"_s, u"c"_s);
        EXPECT_EQ(ini.ReadString(u"b"_s, u"NEW1"_s, {}), u"again"_s);
    }
    EXPECT_EQ(ReadRaw(),
              "; settings\n[A]\nx=changed\ny=2\nnew2=n2\n\n[B]\nz=3\nnew1=again\n; about C\n\n"
              "[C]\nc1=c\n[D]\nk1=d1\nk2=d2\n");
}

TEST_F(IniFileTest, LineEndsAndByteOrderMark)
{
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // The byte order mark is kept, a missing final line end is added, and the file is written with
    // CR LF when its first line ends in CR LF, otherwise with LF.
    const Case cases[] = {
        {"\xEF\xBB\xBF[S]\r\na=1\r\n", "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\n"},
        {"[S]\na=1", "[S]\na=1\nb=2\n"},
        {"[S]\ra=1\r", "[S]\na=1\nb=2\n"},
        // A stray CR ends a line too, so that no value can hold one.
        {"[S]\na=1\r\r\n", "[S]\na=1\nb=2\n\n"},
        {"[S]\r\na=1\rx=3\n", "[S]\r\na=1\r\nx=3\r\nb=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        WriteRaw(c.before);
        {
            IniFile ini(Path());
            EXPECT_EQ(ini.ReadInteger(u"S"_s, u"a"_s, 0), 1);
            ini.WriteInteger(u"S"_s, u"b"_s, 2);
        }
        EXPECT_EQ(ReadRaw(), c.after);
    }
}

TEST_F(IniFileTest, TextsRoundTrip)
{
    // The texts have outer blanks, quotes, "=", "[" and ";" that a plain line would lose or
    // misread; each must read back unchanged after a fresh load.
    const QString texts[] = {
        u"plain"_s,        u"äöü ß"_s,       u"€ 100"_s,         u"😀 emoji"_s,  u""_s,
        u"  leading"_s,    u"trailing \t"_s, u"  both  "_s,      u" "_s,         u"\"quoted\""_s,
        u"'single'"_s,     u"\""_s,          u"'"_s,             u"\"open"_s,    u"close\""_s,
        u"a=b=c"_s,        u"[not a section]"_s, u"; not a comment"_s, u"\u00A0nbsp\u00A0"_s,
        u"C:\\path\\file.txt"_s,
    };
    {
        IniFile ini(Path());
        for (size_t i = 0; i < std::size(texts); ++i)
            ini.WriteString(u"Texts"_s, NumberedKey(i), texts[i]);
    }
    const IniFile reread(Path());
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(reread.ReadString(u"Texts"_s, NumberedKey(i), u"missing"_s), texts[i]);
    }
    // The second text is stored as UTF-8 bytes.
    EXPECT_TRUE(ReadRaw().contains("k1=\xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F\n")) << "stored as UTF-8";
}

TEST_F(IniFileTest, WhatIsNoReadableFileReadsAsEmptyAndSaysWhy)
{
    // The test makes a folder, a FIFO, a link to an endless device, a dangling link and a sparse
    // file one byte over MaxFileSize.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(u"pipe"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, Path(u"endless"_s)));
    ASSERT_TRUE(QFile::link(Path(u"nowhere"_s), Path(u"dangling"_s)));
    QFile large(Path(u"large"_s));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(IniFile::MaxFileSize + 1)); // sparse: no disk space taken
    large.close();
    // A missing file, reached directly or through a dangling link, is no failure; the other kinds
    // read as empty and ReadFailure gives the reason.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"missing.ini"_s, std::nullopt},
        {u"dangling"_s, std::nullopt},
        {u"folder"_s, u"keine gewöhnliche Datei"_s},
        {u"pipe"_s, u"keine gewöhnliche Datei"_s},
        {u"endless"_s, u"keine gewöhnliche Datei"_s},
        {u"large"_s, u"größer als 16777216 Bytes"_s},
    };
    for (const auto& [name, failure] : cases) {
        SCOPED_TRACE(name.toStdString());
        const IniFile ini(Path(name));
        EXPECT_EQ(ini.ReadString(u"S"_s, u"k"_s, u"def"_s), u"def"_s);
        EXPECT_EQ(ini.ReadInteger(u"S"_s, u"k"_s, 9), 9);
        EXPECT_EQ(ini.ReadFailure(), failure);
    }
    WriteRaw("[S]\nk=1\n");
    // A normal file reports no failure.
    EXPECT_EQ(IniFile(Path()).ReadFailure(), std::nullopt);
}

TEST_F(IniFileTest, FirstWriteThrowsWhenTheFileCannotBeWritten)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_s));
    // The system's reason follows the file's name.
    const std::pair<QString, QString> cases[] = {
        {Path(u"no-such-folder/settings.ini"_s), qt_error_string(ENOENT)},
        {Path(u"folder"_s), qt_error_string(EISDIR)},
    };
    // Each kind of write throws the same message on the first write, and the refused change is not
    // kept, so UpdateFile has nothing to write.
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        IniFile ini(path);
        const QString expected = u"In "_s + path + u" kann nicht geschrieben werden. "_s + reason;
        EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.WriteString(u"S"_s, u"k"_s, u"v"_s); }), expected);
        EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.WriteBool(u"S"_s, u"k"_s, true); }), expected);
        EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.WriteInteger(u"S"_s, u"k"_s, 1); }), expected);
        EXPECT_NO_THROW(ini.UpdateFile()) << "nothing is pending";
    }
}

TEST_F(IniFileTest, TextsALineCannotHoldAreRefusedAndEarlierWritesStay)
{
    struct Case {
        QString section;
        QString key;
        QString value;
    };
    // A line break anywhere, an "=" or "[" in a key, or a "]" or line break in a section name is
    // refused.
    const Case refused[] = {
        {u"S"_s, u"k"_s, u"two\nlines"_s},
        {u"S"_s, u"k"_s, u"carriage\rreturn"_s},
        {u"S"_s, u"k"_s, u"ends in newline\r\n"_s},
        {u"S"_s, u"a=b"_s, u"v"_s},
        {u"S"_s, u"[k]"_s, u"v"_s},
        {u"S"_s, u"k\n"_s, u"v"_s},
        {u"S]"_s, u"k"_s, u"v"_s},
        {u"S\nT"_s, u"k"_s, u"v"_s},
    };
    const QString path = Path();
    {
        IniFile ini(path);
        ini.WriteString(u"S"_s, u"first"_s, u"kept"_s);
        for (const Case& c : refused) {
            EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.WriteString(c.section, c.key, c.value); }),
                      u"In "_s + path + u" kann nicht geschrieben werden. "
                                        u"Abschnitt, Schlüssel oder Wert passt nicht in eine Zeile"_s);
        }
        // A refused write leaves no trace, neither in memory nor in the file, while the earlier
        // accepted write is kept.
        EXPECT_EQ(ini.ReadString(u"S"_s, u"k"_s, u"none"_s), u"none"_s);
    }
    EXPECT_EQ(ReadRaw(), "[S]\nfirst=kept\n");
}

TEST_F(IniFileTest, UpdateFileThrowsWhenTheFolderVanished)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"sub"_s));
    const QString path = Path(u"sub/settings.ini"_s);
    IniFile ini(path);
    // The write succeeds while the folder exists, and the change stays pending until UpdateFile,
    // which then fails with ENOENT.
    ini.WriteInteger(u"S"_s, u"k"_s, 1);
    ASSERT_TRUE(QDir(Path(u"sub"_s)).removeRecursively());
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.UpdateFile(); }),
              u"In "_s + path + u" kann nicht geschrieben werden. "_s + qt_error_string(ENOENT));
}

TEST_F(IniFileTest, ChangesReplaceTheFileWhole)
{
    WriteRaw("[S]\na=1\n");
    // The owner and group permissions set here must carry over to the new file, which Qt reports
    // with the matching User flags as well.
    ASSERT_TRUE(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // A hard link keeps the old file: had it been changed in place, the link
    // would show the change.
    ASSERT_EQ(::link(QFile::encodeName(Path()).constData(), QFile::encodeName(Path(u"old.ini"_s)).constData()), 0);
    {
        IniFile ini(Path());
        ini.WriteInteger(u"S"_s, u"a"_s, 2);
        ini.WriteInteger(u"S"_s, u"b"_s, 3);
        ini.UpdateFile();
        EXPECT_EQ(ReadRaw(), "[S]\na=2\nb=3\n");
        EXPECT_EQ(ReadRaw(u"old.ini"_s), "[S]\na=1\n");
    }
    EXPECT_EQ(QFile::permissions(Path()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(FolderEntries(), QStringList({u"old.ini"_s, u"settings.ini"_s})) << "no temporary file is left";
}

TEST_F(IniFileTest, StaleTemporaryFileDoesNotDisturb)
{
    WriteRaw("[S]\na=1\n");
    // The stray temporary file has the name a save's own temporary file could have; loading and
    // saving both must ignore it.
    WriteRaw("[S]\na=half written", u".settings.ini.tmp-stale"_s);
    {
        IniFile ini(Path());
        EXPECT_EQ(ini.ReadInteger(u"S"_s, u"a"_s, 0), 1);
        ini.WriteInteger(u"S"_s, u"a"_s, 2);
    }
    EXPECT_EQ(IniFile(Path()).ReadInteger(u"S"_s, u"a"_s, 0), 2);
    EXPECT_EQ(ReadRaw(), "[S]\na=2\n");
}

} // namespace
