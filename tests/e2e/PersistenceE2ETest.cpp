// The real program keeps its settings, window place, table rows and
// profiles across a close and a restart.
#include "DefaultSettings.h"
#include "FileBytes.h"
#include "IniFile.h"
#include "ListFile.h"
#include "OrvantaProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A row of FensterPositionen.txt has this many columns: number, five click places, message and the
// active flag, as Rows builds them.
constexpr int WindowColumns = 8;
// The height the main window's layout is designed for; controls anchored to
// the bottom edge move with the difference.
constexpr int DesignClientHeight = 474;

// Each test gets a new OrvantaProcess and so a fresh temporary settings folder. Start and Close
// may alternate several times in one test.
class PersistenceE2E : public ::testing::Test {
protected:
    // SettingsFolder ends in a slash, so the file name is appended directly.
    QString PathOf(const QString& name) const { return orvanta.SettingsFolder() + name; }

    void WriteBytes(const QString& name, const QByteArray& bytes) const { WriteFileBytes(PathOf(name), bytes); }
    QByteArray ReadBytes(const QString& name) const { return ReadFileBytes(PathOf(name)); }

    QString Setting(const QString& section, const QString& key) const
    {
        return IniFile(PathOf(u"Einstellungen.ini"_s)).ReadString(section, key, u"<none>"_s);
    }

    void Start()
    {
        ASSERT_FALSE(orvanta.Start().isEmpty()) << "no window";
        Window = orvanta.Window();
        // The window is activated with --sync so that the first click lands in an active window.
        e2e::Xdotool({u"windowactivate"_s, u"--sync"_s, Window});
        // The client is shorter than designed by the window frame.
        BottomShift = e2e::WindowGeometry(Window).height - DesignClientHeight;
    }

    void Close()
    {
        ASSERT_TRUE(orvanta.CloseAndWait());
        ASSERT_EQ(orvanta.Process().exitCode(), 0);
    }

    // Clicks at a place of the client area as laid out at design size.
    void Click(int x, int y, bool anchoredBottom, int repeat = 1)
    {
        // For example, with a client height of 450 the shift is -24, so a bottom-anchored click
        // designed at y 457 goes to 433.
        const QString shifted = QString::number(anchoredBottom ? y + BottomShift : y);
        // The coordinates are relative to the window; a repeat of 2 with an 80 ms delay makes the
        // double-click that loads a profile.
        e2e::Xdotool({u"mousemove"_s, u"--window"_s, Window, QString::number(x), shifted, u"click"_s,
                      u"--repeat"_s, QString::number(repeat), u"--delay"_s, u"80"_s, u"1"_s});
    }

    // Replaces the text of the field that has the focus.
    static void TypeOver(const QString& text)
    {
        // Selecting all first makes the typed text replace the field's content instead of adding
        // to it.
        e2e::Xdotool({u"key"_s, u"ctrl+a"_s});
        e2e::Xdotool({u"type"_s, u"--delay"_s, u"20"_s, text});
    }

    e2e::OrvantaProcess orvanta;
    QString Window;
    int BottomShift = 0;
};

ListRows Rows(const QStringList& messages)
{
    ListRows rows;
    for (const QString& message : messages)
        rows.push_back({QString::number(rows.size() + 1), u"X:10Y:20"_s, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, message, u"True"_s});
    return rows;
}

TEST_F(PersistenceE2E, FirstStartCreatesTheFolderAndFiles)
{
    // The folder must not exist yet, so this start really is the first one.
    ASSERT_FALSE(QFileInfo::exists(orvanta.SettingsFolder()));
    Start();
    EXPECT_EQ(ReadBytes(u"Einstellungen.ini"_s), QByteArray(DefaultSettings));
    EXPECT_TRUE(LoadListFile(PathOf(u"FensterPositionen.txt"_s), WindowColumns).empty());
    EXPECT_TRUE(LoadListFile(PathOf(u"Profile.txt"_s), 1).empty());
    Close();
}

