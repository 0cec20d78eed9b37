// "Neu", "Löschen", "Nachricht setzen" and the double-click in the window
// table, on the fake backend.
#include "RecordingFixture.h"

using namespace Qt::StringLiterals;

class TableCommandsTest : public RecordingFixture {
protected:
    // Clearing fake.calls after focusing leaves only the handler's backend calls to check.
    void DoubleClick(const Node& row, TreeListColumn* column)
    {
        Focus(row, column);
        fake.calls.clear();
        // As the table raises it: through the error boundary.
        app.Dispatch(form->TabelleFenster.OnDblClick);
    }

    // Three rows numbered 1, 2 and 3.
    TForm1& CreateWithThreeRows()
    {
        // Each row is marked active with the text "True", so the rows differ only in their number.
        TForm1& f = Create();
        for (const QString& number : {u"1"_s, u"2"_s, u"3"_s})
            AddRow({{&f.TabelleFensterNummer, number}, {&f.TabelleFensterAktiv, u"True"_s}});
        return f;
    }
};

TEST_F(TableCommandsTest, NeuAppendsARowAndRecordsItsFirstClick)
{
    TForm1& f = Create();
    // A negative coordinate checks that the sign is kept when the position is written as text.
    fake.cursor = {-7, 8};

    f.Btn_Neu.Click();

    ASSERT_EQ(f.TabelleFenster.Count(), 1);
    EXPECT_EQ(f.TabelleFenster.Rows()[0],
              (std::vector<CellValue>{u"1"_s, u"X:-7Y:8"_s, {}, {}, {}, {}, {}, u"True"_s}));
    EXPECT_EQ(f.TabelleFenster.FocusedNode(), f.TabelleFenster.Items(0));
    // The new row and its Click 1 cell are focused, and the label names the cell being recorded.
    EXPECT_EQ(f.TabelleFenster.FocusedColumn(), &f.TabelleFensterClick1);
    EXPECT_EQ(f.LblAufnahmeClick.Caption(), u"Click 1"_s);
}

TEST_F(TableCommandsTest, NeuThenStopKeepsTheRowWithAnEmptyFirstClick)
{
    TForm1& f = Create();
    EndAfter(2, End::Stop);

    f.Btn_Neu.Click();

    ASSERT_EQ(f.TabelleFenster.Count(), 1);
    // Stopping leaves Click 1 holding an empty text, not an absent value, and the row stays.
    EXPECT_EQ(f.TabelleFenster.Rows()[0], (std::vector<CellValue>{u"1"_s, u""_s, {}, {}, {}, {}, {}, u"True"_s}));
}

TEST_F(TableCommandsTest, NeuAfterDeletingTheFirstOfThreeRowsNumbersTheNewRowThree)
{
    TForm1& f = CreateWithThreeRows();
    Focus(f.TabelleFenster.Items(0), &f.TabelleFensterNummer);

    f.Btn_Loeschen.Click();
    f.Btn_Neu.Click();

    ASSERT_EQ(f.TabelleFenster.Count(), 3);
    EXPECT_EQ(Cell(0, f.TabelleFensterNummer), u"2"_s);
    EXPECT_EQ(Cell(1, f.TabelleFensterNummer), u"3"_s);
    // The new number is one more than the row count: the 2 remaining rows give 3, the same number
    // as the last row.
    EXPECT_EQ(Cell(2, f.TabelleFensterNummer), u"3"_s);
}

TEST_F(TableCommandsTest, LoeschenDeletesTheFocusedRowOnly)
{
    TForm1& f = CreateWithThreeRows();
    // Löschen needs only a focused row; no focused column is required.
    Focus(f.TabelleFenster.Items(1), nullptr);

    f.Btn_Loeschen.Click();

    ASSERT_EQ(f.TabelleFenster.Count(), 2);
    EXPECT_EQ(Cell(0, f.TabelleFensterNummer), u"1"_s);
    EXPECT_EQ(Cell(1, f.TabelleFensterNummer), u"3"_s);
}

TEST_F(TableCommandsTest, CommandsWithoutAFocusedRowChangeNothing)
{
    TForm1& f = CreateWithThreeRows();
    // A column is focused but no row is, which is the case all three commands must ignore.
    f.TabelleFenster.SetFocusedColumn(&f.TabelleFensterNachricht);
    f.MemoDebug.SetText(u"Hallo"_s);
    const auto rows = f.TabelleFenster.Rows();

    f.Btn_Loeschen.Click();
    f.Btn_NachrichtSetzen.Click();
    // A null Node stands for "no row" in the double-click as well.
    DoubleClick(Node(), &f.TabelleFensterClick1);

    EXPECT_EQ(f.TabelleFenster.Rows(), rows);
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(f.MemoDebug.Text(), u"Hallo"_s);
}

