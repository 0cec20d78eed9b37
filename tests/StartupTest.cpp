// What the main window is right after the program has created it.
#include "FormFixture.h"
#include "IniFile.h"
#include "Tools/Tools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

using StartupTest = FormFixture;

// The caption is compared character for character, so both blanks between the program name and the
// version are required; any error shown during creation fails the test, and its entries are joined
// one per line into the failure message.
TEST_F(StartupTest, CaptionHasTwoBlanksBeforeTheVersion)
{
    EXPECT_EQ(CreateForm().Caption(), u"Orvanta  V0.0.3"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(StartupTest, SmallPanelsAreHiddenAtTheTopLeftCorner)
{
    TForm1& f = CreateForm();
    // After creation both small panels are hidden and parked at (0, 0), while the main panel is
    // the one left visible.
    for (GroupBox* panel : {&f.GB_Aufnahme, &f.GB_Minimiert}) {
        EXPECT_FALSE(panel->Visible()) << panel->Name().toStdString();
        EXPECT_EQ(panel->Left(), 0);
        EXPECT_EQ(panel->Top(), 0);
    }
    EXPECT_TRUE(f.GB_Hauptfenster.Visible());
    // Either one shown alone with auto-size on gives the client area its size.
    f.GB_Hauptfenster.SetVisible(false);
    for (GroupBox* panel : {&f.GB_Aufnahme, &f.GB_Minimiert}) {
        panel->SetVisible(true);
        // Auto-size is switched on only while exactly one panel is visible, so the client size can
        // come from that panel alone.
        f.SetAutoSize(true);
        // Width and height are compared as one pair, so a failure prints both sizes together.
        EXPECT_EQ(std::make_pair(f.ClientWidth(), f.ClientHeight()), std::make_pair(panel->Width(), panel->Height()));
        // Auto-size goes off and the panel is hidden again before the next pass, so the second
        // panel is measured without the first.
        f.SetAutoSize(false);
        panel->SetVisible(false);
    }
}

namespace {

// Adds helpers around Einstellungen.ini in the fixture's settings folder: a test seeds the stored
// state before CreateForm and reads back what the form saved afterwards.
class CreateTest : public FormFixture {
protected:
    void WriteSettings(const QByteArray& text)
    {
        // A failed ASSERT inside this void helper returns from the helper only, and the calling
        // test then goes on.
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        QFile file(SettingsFolder() + u"Einstellungen.ini"_s);
        // WriteOnly truncates, so the given text replaces the whole file; the QFile destructor
        // closes and flushes it before the form reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    int StoredInteger(const QString& section, const QString& key) const
    {
        // Reads the file afresh on every call; -1 is the default for a missing key, so a key
        // stored as -1 cannot be told apart from an absent one.
        return IniFile(SettingsFolder() + u"Einstellungen.ini"_s).ReadInteger(section, key, -1);
    }

    // The window table's column captions in visual order.
    static QStringList VisualOrder(const TreeList& table)
    {
        // Filling by position requires the positions to be exactly 0 to ColumnCount() - 1, each
        // once; each caption goes into the slot of its visual position.
        QStringList order(table.ColumnCount());
        for (int i = 0; i < table.ColumnCount(); ++i)
            order[table.Column(i).Position()] = table.Column(i).Caption();
        return order;
    }
};

TEST_F(CreateTest, RightControlHeldPlacesTheWindowAtThePrimaryMonitorsCorner)
{
    // Right Control held at creation sends the window to the primary monitor's corner, (1280, 200)
    // here, instead of its stored place.
    fake.rightControlDown = true;
    // The primary monitor is right of another one and lower down.
    fake.primaryMonitorCorner = {1280, 200};
    TForm1& f = CreateForm();
    EXPECT_EQ(f.Top(), 200);
    EXPECT_EQ(f.Left(), 1280);
    // The file keeps the loaded place until the next save.
    EXPECT_EQ(StoredInteger(u"Hauptfenster"_s, u"Top"_s), 100);
    EXPECT_EQ(StoredInteger(u"Hauptfenster"_s, u"Left"_s), 350);
    bool canClose = false;
    // canClose starts false, so the EXPECT_TRUE proves that the close query itself allowed the
    // close.
    f.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    // The save done by the close query writes the corner place over the old values.
    EXPECT_EQ(StoredInteger(u"Hauptfenster"_s, u"Top"_s), 200);
    EXPECT_EQ(StoredInteger(u"Hauptfenster"_s, u"Left"_s), 1280);
}

TEST_F(CreateTest, WithoutRightControlTheStoredPlaceHolds)
{
    // These values differ from those in the previous test, so the check shows the place really
    // comes from the file.
    WriteSettings("[Hauptfenster]\nTop=120\nLeft=40\n");
    TForm1& f = CreateForm();
    EXPECT_EQ(f.Top(), 120);
    EXPECT_EQ(f.Left(), 40);
}

// One stored layout: a trace name, the [Tabelle] lines with each column's stored position, and the
// caption order expected once the form exists.
struct StoredOrderCase {
    const char* name;
    QByteArray positions;
    QStringList shown;
};

TEST_F(CreateTest, TheLastThreeClickColumnsAreMovedToThreeFourAndFive)
{
    const StoredOrderCase cases[] = {
        {"design order",
         "TabelleFensterNummer=0\nTabelleFensterClick1=1\nTabelleFensterClick2=2\nTabelleFensterClick3=3\n"
         "TabelleFensterClick4=4\nTabelleFensterClick5=5\nTabelleFensterNachricht=6\nTabelleFensterAktiv=7\n",
         {u"Nummer"_s, u"Click 1"_s, u"Click 2"_s, u"Click 3"_s, u"Click 4"_s, u"Click 5"_s, u"Nachricht"_s, u"Aktiv"_s}},
        // Stored as Nummer, Click 1, Click 2, Nachricht, Aktiv, Click 3, Click 4, Click 5.
        {"click columns stored behind all others",
         "TabelleFensterNummer=0\nTabelleFensterClick1=1\nTabelleFensterClick2=2\nTabelleFensterClick3=5\n"
         "TabelleFensterClick4=6\nTabelleFensterClick5=7\nTabelleFensterNachricht=3\nTabelleFensterAktiv=4\n",
         {u"Nummer"_s, u"Click 1"_s, u"Click 2"_s, u"Click 3"_s, u"Click 4"_s, u"Click 5"_s, u"Nachricht"_s, u"Aktiv"_s}},
        // Stored as Click 5, Nummer, Click 1, Click 2, Click 3, Click 4, Nachricht, Aktiv: the move of
        // "Click 5" shifts "Click 2" behind the two columns moved before it.
        {"click 5 stored first",
         "TabelleFensterNummer=1\nTabelleFensterClick1=2\nTabelleFensterClick2=3\nTabelleFensterClick3=4\n"
         "TabelleFensterClick4=5\nTabelleFensterClick5=0\nTabelleFensterNachricht=6\nTabelleFensterAktiv=7\n",
         {u"Nummer"_s, u"Click 1"_s, u"Click 3"_s, u"Click 4"_s, u"Click 2"_s, u"Click 5"_s, u"Nachricht"_s, u"Aktiv"_s}},
    };
    for (const StoredOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass rewrites the whole file before CreateForm, so no case reads the layout left by
        // the one before.
        WriteSettings("[Tabelle]\n" + c.positions);
        EXPECT_EQ(VisualOrder(CreateForm().TabelleFenster), c.shown);
    }
}

TEST_F(CreateTest, AFailingStepEndsTheCreateHandlerButTheWindowStillOpens)
{
    // With these settings, the folder and right Control held, exactly one error is shown, and the
    // shown message ends with a period.
    WriteSettings("[Tabelle]\nTabelleFensterClick5=0\n");
    // A folder where the window list belongs: reading skips it, saving fails.
    ASSERT_TRUE(QDir().mkpath(SettingsFolder() + u"FensterPositionen.txt"_s));
    fake.rightControlDown = true;
    TForm1& f = CreateForm();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(u'.'));
    // Caption, panel places and the missing deactivate handler all keep their values from before
    // the failing step, which shows the later steps of the create handler did not run.
    EXPECT_EQ(f.Caption(), u"Form1"_s);
    EXPECT_EQ(std::make_pair(f.GB_Aufnahme.Left(), f.GB_Aufnahme.Top()), std::make_pair(8, 67));
    EXPECT_EQ(std::make_pair(f.GB_Minimiert.Left(), f.GB_Minimiert.Top()), std::make_pair(168, 16));
    EXPECT_FALSE(app.OnDeactivate);
    // Top is not 0, so the window was still given a place.
    EXPECT_NE(f.Top(), 0);
    // Closing needs the same save: the close is abandoned and the error shown.
    errors.clear();
    f.Show();
    f.Close();
    // The window is still showing after Close, and the save error is reported a second time.
    EXPECT_TRUE(f.Showing());
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(CreateTest, ACloseDuringARunSavesAtOnceAndClosesWhenTheRunReturns)
{
    TForm1& f = CreateForm();
    f.Show();
    const Node row = f.TabelleFenster.Add();
    SetCellText(row, f.TabelleFensterClick1, u"X:1Y:1"_s);
    SetCellText(row, f.TabelleFensterClick5, u"X:5Y:5"_s);
    SetCellBool(row, f.TabelleFensterAktiv, true);
    f.EditSpinWartezeit.SetValue(40);

    // The form's own close query is kept and wrapped, so each call is logged and the original
    // still decides canClose.
    const auto query = f.OnCloseQuery;
    QStringList seen;
    bool posted = false;
    f.OnCloseQuery = [&](bool& canClose) {
        seen.append(u"close query"_s);
        query(canClose);
    };
    fake.onCall = [&](const QString& call) {
        // The user closes the window while the run clicks its first position.
        if (call == u"Click 1 1"_s && !posted) {
            // postEvent only queues the close; it can reach the window only if the run processes
            // events between its clicks.
            QCoreApplication::postEvent(f.ClientWidget()->windowHandle(), new QCloseEvent);
            posted = true;
        }
        if (call == u"Click 5 5"_s)
            seen.append(f.Showing() ? u"click 5, shown"_s : u"click 5, gone"_s);
    };
    f.Btn_Start.Click();
    // The close query comes before "click 5, shown": it ran in the middle of the run, yet the
    // window was still showing for the last click.
    EXPECT_EQ(seen, (QStringList{u"close query"_s, u"click 5, shown"_s}));
    // The spin value 40 set before the run is already in the file, saved by the close query.
    EXPECT_EQ(StoredInteger(u"Editfelder"_s, u"EditSpinWartezeit"_s), 40);
    // Once Click returns, the pending close has taken place.
    EXPECT_FALSE(f.Showing());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