TEST_F(PersistenceE2E, AFolderNamedOnTheCommandLineHoldsEverythingInstead)
{
    const QString chosen = orvanta.ConfigHome() + u"/eigener Ordner"_s;
    const ListRows rows = Rows({u"Aus dem eigenen Ordner"_s});
    ASSERT_TRUE(QDir().mkpath(chosen));
    WriteFileBytes(chosen + u"/FensterPositionen.txt"_s, FormatListFile(WindowColumns, rows));

    // With --settings-folder, the files are read from and written to the chosen folder, and the
    // default folder is never created.
    ASSERT_FALSE(orvanta.Start({u"--settings-folder"_s, chosen}).isEmpty());
    Close();

    EXPECT_EQ(LoadListFile(chosen + u"/FensterPositionen.txt"_s, WindowColumns), rows);
    EXPECT_TRUE(QFileInfo::exists(chosen + u"/Einstellungen.ini"_s));
    EXPECT_TRUE(QFileInfo::exists(chosen + u"/Profile.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(orvanta.SettingsFolder()));
}

TEST_F(PersistenceE2E, SettingsPlaceAndRowsSurviveARestart)
{
    // The CR LF and the umlauts check that the table file keeps line breaks and non-ASCII text
    // through a load and a save.
    const ListRows rows = Rows({u"Hallo Welt"_s, u"Zeile 1\r\nZeile 2 äöü"_s});
    WriteBytes(u"FensterPositionen.txt"_s, FormatListFile(WindowColumns, rows));
    WriteBytes(u"Profile.txt"_s, FormatListFile(1, {{u"Kunde"_s}}));
    WriteBytes(u"Einstellungen.ini"_s, "[Checkboxen]\nCheckMinimiert=2\n"
                                       "[Tabelle]\nTabelleFensterNachricht Breite=222\nTabelleFensterAktiv Sichtbar=0\n"
                                       "[Hauptfenster]\nHeight=400\nTop=30\nLeft=20\n");
    Start();

    // Changed as the user does: typed values and a moved window.
    Click(656 + 20, 447 + 10, true);
    // This field is the one stored as EditSpinWartezeit, as checked after the close.
    TypeOver(u"250"_s);
    Click(451 + 40, 447 + 10, true);
    TypeOver(u"Notiz"_s);
    e2e::Xdotool({u"windowmove"_s, u"--sync"_s, Window, u"140"_s, u"90"_s});
    // Gives the window manager time to settle the move before the frame is read.
    QThread::msleep(300);
    const e2e::Geometry moved = e2e::FrameGeometry(Window);
    Close();

    EXPECT_EQ(Setting(u"Editfelder"_s, u"EditSpinWartezeit"_s), u"250"_s);
    EXPECT_EQ(Setting(u"Editfelder"_s, u"EditText_ProfilName"_s), u"Notiz"_s);
    EXPECT_EQ(Setting(u"Checkboxen"_s, u"CheckMinimiert"_s), u"1"_s);
    EXPECT_EQ(Setting(u"Tabelle"_s, u"TabelleFensterNachricht Breite"_s), u"222"_s);
    EXPECT_EQ(Setting(u"Tabelle"_s, u"TabelleFensterAktiv Sichtbar"_s), u"0"_s);
    EXPECT_EQ(LoadListFile(PathOf(u"FensterPositionen.txt"_s), WindowColumns), rows);
    // This is kept to compare against after a start and close with no changes.
    const QByteArray settings = ReadBytes(u"Einstellungen.ini"_s);

    Start();
    const e2e::Geometry again = e2e::FrameGeometry(Window);
    EXPECT_EQ(again.x, moved.x);
    EXPECT_EQ(again.y, moved.y);
    EXPECT_EQ(again.height, moved.height);
    Close();
    EXPECT_EQ(ReadBytes(u"Einstellungen.ini"_s), settings) << "a start and close without changes keeps every setting";
    EXPECT_EQ(LoadListFile(PathOf(u"FensterPositionen.txt"_s), WindowColumns), rows);
    EXPECT_EQ(LoadListFile(PathOf(u"Profile.txt"_s), 1), ListRows({{u"Kunde"_s}}));
}

TEST_F(PersistenceE2E, LoadedProfileBringsTheRowsBack)
{
    const ListRows rows = Rows({u"Erste"_s, u"Zweite"_s});
    WriteBytes(u"FensterPositionen.txt"_s, FormatListFile(WindowColumns, rows));
    WriteBytes(u"Einstellungen.ini"_s, "[Hauptfenster]\nTop=10\nLeft=10\n");
    Start();

    Click(451 + 40, 447 + 10, true);
    TypeOver(u"Kunde 1"_s);
    Click(539 + 17, 448 + 10, true); // "Save"
    // The save shows as a file named after the profile. It is polled because the click returns
    // before the program has written anything.
    ASSERT_TRUE(e2e::WaitUntil([&] { return QFileInfo::exists(PathOf(u"Kunde 1"_s)); }));
    EXPECT_EQ(LoadListFile(PathOf(u"Kunde 1"_s), WindowColumns), rows);

    // The first row focused, then "Löschen".
    Click(16 + 40, 16 + 20, false);
    e2e::Xdotool({u"key"_s, u"Home"_s});
    Click(915 + 37, 422 + 12, true);
    Close();
    // Only the second row is left after the delete.
    ASSERT_EQ(LoadListFile(PathOf(u"FensterPositionen.txt"_s), WindowColumns), ListRows{rows[1]});

    Start();
    // A double-click on the profile's row loads it.
    Click(449 + 30, 345 + 20, true, 2);
    Close();
    EXPECT_EQ(LoadListFile(PathOf(u"FensterPositionen.txt"_s), WindowColumns), rows);
    EXPECT_EQ(LoadListFile(PathOf(u"Profile.txt"_s), 1), ListRows({{u"Kunde 1"_s}}));
    // The name of the loaded profile is stored under this key.
    EXPECT_EQ(Setting(u"Editfelder"_s, u"EditText_ProfilMinimiert"_s), u"Kunde 1"_s);
}

// At logout the session or service manager ends the program with SIGTERM:
// it saves as a close does, so a profile saved meanwhile is in the list at
// the next start.
TEST_F(PersistenceE2E, AnEndSignalSavesEverythingLikeAClose)
{
    // The profiles accumulate across the three signals. Each start checks that the list holds
    // every profile saved before the previous signal, which proves that the signal saved the list.
    ListRows profiles;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signal));
        // With a null new action, sigaction only reads the disposition this process inherited and
        // leaves it unchanged.
        struct sigaction inherited {};
        ::sigaction(signal, nullptr, &inherited);
        // The started program inherits an ignored disposition, so kill would have no effect.
        // GTEST_SKIP ends the whole test, including the signals not yet tried.
        if (inherited.sa_handler == SIG_IGN)
            GTEST_SKIP() << "the signal is ignored here, and so it is in the program, as its starter wants";
        Start();
        EXPECT_EQ(LoadListFile(PathOf(u"Profile.txt"_s), 1), profiles) << "the list at this start";
        const QString name = u"Kunde "_s + QString::number(signal);
        Click(451 + 40, 447 + 10, true);
        TypeOver(name);
        Click(539 + 17, 448 + 10, true); // "Save"
        ASSERT_TRUE(e2e::WaitUntil([&] { return QFileInfo::exists(PathOf(name)); }));
        profiles.push_back({name});

        ASSERT_EQ(::kill(pid_t(orvanta.Process().processId()), signal), 0);
        ASSERT_TRUE(orvanta.Process().waitForFinished(10000));
        // A normal exit with code 0 means the program handled the signal and ended itself, rather
        // than being ended by it.
        EXPECT_EQ(orvanta.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(orvanta.Process().exitCode(), 0);
        EXPECT_EQ(LoadListFile(PathOf(u"Profile.txt"_s), 1), profiles);
        EXPECT_EQ(Setting(u"Editfelder"_s, u"EditText_ProfilName"_s), name);
    }
}

} // namespace
