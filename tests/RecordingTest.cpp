// Recording a cursor position into a click cell, on the fake backend.
#include "RecordingFixture.h"

#include <optional>

using namespace Qt::StringLiterals;

using RecordingTest = RecordingFixture;

namespace {
// One way of ending the shared recording scenario, together with what it leaves behind.
struct Ending {
    const char* name;
    RecordingFixture::End how;
    int cycle;
    QString cell; // what the target cell holds afterwards
    // Each tick is counted from deactivatedAt, which EndNow stamps when the end is delivered.
    std::vector<std::uint32_t> foregroundAfter; // ms after the end was handled
};
} // namespace

TEST_F(RecordingTest, StepsOfARecordingAndItsTwoEndings)
{
    // The cycle-1 deactivation keeps X:10Y:20 because the first cursor reading already takes the
    // first point of the path. The cycle-3 deactivation keeps the third point.
    const Ending endings[] = {
        // Two calls from the deactivation, 100 ms apart, and one when the
        // view closes; the last position stays.
        {"deactivation after three cycles", End::Deactivate, 3, u"X:-1280Y:-3"_s, {100, 200, 200}},
        {"deactivation in the first cycle", End::Deactivate, 1, u"X:10Y:20"_s, {100, 200, 200}},
        // The stop empties the cell, even the position it held before.
        {"stop after three cycles", End::Stop, 3, u""_s, {30}},
        {"stop in the first cycle", End::Stop, 1, u""_s, {30}},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        TForm1& f = Create();
        // Three rows with the target in the middle, so row index 1 is checked, along with
        // untouched neighbours on both sides.
        AddRow({});
        const Node row = AddRow({{&f.TabelleFensterNummer, u"7"_s},
                                 {&f.TabelleFensterClick2, u"X:1Y:1"_s},
                                 {&f.TabelleFensterAktiv, u"False"_s}});
        AddRow({});
        Focus(row, &f.TabelleFensterClick2);
        // A known place before the recording; the end must restore exactly this place, even after
        // the drag in cycle 2.
        SetGeometry(500, 900, 40, -30);
        const std::vector<int> before = Geometry();
        cycles = 0;
        foregroundTicks.clear();
        // One point per cycle. After the third cycle the cursor stays at -1280,-3.
        path = {{10, 20}, {-5, 12}, {-1280, -3}};
        EndAfter(ending.cycle, ending.how);

        std::vector<QString> shown;
        // Runs while the cycle's cursor reading is handled, so the cell still shows the previous
        // cycle's place. Cycle 2 sees X:10Y:20 and cycle 3 sees X:-5Y:12. Cycle 1 has nothing
        // shown yet and is skipped.
        onCycle = [&](int cycle) {
            EXPECT_TRUE(f.AufnahmeLaeuft);
            EXPECT_TRUE(f.CheckMinimiert.Checked());
            EXPECT_FALSE(f.GB_Hauptfenster.Visible());
            EXPECT_TRUE(f.GB_Aufnahme.Visible());
            EXPECT_TRUE(f.AutoSize());
            // While recording, the window shrinks to a 140 by 180 client area.
            EXPECT_EQ(f.ClientWidth(), 140);
            EXPECT_EQ(f.ClientHeight(), 180);
            EXPECT_EQ(f.LblAufnahmeClick.Caption(), u"Click 2"_s);
            // The row count, not the row's place.
            EXPECT_EQ(Cell(1, f.TabelleFensterNummer), u"3"_s);
            EXPECT_EQ(Cell(1, f.TabelleFensterAktiv), u"True"_s);
            if (cycle > 1) {
                shown.push_back(Cell(1, f.TabelleFensterClick2));
                EXPECT_EQ(f.EditTextAufnahmePosition.Text(), shown.back());
            }
            // The user drags the small window elsewhere.
            if (cycle == 2)
                SetGeometry(300, 200, 700, 600);
        };
        f.Btn_Aufnehmen.Click();

        const std::vector<QString> expectedShown = {u"X:10Y:20"_s, u"X:-5Y:12"_s};
        // One shown value per cycle after the first. Ending at cycle 3 expects both entries;
        // ending at cycle 1 expects none.
        EXPECT_EQ(shown, std::vector<QString>(expectedShown.begin(), expectedShown.begin() + (ending.cycle - 1)));
        EXPECT_EQ(cycles, ending.cycle);
        // Compared as an optional, so the stop must leave an empty string in the cell, not an
        // absent value.
        EXPECT_EQ(row->Value(f.TabelleFensterClick2.ItemIndex()), std::optional<QString>(ending.cell));
        EXPECT_FALSE(f.AufnahmeLaeuft);
        EXPECT_EQ(Geometry(), before);
        EXPECT_FALSE(f.AutoSize());
        EXPECT_TRUE(f.GB_Hauptfenster.Visible());
        EXPECT_FALSE(f.GB_Aufnahme.Visible());
        EXPECT_TRUE(f.CheckMinimiert.Checked());
        std::vector<std::uint32_t> foregroundAfter;
        // For example, a stop handled at tick T with a foreground call at T+30 gives {30}. A
        // deactivation gives 100, 200 and 200.
        for (const std::uint32_t tick : foregroundTicks)
            foregroundAfter.push_back(tick - deactivatedAt);
        EXPECT_EQ(foregroundAfter, ending.foregroundAfter);
        // The neighbouring column and the neighbouring rows must stay untouched.
        EXPECT_EQ(Cell(1, f.TabelleFensterClick1), u""_s);
        EXPECT_EQ(Cell(0, f.TabelleFensterNummer), u""_s);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// The fixture defaults apply: each recording ends by deactivation after one cycle. With path
// empty, the cursor set here is the one read.
TEST_F(RecordingTest, EachClickColumnIsRecordedUnderItsName)
{
    TForm1& f = Create();
    const Node row = AddRow({});
    TreeListColumn* clicks[] = {&f.TabelleFensterClick1, &f.TabelleFensterClick2, &f.TabelleFensterClick3,
                                &f.TabelleFensterClick4, &f.TabelleFensterClick5};
    for (int i = 0; i < 5; ++i) {
        fake.cursor = {i, 100 + i};
        Focus(row, clicks[i]);
        cycles = 0;
        f.Btn_Aufnehmen.Click();
        // The label shows the column's number, 1 to 5.
        EXPECT_EQ(f.LblAufnahmeClick.Caption(), u"Click "_s + QString::number(i + 1));
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(GetCellText(row, *clicks[j]), j <= i ? u"X:%1Y:%2"_s.arg(j).arg(100 + j) : QString()) << i << j;
    }
}

TEST_F(RecordingTest, WithoutAClickColumnNothingIsRecorded)
{
    // Run once with the first row focused and once with no row focused.
    for (const bool rowFocused : {true, false}) {
        TForm1& f = Create();
        TreeListColumn* columns[] = {nullptr, &f.TabelleFensterNummer, &f.TabelleFensterNachricht,
                                     &f.TabelleFensterAktiv};
        for (TreeListColumn* column : columns) {
            SCOPED_TRACE(column ? column->Name().toStdString() : "no column");
            f.TabelleFenster.Clear();
            const Node first = AddRow({{&f.TabelleFensterNummer, u"1"_s}});
            AddRow({{&f.TabelleFensterNummer, u"2"_s}});
            Focus(rowFocused ? first : Node(), column);
            SetGeometry(480, 1010, 60, 70);
            // Clearing the calls makes the check below see only the calls from this click.
            fake.calls.clear();
            // Unchecked beforehand, so the check after the click shows that the click sets the box
            // even though no recording happens.
            f.CheckMinimiert.SetChecked(false);

            f.Btn_Aufnehmen.Click();

            // Back at once, without a cycle, and brought to the front.
            EXPECT_EQ(fake.calls, QStringList{u"SetForegroundWindow"_s});
            EXPECT_EQ(Geometry(), (std::vector<int>{480, 1010, 60, 70}));
            EXPECT_TRUE(f.GB_Hauptfenster.Visible());
            EXPECT_FALSE(f.GB_Aufnahme.Visible());
            EXPECT_FALSE(f.AutoSize());
            EXPECT_TRUE(f.CheckMinimiert.Checked());
            EXPECT_FALSE(f.AufnahmeLaeuft);
            EXPECT_EQ(f.LblAufnahmeClick.Caption(), u"Click 1"_s);
            // Each row has eight cells: the number plus seven empty ones.
            std::vector<std::vector<CellValue>> expected = {
                {u"1"_s, {}, {}, {}, {}, {}, {}, {}},
                {u"2"_s, {}, {}, {}, {}, {}, {}, {}},
            };
            // With no row focused one empty row has been appended.
            if (!rowFocused)
                expected.push_back(std::vector<CellValue>(8));
            EXPECT_EQ(f.TabelleFenster.Rows(), expected);
        }
    }
}

// With no focused row, the recording goes into a row appended at the end.
TEST_F(RecordingTest, WithoutAFocusedRowANewRowIsRecordedAndTheStopKeepsIt)
{
    TForm1& f = Create();
    AddRow({{&f.TabelleFensterNummer, u"1"_s}});
    AddRow({{&f.TabelleFensterNummer, u"2"_s}});
    Focus(Node(), &f.TabelleFensterClick1);
    path = {{3, 4}, {30, 40}};
    EndAfter(2, End::Stop);
    // The appended row does not take focus, so the stop empties nothing.
    onCycle = [&](int) { EXPECT_EQ(f.TabelleFenster.FocusedNode(), nullptr); };

    f.Btn_Aufnehmen.Click();

    ASSERT_EQ(f.TabelleFenster.Count(), 3);
    // The appended row takes the row count, 3, as its number and is switched on.
    EXPECT_EQ(Cell(2, f.TabelleFensterNummer), u"3"_s);
    EXPECT_EQ(Cell(2, f.TabelleFensterAktiv), u"True"_s);
    EXPECT_EQ(Cell(2, f.TabelleFensterClick1), u"X:30Y:40"_s);
    EXPECT_EQ(Cell(0, f.TabelleFensterClick1), u""_s);
    EXPECT_EQ(Cell(1, f.TabelleFensterClick1), u""_s);
}

// The focused row gets the row count, 4, as its number, replacing the 1 it held. Its Aktiv is set
// to True; the other rows keep their values.
TEST_F(RecordingTest, ReRecordingGivesTheRowTheRowCountAndSwitchesItOn)
{
    TForm1& f = Create();
    for (const QString& number : {u"1"_s, u"2"_s, u"3"_s, u"4"_s})
        AddRow({{&f.TabelleFensterNummer, number}, {&f.TabelleFensterAktiv, u"False"_s}});
    Focus(f.TabelleFenster.Items(0), &f.TabelleFensterClick3);
    fake.cursor = {640, 480};

    f.Btn_Aufnehmen.Click();

    EXPECT_EQ(Cell(0, f.TabelleFensterNummer), u"4"_s);
    EXPECT_EQ(Cell(0, f.TabelleFensterAktiv), u"True"_s);
    EXPECT_EQ(Cell(0, f.TabelleFensterClick3), u"X:640Y:480"_s);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Cell(i, f.TabelleFensterNummer), QString::number(i + 1));
        EXPECT_EQ(Cell(i, f.TabelleFensterAktiv), u"False"_s);
    }
}

