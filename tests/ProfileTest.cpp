// Profiles: "Save" stores the window table under a name, a double-click on
// the profile list brings it back.
#include "PersistenceFixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Opens the form over the persistence fixture's folder and drives the profile controls as a user
// would.
class ProfileTest : public PersistenceFixture {
protected:
    TForm1& f() { return *form; }

    void SetUp() override { CreateForm(); }

    // Types the name and clicks Save; the profile file is then read back under this same name.
    void SaveProfile(const QString& name)
    {
        f().EditText_ProfilName.SetText(name);
        f().Btn_ProfilSave.Click();
    }

    // As the user double-clicks into the profile list.
    void DoubleClickProfiles()
    {
        // The event goes to the list's viewport, where the view takes mouse input. sendEvent
        // delivers it synchronously, so the handler has run when this returns.
        QWidget* viewport = f().Tabelle_Profile.View()->viewport();
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }

    // The focused row is the one a double-click loads, not the row under the click point, as the
    // no-focused-row case shows.
    void FocusProfile(int row) { f().Tabelle_Profile.Items(row)->SetFocused(true); }

    QStringList ProfileNames() const
    {
        QStringList names;
        // Empty cells show as "<null>", so a row without a name still fails the comparison
        // visibly.
        for (const auto& row : form->Tabelle_Profile.Rows())
            names << row[0].value_or(u"<null>"_s);
        return names;
    }

    // Two distinct window tables let a load be told apart from the table staying as it was.
    const ListRows first = {WindowRow(u"1"_s, u"Erster"_s), WindowRow(u"2"_s, u"Zweiter"_s)};
    const ListRows second = {WindowRow(u"9"_s, u"Anderer"_s)};
};

TEST_F(ProfileTest, SavedProfileLoadsBack)
{
    f().TabelleFenster.SetRows(first);
    // A non-ASCII name checks that the profile file is written and found under the exact name.
    SaveProfile(u"Kunde Ä"_s);
    EXPECT_EQ(ProfileNames(), QStringList{u"Kunde Ä"_s});
    EXPECT_EQ(ReadList(u"Kunde Ä"_s, WindowColumns), first);
    // Saving also copies the name into the minimized panel's field.
    EXPECT_EQ(f().EditText_ProfilMinimiert.Text(), u"Kunde Ä"_s);

    f().TabelleFenster.SetRows(second);
    f().EditText_ProfilName.SetText(u"etwas anderes"_s);
    f().EditText_ProfilMinimiert.SetText(QString());
    FocusProfile(0);
    DoubleClickProfiles();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(f().TabelleFenster.Rows(), first);
    EXPECT_EQ(f().EditText_ProfilName.Text(), u"Kunde Ä"_s);
    EXPECT_EQ(f().EditText_ProfilMinimiert.Text(), u"Kunde Ä"_s);
    // The window list file gets the loaded rows only at the next save.
    EXPECT_TRUE(ReadList(u"FensterPositionen.txt"_s, WindowColumns).empty());
}

TEST_F(ProfileTest, SameNameAgainRewritesItsFileAndAddsNoRow)
{
    f().TabelleFenster.SetRows(first);
    SaveProfile(u"P"_s);
    f().TabelleFenster.SetRows(second);
    SaveProfile(u"P"_s);
    EXPECT_EQ(ProfileNames(), QStringList{u"P"_s});
    EXPECT_EQ(ReadList(u"P"_s, WindowColumns), second);
}

// Names are compared case-sensitively, both in the list and on disk, so "A" and "a" get separate
// rows and files.
TEST_F(ProfileTest, NamesDifferingInCaseAreTwoProfiles)
{
    f().TabelleFenster.SetRows(first);
    SaveProfile(u"A"_s);
    f().TabelleFenster.SetRows(second);
    SaveProfile(u"a"_s);
    EXPECT_EQ(ProfileNames(), QStringList({u"A"_s, u"a"_s}));
    EXPECT_EQ(ReadList(u"A"_s, WindowColumns), first);
    EXPECT_EQ(ReadList(u"a"_s, WindowColumns), second);
}

TEST_F(ProfileTest, SavedProfileListSurvivesARestart)
{
    SaveProfile(u"Eins"_s);
    SaveProfile(u"Zwei"_s);
    // Reopening the form reads the profile list back from disk, in the order the profiles were
    // saved.
    CloseForm();
    CreateForm();
    EXPECT_EQ(ProfileNames(), QStringList({u"Eins"_s, u"Zwei"_s}));
}

