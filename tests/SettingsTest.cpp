// The settings file: what a first start writes, how stored values load into
// the window and are written back, and what a failed save leaves behind.
#include "DefaultSettings.h"
#include "PersistenceFixture.h"
#include "Tools/Tools.h"

#include <cerrno>
#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using SettingsTest = PersistenceFixture;

// The first start writes the defaults, which must match DefaultSettings byte for byte, so their
// order is checked too.
TEST_F(SettingsTest, FirstStartWritesTheDefaultsInWalkOrder)
{
    TForm1& f = CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(ReadBytes(u"Einstellungen.ini"_s), QByteArray(DefaultSettings));
    EXPECT_EQ(f.Height(), 462);
    EXPECT_EQ(f.Top(), 100);
    EXPECT_EQ(f.Left(), 350);
    // The stored width is never used; the width is always 1002.
    EXPECT_EQ(f.Width(), 1002) << "the design width";
    for (const QString& list : {u"FensterPositionen.txt"_s, u"Profile.txt"_s}) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_TRUE(QFileInfo(PathOf(list)).isFile());
    }
    // Both list files are created, even when empty.
    EXPECT_TRUE(ReadList(u"FensterPositionen.txt"_s, WindowColumns).empty());
    EXPECT_TRUE(ReadList(u"Profile.txt"_s, 1).empty());
}

TEST_F(SettingsTest, SettingsFolderIsCreatedWithItsParents)
{
    // Two missing levels above the settings folder.
    fake.appDataFolder = dir.path() + u"/nicht/da"_s;
    CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(dir.path() + u"/nicht/da/Orvanta/Einstellungen.ini"_s).isFile());
}