TEST_F(TableCommandsTest, NachrichtSetzenTakesTheWholeMemo)
{
    // A multi-line text with CRLF and "%P" is stored verbatim; an empty memo stores a present
    // empty text, not an absent cell.
    const QString texts[] = {u"<10:00:00:000>: Fenster: 1\r\n<10:00:00:001>: Paste...\r\nPreis %P"_s, u""_s};
    for (const QString& text : texts) {
        TForm1& f = CreateWithThreeRows();
        Focus(f.TabelleFenster.Items(1), &f.TabelleFensterClick2);
        f.MemoDebug.SetText(text);

        f.Btn_NachrichtSetzen.Click();

        EXPECT_EQ(f.TabelleFenster.Items(1)->Value(f.TabelleFensterNachricht.ItemIndex()), CellValue(text));
        // Only the focused row changes.
        EXPECT_EQ(Cell(0, f.TabelleFensterNachricht), u""_s);
    }
}

TEST_F(TableCommandsTest, DoubleClickOnAFilledClickCellOnlyMovesTheCursor)
{
    // A text that is no position raises the conversion error before the
    // cursor moves.
    const struct {
        QString cell;
        QString move;
        QString error;
    } cases[] = {
        {u"X:640Y:480"_s, u"SetCursorPos 640 480"_s, {}},
        {u"X:-5Y:12"_s, u"SetCursorPos -5 12"_s, {}},
        {u"Pos X:7Y:9"_s, u"SetCursorPos 7 9"_s, {}},
        {u"X:640"_s, {}, u"'''' ist kein gültiger Integer-Wert."_s},
        {u"X:abcY:1"_s, {}, u"''abc'' ist kein gültiger Integer-Wert."_s},
        {u"X:1Y:2z"_s, {}, u"''2z'' ist kein gültiger Integer-Wert."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        TForm1& f = Create();
        errors.clear();
        const Node row = AddRow({{&f.TabelleFensterClick4, c.cell}});
        // However often: never a click.
        for (int repeat = 0; repeat < 2; ++repeat) {
            DoubleClick(row, &f.TabelleFensterClick4);
            EXPECT_EQ(fake.calls, c.move.isEmpty() ? QStringList() : QStringList{c.move});
        }
        // Each failed try shows its own error, hence two equal messages.
        EXPECT_EQ(errors, c.error.isEmpty() ? QStringList() : (QStringList{c.error, c.error}));
        EXPECT_EQ(GetCellText(row, f.TabelleFensterClick4), c.cell);
    }
}

TEST_F(TableCommandsTest, DoubleClickOnAnEmptyClickCellRecordsThatCell)
{
    TForm1& f = CreateWithThreeRows();
    // Emptied by a stop, or never written.
    SetCellText(f.TabelleFenster.Items(1), f.TabelleFensterClick3, u""_s);
    fake.cursor = {11, 22};
    DoubleClick(f.TabelleFenster.Items(1), &f.TabelleFensterClick3);
    DoubleClick(f.TabelleFenster.Items(2), &f.TabelleFensterClick5);

    EXPECT_EQ(Cell(1, f.TabelleFensterClick3), u"X:11Y:22"_s);
    EXPECT_EQ(Cell(2, f.TabelleFensterClick5), u"X:11Y:22"_s);
    // The label names the last cell recorded.
    EXPECT_EQ(f.LblAufnahmeClick.Caption(), u"Click 5"_s);
    EXPECT_EQ(f.TabelleFenster.Count(), 3);
}

TEST_F(TableCommandsTest, DoubleClickOnTheMessageLoadsExactlyTheMessage)
{
    TForm1& f = Create();
    const Node withMessage = AddRow({{&f.TabelleFensterNachricht, u"Hallo\r\nWelt %P"_s}});
    const Node without = AddRow({});
    f.MemoDebug.SetText(u"<10:00:00:000>: Fenster: 1"_s);

    DoubleClick(withMessage, &f.TabelleFensterNachricht);
    EXPECT_EQ(f.MemoDebug.Text(), u"Hallo\r\nWelt %P"_s);
    DoubleClick(without, &f.TabelleFensterNachricht);
    // An absent message clears the memo instead of leaving the old text in it.
    EXPECT_EQ(f.MemoDebug.Text(), u""_s);
}

TEST_F(TableCommandsTest, DoubleClickOnOtherColumnsDoesNothing)
{
    TForm1& f = CreateWithThreeRows();
    f.MemoDebug.SetText(u"Log"_s);
    const auto rows = f.TabelleFenster.Rows();
    // The null column covers a focused row with no focused column.
    for (TreeListColumn* column : {&f.TabelleFensterNummer, &f.TabelleFensterAktiv, static_cast<TreeListColumn*>(nullptr)}) {
        DoubleClick(f.TabelleFenster.Items(0), column);
        EXPECT_TRUE(fake.calls.isEmpty());
    }
    EXPECT_EQ(f.TabelleFenster.Rows(), rows);
    EXPECT_EQ(f.MemoDebug.Text(), u"Log"_s);
}