TEST_F(ProfileTest, NamesThatAreNoPlainFileNameAreRefused)
{
    // An existing "Alt" entry and field text give each refused save something it must leave
    // unchanged.
    f().Tabelle_Profile.SetRows({{u"Alt"_s}});
    f().EditText_ProfilMinimiert.SetText(u"Alt"_s);
    f().TabelleFenster.SetRows(first);
    const QStringList before = FolderEntries();
    const QByteArray settings = ReadBytes(u"Einstellungen.ini"_s);
    // Refused are the empty name, names with path separators, the dot entries, Profile.txt in any
    // letter case, FensterPositionen.txt, Einstellungen.ini, and names with tab, newline or NUL.
    // The _s literal keeps the embedded NUL, so the last name has five characters.
    const QString names[] = {u""_s, u"a/b"_s, u"../x"_s, u"a\\b"_s, u"."_s, u".."_s, u"Profile.txt"_s,
                             u"profile.TXT"_s, u"FensterPositionen.txt"_s, u"Einstellungen.ini"_s, u"a\tb"_s,
                             u"zeile\nzwei"_s, QString(u"nul\0x"_s)};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        errors.clear();
        SaveProfile(name);
        // Exactly one error is expected per attempt, and the folder listing and the settings bytes
        // show that nothing was written.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(u"Der Profilname"_s)) << errors[0].toStdString();
        EXPECT_EQ(ProfileNames(), QStringList{u"Alt"_s});
        EXPECT_EQ(f().EditText_ProfilMinimiert.Text(), u"Alt"_s);
        EXPECT_EQ(FolderEntries(), before);
        EXPECT_EQ(ReadBytes(u"Einstellungen.ini"_s), settings);
    }
    // The temporary folder must still hold only the Orvanta folder, so no name such as "../x"
    // created a file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Orvanta"_s});
}

TEST_F(ProfileTest, DoubleClickThatFindsNoProfileDoesNothing)
{
    // A file beside the settings folder that a name must not reach.
    QFile outside(dir.path() + u"/fremd"_s);
    // The file holds a valid window table, so loading it by mistake would replace the rows and
    // fail the check below.
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(FormatListFile(WindowColumns, second));
    outside.close();
    f().TabelleFenster.SetRows(first);
    f().EditText_ProfilName.SetText(u"vorher"_s);

    struct Case {
        const char* name;
        QString profile;
        bool focused;
    };
    const Case cases[] = {
        {"no focused row", u"Da"_s, false},
        {"file deleted", u"Weg"_s, true},
        {"name leading out of the folder", u"../fremd"_s, true},
    };
    // Only "Da" gets a file, and it is listed without a focused row; "Weg" never has a file.
    WriteList(u"Da"_s, WindowColumns, second);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f().Tabelle_Profile.SetRows({{c.profile}});
        if (c.focused)
            FocusProfile(0);
        DoubleClickProfiles();
        // Each failed lookup stays silent: there is no error, and the rows and name field are
        // untouched.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(f().TabelleFenster.Rows(), first);
        EXPECT_EQ(f().EditText_ProfilName.Text(), u"vorher"_s);
    }
}

TEST_F(ProfileTest, FailedLoadShowsTheErrorAndKeepsTheRows)
{
    f().TabelleFenster.SetRows(first);
    // "Schmal" has one column too few and "Kaputt" lacks its last byte; both must fail the same
    // way.
    WriteList(u"Schmal"_s, WindowColumns - 1, {});
    WriteBytes(u"Kaputt"_s, FormatListFile(WindowColumns, second).chopped(1));
    f().EditText_ProfilName.SetText(u"vorher"_s);
    f().EditText_ProfilMinimiert.SetText(u"vorher"_s);
    for (const QString& name : {u"Schmal"_s, u"Kaputt"_s}) {
        SCOPED_TRACE(name.toStdString());
        errors.clear();
        f().Tabelle_Profile.SetRows({{name}});
        FocusProfile(0);
        DoubleClickProfiles();
        // Both files yield only this one error, and the rows and both name fields keep their
        // previous values.
        EXPECT_EQ(errors, QStringList{u"Invalid stream format."_s});
        EXPECT_EQ(f().TabelleFenster.Rows(), first);
        EXPECT_EQ(f().EditText_ProfilName.Text(), u"vorher"_s);
        EXPECT_EQ(f().EditText_ProfilMinimiert.Text(), u"vorher"_s);
    }
}

TEST_F(ProfileTest, ProfileThatCannotBeWrittenKeepsItsRow)
{
    // A directory at the profile's path makes the file impossible to create.
    ASSERT_TRUE(QDir().mkpath(PathOf(u"Ordner"_s)));
    f().EditText_ProfilMinimiert.SetText(u"vorher"_s);
    SaveProfile(u"Ordner"_s);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"Datei \""_s + PathOf(u"Ordner"_s) + u"\" kann nicht erstellt werden. "_s))
        << errors[0].toStdString();
    // The list row is added even though writing failed, while the minimized field keeps its old
    // text.
    EXPECT_EQ(ProfileNames(), QStringList{u"Ordner"_s});
    EXPECT_EQ(f().EditText_ProfilMinimiert.Text(), u"vorher"_s);
}

} // namespace