// Stored values as the window loads them and the save at start writes them back.
TEST_F(SettingsTest, StoredValuesLoadAndAreWrittenBack)
{
    // One key as the save at start writes it back.
    struct Saved {
        QString section;
        QString key;
        QString value;
    };
    struct Case {
        const char* name;
        QByteArray stored;
        std::function<void(TForm1&)> check;
        std::vector<Saved> saved;
    };
    // The numbers are read in C style: 0x1F is 31 and 0x40 is 64. Text that is not a number falls
    // back to the default and is written back as that default. Section and key names match
    // regardless of case but are written back with their canonical case. A check box counts as
    // checked when the value is nonzero, and it is written back as 1 or 0.
    const Case cases[] = {
        {"not a number gives the default", "[Editfelder]\nEditSpinWartezeit=abc\n",
         [](TForm1& f) { EXPECT_EQ(f.EditSpinWartezeit.Value(), 100); },
         {{u"Editfelder"_s, u"EditSpinWartezeit"_s, u"100"_s}}},
        {"hexadecimal", "[Editfelder]\nEditSpinWartezeit=0x1F\n",
         [](TForm1& f) { EXPECT_EQ(f.EditSpinWartezeit.Value(), 31); },
         {{u"Editfelder"_s, u"EditSpinWartezeit"_s, u"31"_s}}},
        {"negative", "[editfelder]\neditspinkey2keydelay=-7\n",
         [](TForm1& f) { EXPECT_EQ(f.EditSpinKey2KeyDelay.Value(), -7); },
         {{u"Editfelder"_s, u"EditSpinKey2KeyDelay"_s, u"-7"_s}}},
        {"check box stored as 2", "[Checkboxen]\nCheckMinimiert=2\n",
         [](TForm1& f) { EXPECT_TRUE(f.CheckMinimiert.Checked()); },
         {{u"Checkboxen"_s, u"CheckMinimiert"_s, u"1"_s}}},
        {"check box not a number", "[Checkboxen]\nCheckMinimiert=ja\n",
         [](TForm1& f) { EXPECT_FALSE(f.CheckMinimiert.Checked()); },
         {{u"Checkboxen"_s, u"CheckMinimiert"_s, u"0"_s}}},
        {"text", "[Editfelder]\nEditTextAufnahmePosition=X:-12Y:40\nEditText_ProfilName=Kunde Ä\n",
         [](TForm1& f) {
             EXPECT_EQ(f.EditTextAufnahmePosition.Text(), u"X:-12Y:40"_s);
             EXPECT_EQ(f.EditText_ProfilName.Text(), u"Kunde Ä"_s);
         },
         {{u"Editfelder"_s, u"EditTextAufnahmePosition"_s, u"X:-12Y:40"_s},
          {u"Editfelder"_s, u"EditText_ProfilName"_s, u"Kunde Ä"_s}}},
        {"hidden column keeps width and position",
         "[Tabelle]\nTabelleFensterNachricht=1\nTabelleFensterNachricht Breite=250\nTabelleFensterNachricht Sichtbar=0\n",
         [](TForm1& f) {
             EXPECT_FALSE(f.TabelleFensterNachricht.Visible());
             EXPECT_EQ(f.TabelleFensterNummer.Position(), 0);
         },
         {{u"Tabelle"_s, u"TabelleFensterNachricht"_s, u"1"_s},
          {u"Tabelle"_s, u"TabelleFensterNachricht Breite"_s, u"250"_s},
          {u"Tabelle"_s, u"TabelleFensterNachricht Sichtbar"_s, u"0"_s}}},
        // The others as a save after that move stores them.
        {"position beyond the last",
         "[Tabelle]\nTabelleFensterNummer=99\nTabelleFensterClick1=0\nTabelleFensterClick2=1\nTabelleFensterClick3=2\n"
         "TabelleFensterClick4=3\nTabelleFensterClick5=4\nTabelleFensterNachricht=5\nTabelleFensterAktiv=6\n",
         [](TForm1& f) { EXPECT_EQ(f.TabelleFensterNummer.Position(), 7); },
         {{u"Tabelle"_s, u"TabelleFensterNummer"_s, u"7"_s}, {u"Tabelle"_s, u"TabelleFensterAktiv"_s, u"6"_s}}},
        {"negative position stays in place", "[Tabelle]\nTabelleFensterClick1=-1\n",
         [](TForm1& f) { EXPECT_EQ(f.TabelleFensterClick1.Position(), 1); },
         {{u"Tabelle"_s, u"TabelleFensterClick1"_s, u"1"_s}}},
        {"width of the profile column", "[Tabelle]\nTabelle_ProfileProfilName Breite=0x40\n",
         [](TForm1& f) { EXPECT_EQ(f.Tabelle_ProfileProfilName.Width(), 64); },
         {{u"Tabelle"_s, u"Tabelle_ProfileProfilName Breite"_s, u"64"_s}}},
        {"the memo is not a text edit", "[Editfelder]\nMemoDebug=alt\n",
         [](TForm1& f) { EXPECT_EQ(f.MemoDebug.Text(), QString()); },
         {{u"Editfelder"_s, u"MemoDebug"_s, u"alt"_s}}},
        // A run tells which fail-safe it asks for.
        {"fail-safe switched off", "[Wiedergabe]\nAbbruchDurchBenutzereingabe=0\n",
         [this](TForm1& f) {
             // A fail-safe value that is not a number counts as on, and is saved as 1.
             f.Btn_Start.Click();
             EXPECT_FALSE(fake.armedFailSafe);
         },
         {{u"Wiedergabe"_s, u"AbbruchDurchBenutzereingabe"_s, u"0"_s}}},
        {"fail-safe not a number", "[Wiedergabe]\nAbbruchDurchBenutzereingabe=aus\n",
         [this](TForm1& f) {
             f.Btn_Start.Click();
             EXPECT_TRUE(fake.armedFailSafe);
         },
         {{u"Wiedergabe"_s, u"AbbruchDurchBenutzereingabe"_s, u"1"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's form is destroyed before the file is written, so each case starts
        // from its own stored bytes.
        form.reset();
        WriteSettings(c.stored);
        c.check(CreateForm());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        for (const Saved& s : c.saved)
            EXPECT_EQ(Setting(s.section, s.key), s.value) << s.key.toStdString();
    }
}

// Stored positions are applied one after another in column order, not sorted. Start A0 B1 C2 D3. A
// to 2 gives B C A D; B to 3 gives C A D B; C to 1 gives A C D B; D to 0 gives D A C B.
TEST_F(SettingsTest, ColumnMovesRunInSequence)
{
    Form owner(app, fake);
    TreeList table(owner, nullptr, u"T"_s);
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        table.AddColumn(name, name, 50, ColumnEditor::Text);
    WriteSettings("[Tabelle]\nA=2\nB=3\nC=1\nD=0\n");
    {
        const IniFile ini(PathOf(u"Einstellungen.ini"_s));
        LoadColumnLayout(table, ini);
    }
    QList<int> order(4);
    for (int i = 0; i < 4; ++i)
        order[table.Column(i).Position()] = i;
    EXPECT_EQ(order, QList<int>({3, 0, 2, 1})) << "a sort would give 3, 2, 0, 1";
}

// Loading the box also sets the window flag and the backend call.
TEST_F(SettingsTest, StayOnTopIsAppliedWhileLoading)
{
    WriteSettings("[Checkboxen]\nCheck_ImmerImVordergrund=1\n");
    TForm1& f = CreateForm();
    EXPECT_TRUE(f.Check_ImmerImVordergrund.Checked());
    EXPECT_TRUE(f.StayOnTop());
    EXPECT_TRUE(fake.calls.contains(u"SetStayOnTop on"_s)) << fake.calls.join(u'\n').toStdString();
}

// The Von pair differs (1000 and 3000), so the compact field's 3000 goes to both and is saved. The
// Bis pair agrees at 2000.
TEST_F(SettingsTest, CompactPriceFieldWinsWhenAPairDiffers)
{
    WriteSettings("[Editfelder]\nEditSpin_Von=1000\nEditSpin_Bis=2000\nEditSpinVonMinimiert=3000\n"
                  "EditSpinBisMinimiert=2000\n");
    TForm1& f = CreateForm();
    EXPECT_EQ(f.EditSpin_Von.Value(), 3000);
    EXPECT_EQ(f.EditSpinVonMinimiert.Value(), 3000);
    EXPECT_EQ(f.EditSpin_Bis.Value(), 2000);
    EXPECT_EQ(Setting(u"Editfelder"_s, u"EditSpin_Von"_s), u"3000"_s);
}

// Off-screen values such as Left 9000 and Top -40 are taken without any range check. The width
// still stays at 1002.
TEST_F(SettingsTest, StoredWindowPlaceIsAppliedUnchecked)
{
    WriteSettings("[Hauptfenster]\nHeight=300\nTop=-40\nLeft=9000\nWidth=500\n");
    TForm1& f = CreateForm();
    EXPECT_EQ(f.Height(), 300);
    EXPECT_EQ(f.Top(), -40);
    EXPECT_EQ(f.Left(), 9000);
    EXPECT_EQ(f.Width(), 1002);
}

// Also covers a moved column, a hidden column with its width, a message with CRLF inside it, and
// the profile list.
TEST_F(SettingsTest, EverythingSurvivesACloseAndRestart)
{
    TForm1& f = CreateForm();
    f.EditSpinWartezeit.SetValue(250);
    f.CheckMinimiert.SetChecked(true);
    f.EditTextAufnahmePosition.SetText(u"X:3Y:4"_s);
    f.MemoDebug.SetText(u"Protokoll"_s);
    f.TabelleFensterAktiv.SetPosition(0);
    f.TabelleFensterNachricht.SetWidth(321);
    f.TabelleFensterNachricht.SetVisible(false);
    f.TabelleFenster.SetRows({WindowRow(u"1"_s, u"Hallo"_s), WindowRow(u"2"_s, u"Zeile 1\r\nZeile 2"_s)});
    f.Tabelle_Profile.SetRows({{u"Kunde"_s}});
    const ListRows rows = f.TabelleFenster.Rows();
    CloseForm();
    // The memo is not written on close, so it comes back empty.
    EXPECT_FALSE(ReadBytes(u"Einstellungen.ini"_s).contains("MemoDebug"));

    TForm1& g = CreateForm();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(g.EditSpinWartezeit.Value(), 250);
    EXPECT_TRUE(g.CheckMinimiert.Checked());
    EXPECT_EQ(g.EditTextAufnahmePosition.Text(), u"X:3Y:4"_s);
    EXPECT_EQ(g.MemoDebug.Text(), QString());
    EXPECT_EQ(g.TabelleFensterAktiv.Position(), 0);
    EXPECT_EQ(g.TabelleFensterNachricht.Width(), 321);
    EXPECT_FALSE(g.TabelleFensterNachricht.Visible());
    EXPECT_EQ(g.TabelleFenster.Rows(), rows);
    EXPECT_EQ(g.Tabelle_Profile.Rows(), ListRows({{u"Kunde"_s}}));
}

TEST_F(SettingsTest, FolderThatCannotBeCreatedRefusesTheClose)
{
    // A plain file where the folder should be makes creating the folder fail with ENOTDIR.
    QFile blocker(dir.path() + u"/datei"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fake.appDataFolder = blocker.fileName();
    // The system's reason: the file where the folder would be.
    const QString expected = u"In "_s + blocker.fileName() + u"/Orvanta/Einstellungen.ini kann nicht geschrieben werden. "_s
                             + qt_error_string(ENOTDIR) + u'.';

    TForm1& f = CreateForm();
    // The failed save at start reports once. The refused close reports the same text a second
    // time.
    EXPECT_EQ(errors, QStringList{expected});
    f.Show();
    f.Close();
    EXPECT_TRUE(f.Showing()) << "the close was refused";
    EXPECT_EQ(errors, QStringList({expected, expected}));
}

// The error ends the save where it occurs: the walk's values are on disk,
// the window's place and the profile list are not.
TEST_F(SettingsTest, ListFileThatCannotBeCreatedEndsTheSave)
{
    // A directory at the list file's path makes creating that file fail.
    ASSERT_TRUE(QDir().mkpath(PathOf(u"FensterPositionen.txt"_s)));
    WriteSettings("[Hauptfenster]\nHeight=400\n[Editfelder]\nEditSpinWartezeit=7\n");
    TForm1& f = CreateForm();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"Datei \""_s + PathOf(u"FensterPositionen.txt"_s) + u"\" kann nicht erstellt werden. "_s))
        << errors[0].toStdString();
    // Values from the walk reach the disk before the list failure. Top is missing because the
    // window place is saved after the lists.
    EXPECT_EQ(Setting(u"Tabelle"_s, u"TabelleFensterAktiv"_s), u"7"_s);
    EXPECT_EQ(Setting(u"Editfelder"_s, u"EditSpinWartezeit"_s), u"7"_s);
    EXPECT_EQ(Setting(u"Hauptfenster"_s, u"Height"_s), u"400"_s);
    EXPECT_EQ(Setting(u"Hauptfenster"_s, u"Top"_s), u"<none>"_s);
    EXPECT_FALSE(QFileInfo::exists(PathOf(u"Profile.txt"_s)));

    // The close fails again, but the changed value still reaches the file.
    f.EditSpinWartezeit.SetValue(8);
    f.Show();
    f.Close();
    EXPECT_TRUE(f.Showing());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(Setting(u"Editfelder"_s, u"EditSpinWartezeit"_s), u"8"_s);
}

// A settings file that cannot be read as one is kept aside as it is; the
// start goes on with the defaults and says so once the window is shown.
TEST_F(SettingsTest, SettingsFileThatIsNoReadableFileIsSetAside)
{
    struct Kind {
        const char* name;
        std::function<void(const QString& path)> make;
        std::function<bool(const QFileInfo& aside)> isKept;
    };
    // Four kinds that cannot be read as a settings file: a pipe, a link to /dev/zero, a folder,
    // and a file one byte over IniFile::MaxFileSize.
    const Kind kinds[] = {
        {"pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         [](const QFileInfo& aside) { return aside.exists() && !aside.isFile() && !aside.isDir(); }},
        {"link to an endless device", [](const QString& path) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); },
         [](const QFileInfo& aside) { return aside.symLinkTarget() == u"/dev/zero"_s; }},
        {"folder",
         [](const QString& path) { WriteFileBytes(path + u"/Notiz.txt"_s, "bleibt"); },
         [](const QFileInfo& aside) { return ReadFileBytes(aside.filePath() + u"/Notiz.txt"_s) == "bleibt"; }},
        {"huge file",
         [](const QString& path) {
             WriteFileBytes(path, "[Editfelder]\nEditSpinWartezeit=7\n");
             QFile file(path);
             ASSERT_TRUE(file.resize(IniFile::MaxFileSize + 1));
         },
         [](const QFileInfo& aside) { return aside.size() == IniFile::MaxFileSize + 1; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        form.reset();
        errors.clear();
        // A fresh folder for each kind, so the set-aside files of earlier kinds are gone.
        QDir(SettingsFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        kind.make(PathOf(u"Einstellungen.ini"_s));

        TForm1& f = CreateForm();
        // The start writes no error at once, loads the default 100 and writes the defaults in a
        // new file.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(f.EditSpinWartezeit.Value(), 100);
        EXPECT_EQ(ReadBytes(u"Einstellungen.ini"_s), QByteArray(DefaultSettings));
        // QDir::System is needed so that special entries such as the pipe are listed.
        const QStringList aside = QDir(SettingsFolder()).entryList({u"Einstellungen.ini.unlesbar-*"_s},
                                                                    QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << FolderEntries().join(u' ').toStdString();
        EXPECT_TRUE(kind.isKept(QFileInfo(PathOf(aside[0]))));

        // The error is reported only once the window is shown.
        f.Show();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(u"Die Datei \""_s + PathOf(u"Einstellungen.ini"_s)
                                         + u"\" konnte nicht gelesen werden ("_s))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[0].endsWith(u"unverändert als \""_s + PathOf(aside[0]) + u"\" aufbewahrt."_s))
            << errors[0].toStdString();
    }
}

// The way input takes on a Wayland desktop, read before the backend opens;
// the program's own saves keep the line.
TEST_F(SettingsTest, InputPathSettingIsReadBeforeStartAndKeptBySaves)
{
    // The stored settings text and the input path it should give.
    const struct {
        QByteArray stored;
        InputPath path;
    } cases[] = {
        {"", InputPath::Automatic},
        {"[Wayland]\nEingabe=portal\n", InputPath::Portal},
        {"[wayland]\neingabe = XWayland\n", InputPath::Xwayland},
        {"[Wayland]\nEingabe=beides\n", InputPath::Automatic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        WriteSettings(c.stored);
        EXPECT_EQ(TForm1::InputPathSetting(TForm1::DefaultSettingsFolder(fake)), c.path);
    }
    // The form's own save at start must leave the portal line in place.
    WriteSettings("[Wayland]\nEingabe=portal\n");
    CreateForm();
    EXPECT_EQ(TForm1::InputPathSetting(TForm1::DefaultSettingsFolder(fake)), InputPath::Portal);
}

} // namespace