// A deactivation outside a recording makes no backend calls at all.
TEST_F(RecordingTest, DeactivationOutsideARecordingDoesNothing)
{
    TForm1& f = Create();
    app.Dispatch(app.OnDeactivate);
    EXPECT_TRUE(fake.calls.isEmpty());

    // Second deactivations during the first and the second pause find the
    // flag already cleared.
    const Node row = AddRow({});
    Focus(row, &f.TabelleFensterClick1);
    fake.cursor = {5, 6};
    // The fixture's handler is copied and captured by value, because fake.onCall is overwritten
    // next. A reference capture would call the new handler itself.
    const auto record = fake.onCall;
    fake.onCall = [&, record](const QString& call) {
        record(call);
        // "Wait " with the space leaves out WaitForMove. The ticks pick the pauses that start at
        // the end and 100 ms after it, and an extra deactivation is posted into each of them.
        if (call.startsWith(u"Wait ") && (fake.ticks == deactivatedAt || fake.ticks == deactivatedAt + 100))
            Post([&] { app.Dispatch(app.OnDeactivate); });
    };
    f.Btn_Aufnehmen.Click();

    // Still three foreground calls: the extra deactivations added none.
    EXPECT_EQ(foregroundTicks.size(), 3u);
    EXPECT_EQ(GetCellText(row, f.TabelleFensterClick1), u"X:5Y:6"_s);
    fake.calls.clear();
    // After the recording a deactivation is again silent.
    app.Dispatch(app.OnDeactivate);
    EXPECT_TRUE(fake.calls.isEmpty());
}
