// The table control: rows, cells, focus, column layout, in-place editing and
// the double-click event.
#include "Application.h"
#include "Errors.h"
#include "FakePlatform.h"
#include "Form.h"
#include "FormFixture.h"
#include "TreeList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The enumerators follow the order in which the constructor adds the columns, so each value is
// also that column's index in the table, the model and the row values.
enum Col { Nummer, Click1, Click2, Click3, Click4, Click5, Nachricht, Aktiv };

// A table with the window table's columns on a bare form.
class TreeListTest : public ::testing::Test {
protected:
    TreeListTest() : form(app, fake), table(form, nullptr, u"T"_s)
    {
        // Errors shown through the application are collected, so tests can check the exact text.
        app.ShowError = [this](const QString& text) { errors.append(text); };
        const std::pair<QString, ColumnEditor> columns[] = {
            {u"Nummer"_s, ColumnEditor::Text},       {u"Click 1"_s, ColumnEditor::ReadOnly},
            {u"Click 2"_s, ColumnEditor::ReadOnly},  {u"Click 3"_s, ColumnEditor::ReadOnly},
            {u"Click 4"_s, ColumnEditor::ReadOnly},  {u"Click 5"_s, ColumnEditor::ReadOnly},
            {u"Nachricht"_s, ColumnEditor::Memo},    {u"Aktiv"_s, ColumnEditor::CheckBox},
        };
        // Each column gets its caption as its name as well, so ColumnByName accepts the captions.
        for (const auto& [caption, editor] : columns)
            table.AddColumn(caption, caption, 70, editor);
        // The bounds give room for all eight columns of width 70.
        table.SetBounds(0, 0, 900, 300);
    }

    TreeListColumn& Column(Col c) { return table.Column(c); }

    // Column captions in visual order.
    QStringList VisualOrder() const
    {
        // Scans every column for each position: a missing position adds no entry and a duplicate
        // one adds two, so a broken order shows up in the comparison.
        QStringList order;
        for (int position = 0; position < table.ColumnCount(); ++position)
            for (int i = 0; i < table.ColumnCount(); ++i)
                if (table.Column(i).Position() == position)
                    order.append(table.Column(i).Caption());
        return order;
    }

    // Arranges the columns in the given visual order.
    void Arrange(const QStringList& order)
    {
        // Positions are set front to back; moving a column to p shifts only columns at p and
        // behind it, so the slots already filled stay as they are.
        for (int position = 0; position < order.size(); ++position)
            table.ColumnByName(order[position])->SetPosition(position);
        // The ASSERT checks that the wanted order really came about before a case builds on it.
        ASSERT_EQ(VisualOrder(), order);
    }

    Node Row(const QString& number)
    {
        Node row = table.Add();
        row->SetValue(Nummer, number);
        return row;
    }

    void ShowTable()
    {
        // The client widget must be shown and events processed before the view has any geometry,
        // which visualRect, mouse clicks and key presses all need.
        form.ClientWidget()->resize(900, 300);
        form.ClientWidget()->show();
        QApplication::processEvents();
    }

    QModelIndex Index(int row, Col column) const { return table.View()->model()->index(row, column); }
    QPoint CellCenter(int row, Col column) const { return table.View()->visualRect(Index(row, column)).center(); }
    // Returns the cell's open editor widget, or null when none is open.
    QWidget* Editor(int row, Col column) const { return table.View()->indexWidget(Index(row, column)); }

    // Opens the cell's in-place editor as the user does: focus the cell, then edit it.
    template <typename E>
    E* OpenEditor(int row, Col column)
    {
        table.View()->setCurrentIndex(Index(row, column));
        table.View()->edit(Index(row, column));
        // qobject_cast gives null both when no editor opened and when the editor has another type,
        // so one ASSERT_NE catches both.
        return qobject_cast<E*>(Editor(row, column));
    }

    // Members are built in declaration order: fake and app must come before form, and form before
    // table, since the initializer list passes each one to the next.
    FakePlatform fake;
    Application app;
    Form form;
    TreeList table;
    QStringList errors;
};

TEST_F(TreeListTest, AbsentAndEmptyValuesStayDistinct)
{
    const Node row = table.Add();
    // A new row holds absent values; setting an empty text makes it present, and nullopt makes it
    // absent again.
    EXPECT_EQ(row->Value(Nachricht), std::nullopt);
    row->SetValue(Nachricht, QString());
    EXPECT_EQ(row->Value(Nachricht), CellValue(QString()));
    row->SetValue(Nachricht, std::nullopt);
    EXPECT_EQ(row->Value(Nachricht), std::nullopt);
    // Both show as nothing.
    EXPECT_EQ(table.View()->model()->data(Index(0, Nachricht)).toString(), QString());
}

TEST_F(TreeListTest, ItemsOutsideTheRowsRaiseTheListError)
{
    const Node rows[] = {Row(u"a"_s), Row(u"b"_s), Row(u"c"_s)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.Items(i), rows[i]);
    // The list error names the index it was given, negative values included.
    EXPECT_EQ(MessageOf<EListError>([&] { table.Items(3); }), u"Index 3 out of bounds"_s);
    EXPECT_EQ(MessageOf<EListError>([&] { table.Items(-1); }), u"Index -1 out of bounds"_s);
    table.Clear();
    // After Clear even index 0 is out of bounds.
    EXPECT_EQ(MessageOf<EListError>([&] { table.Items(0); }), u"Index 0 out of bounds"_s);
}

TEST_F(TreeListTest, AddAppendsWithoutTakingFocus)
{
    const Node first = table.Add();
    EXPECT_EQ(table.Items(0), first);
    // Adding a row never focuses it: none is focused after the first Add, and row 0 keeps the
    // focus after the second.
    EXPECT_EQ(table.FocusedNode(), nullptr);
    table.Items(0)->SetFocused(true);
    const Node added = table.Add();
    EXPECT_EQ(table.Items(1), added);
    EXPECT_EQ(table.FocusedNode(), table.Items(0));
}

TEST_F(TreeListTest, DeleteMovesLaterRowsUpAndTheDeletedRowIgnoresWrites)
{
    const Node a = Row(u"a"_s), b = Row(u"b"_s), c = Row(u"c"_s);
    b->Delete();
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Items(0), a);
    EXPECT_EQ(table.Items(1), c);
    EXPECT_EQ(c->Index(), 1);
    // A deleted row's handle stays usable: its index is -1, and value writes, focusing,
    // MakeVisible and a second Delete have no effect.
    EXPECT_EQ(b->Index(), -1);
    b->SetValue(Nummer, u"x"_s);
    b->SetFocused(true);
    b->MakeVisible();
    b->Delete();
    EXPECT_EQ(b->Value(Nummer), CellValue(u"b"_s));
    EXPECT_EQ(table.Count(), 2);
    // Focusing the deleted row gave the table no focused row.
    EXPECT_EQ(table.FocusedNode(), nullptr);
}

TEST_F(TreeListTest, DeletingTheFocusedRowLeavesAFocusInsideTheTable)
{
    const Node a = Row(u"a"_s), b = Row(u"b"_s);
    b->SetFocused(true);
    b->Delete();
    const Node focused = table.FocusedNode();
    // Either result is accepted: no focus, or the row that is left.
    EXPECT_TRUE(focused == nullptr || focused == a);
    a->Delete();
    EXPECT_EQ(table.FocusedNode(), nullptr);
}

TEST_F(TreeListTest, FocusedRowAndColumnAreSetIndependently)
{
    const Node a = Row(u"a"_s), b = Row(u"b"_s);
    EXPECT_EQ(table.FocusedColumn(), nullptr);
    // A column can be focused while no row is.
    table.SetFocusedColumn(&Column(Click2));
    EXPECT_EQ(table.FocusedNode(), nullptr);
    EXPECT_EQ(table.FocusedColumn(), &Column(Click2));
    // Focusing a row leaves the focused column as it was, and changing the column leaves the row.
    b->SetFocused(true);
    EXPECT_EQ(table.FocusedNode(), b);
    EXPECT_EQ(table.FocusedColumn(), &Column(Click2));
    table.SetFocusedColumn(&Column(Aktiv));
    EXPECT_EQ(table.FocusedNode(), b);
    EXPECT_EQ(table.FocusedColumn(), &Column(Aktiv));
    a->SetFocused(true);
    EXPECT_EQ(table.FocusedColumn(), &Column(Aktiv));
    table.SetFocusedColumn(nullptr);
    EXPECT_EQ(table.FocusedNode(), a);
    EXPECT_EQ(table.FocusedColumn(), nullptr);
    // A row focused without a column leaves the column absent.
    b->SetFocused(true);
    EXPECT_EQ(table.FocusedColumn(), nullptr);
}

TEST_F(TreeListTest, KeyboardFocusAloneFocusesNoRow)
{
    Row(u"a"_s);
    Row(u"b"_s);
    ShowTable();
    // As when the full view comes back and the table is first in the tab order.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // A tab-reason focus-in on the view, with no row chosen yet, must not pick a row.
    QApplication::sendEvent(table.View(), &focusIn);
    EXPECT_EQ(table.FocusedNode(), nullptr);
    // A row the user or a command chose stays focused through focus changes.
    table.Items(1)->SetFocused(true);
    QApplication::sendEvent(table.View(), &focusIn);
    // Once a row is focused, a later focus-in keeps it.
    EXPECT_EQ(table.FocusedNode(), table.Items(1));
}

struct MoveCase {
    const char* name;
    QStringList before;
    QStringList after;
};

TEST_F(TreeListTest, TheThreeStartMovesOfTheLastClickColumns)
{
    const QStringList design = {u"Nummer"_s, u"Click 1"_s, u"Click 2"_s, u"Click 3"_s,
                                u"Click 4"_s, u"Click 5"_s, u"Nachricht"_s, u"Aktiv"_s};
    const MoveCase cases[] = {
        {"design order", design, design},
        {"clicks stored behind all others",
         {u"Nummer"_s, u"Click 1"_s, u"Click 2"_s, u"Nachricht"_s, u"Aktiv"_s, u"Click 3"_s, u"Click 4"_s, u"Click 5"_s},
         design},
        {"an earlier move shifted by a later one",
         {u"Click 5"_s, u"Nummer"_s, u"Click 1"_s, u"Click 2"_s, u"Click 3"_s, u"Click 4"_s, u"Nachricht"_s, u"Aktiv"_s},
         {u"Nummer"_s, u"Click 1"_s, u"Click 3"_s, u"Click 4"_s, u"Click 2"_s, u"Click 5"_s, u"Nachricht"_s, u"Aktiv"_s}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(c.before);
        // For the third case: Click 3 goes from 4 to 3 and Click 4 from 5 to 4; Click 5 then
        // leaves slot 0, everything behind it moves up one, and Click 2 ends behind Click 3 and
        // Click 4.
        Column(Click3).SetPosition(3);
        Column(Click4).SetPosition(4);
        Column(Click5).SetPosition(5);
        EXPECT_EQ(VisualOrder(), c.after);
    }
}

TEST_F(TreeListTest, PositionIsCappedAtTheLastAndANegativeOneDoesNothing)
{
    Column(Nummer).SetPosition(99);
    // 99 is capped at 7, the last of the eight slots, and Click 1 moves up into slot 0.
    EXPECT_EQ(Column(Nummer).Position(), 7);
    EXPECT_EQ(Column(Click1).Position(), 0);
    const QStringList before = VisualOrder();
    // A negative position is ignored entirely.
    Column(Click3).SetPosition(-1);
    EXPECT_EQ(VisualOrder(), before);
    // Moving to the front shifts the columns in between one to the right.
    Column(Aktiv).SetPosition(0);
    EXPECT_EQ(VisualOrder(), (QStringList{u"Aktiv"_s, u"Click 1"_s, u"Click 2"_s, u"Click 3"_s, u"Click 4"_s,
                                          u"Click 5"_s, u"Nachricht"_s, u"Nummer"_s}));
}

TEST_F(TreeListTest, MovingOrHidingAColumnLeavesValuesWhereTheyAre)
{
    const Node row = table.Add();
    for (int i = 0; i < table.ColumnCount(); ++i)
        row->SetValue(i, QString::number(i));
    Column(Click1).SetPosition(6);
    Column(Click2).SetVisible(false);
    Column(Aktiv).SetPosition(0);
    // Values stay keyed by column index, not by visual place, and Rows() uses the same keys.
    for (int i = 0; i < table.ColumnCount(); ++i)
        EXPECT_EQ(row->Value(i), CellValue(QString::number(i))) << i;
    EXPECT_FALSE(Column(Click2).Visible());
    EXPECT_EQ(table.Rows().at(0).at(Click1), CellValue(u"1"_s));
}

TEST_F(TreeListTest, AHiddenColumnKeepsItsWidth)
{
    // A hidden column keeps its width and can still take a new one.
    Column(Nachricht).SetWidth(445);
    Column(Nachricht).SetVisible(false);
    EXPECT_EQ(Column(Nachricht).Width(), 445);
    Column(Nachricht).SetWidth(300);
    EXPECT_EQ(Column(Nachricht).Width(), 300);
    Column(Nachricht).SetVisible(true);
    EXPECT_EQ(Column(Nachricht).Width(), 300);
    // Showing the column again applies the stored width to the header section.
    EXPECT_EQ(table.View()->header()->sectionSize(Nachricht), 300);
}

TEST_F(TreeListTest, OnlyTheClickColumnsRefuseInPlaceEditing)
{
    ShowTable();
    Row(u"1"_s);
    for (int c = 0; c < table.ColumnCount(); ++c) {
        const bool editable = table.View()->model()->flags(Index(0, Col(c))) & Qt::ItemIsEditable;
        // Only the Text and Memo columns are editable; the check box column is not, yet it toggles
        // with the space key further below.
        EXPECT_EQ(editable, c == Nummer || c == Nachricht) << c;
    }
    // Typing on a focused click cell opens no editor and changes nothing.
    table.SetFocusedColumn(&Column(Click1));
    table.Items(0)->SetFocused(true);
    table.View()->setFocus();
    // Typing onto a read-only click cell must neither open an editor nor write the typed text.
    QTest::keyClicks(table.View(), u"X:1Y:2"_s);
    EXPECT_EQ(Editor(0, Click1), nullptr);
    EXPECT_EQ(table.Items(0)->Value(Click1), std::nullopt);
}

TEST_F(TreeListTest, TheNumberEditsAsPlainText)
{
    ShowTable();
    const Node row = Row(u"1"_s);
    auto* editor = OpenEditor<QLineEdit>(0, Nummer);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"1"_s);
    editor->setText(u"Zwölf"_s);
    // Moving the current cell away ends the edit and writes the text into the row.
    table.View()->setCurrentIndex(Index(0, Click1)); // leaving the cell commits
    EXPECT_EQ(row->Value(Nummer), CellValue(u"Zwölf"_s));
}

TEST_F(TreeListTest, TheMessageEditsInAMemoStoringCrLf)
{
    ShowTable();
    const Node row = Row(u"1"_s);
    row->SetValue(Nachricht, u"Hallo\r\nWelt"_s);
    // The shown text contains no line feed, even though the value holds CRLF.
    EXPECT_FALSE(table.View()->model()->data(Index(0, Nachricht)).toString().contains(u'\n'));
    auto* editor = OpenEditor<QPlainTextEdit>(0, Nachricht);
    ASSERT_NE(editor, nullptr);
    // The memo editor shows the line breaks as plain line feeds.
    EXPECT_EQ(editor->toPlainText(), u"Hallo\nWelt"_s);
    editor->setPlainText(u"eins\nzwei\n\ndrei %P"_s);
    table.View()->setCurrentIndex(Index(0, Nummer));
    // On commit each line feed becomes CRLF again, so the blank line gives two CRLFs in a row.
    EXPECT_EQ(row->Value(Nachricht), CellValue(u"eins\r\nzwei\r\n\r\ndrei %P"_s));
}

TEST_F(TreeListTest, TheActiveCheckBoxStoresTrueAndFalse)
{
    ShowTable();
    const Node row = Row(u"1"_s);
    row->SetValue(Aktiv, u"ja"_s); // no truth value: shows unticked, paints fine
    // A value that is not a truth word shows as unticked.
    EXPECT_EQ(table.View()->model()->data(Index(0, Aktiv), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    row->SetValue(Aktiv, std::nullopt);
    table.SetFocusedColumn(&Column(Aktiv));
    row->SetFocused(true);
    table.View()->setFocus();
    // From absent, the first space stores "True" and the next one "False", and no editor is opened
    // for the cell.
    QTest::keyClick(table.View(), Qt::Key_Space);
    EXPECT_EQ(row->Value(Aktiv), CellValue(u"True"_s));
    EXPECT_EQ(table.View()->model()->data(Index(0, Aktiv), Qt::CheckStateRole).toInt(), Qt::Checked);
    QTest::keyClick(table.View(), Qt::Key_Space);
    EXPECT_EQ(row->Value(Aktiv), CellValue(u"False"_s));
    EXPECT_EQ(Editor(0, Aktiv), nullptr);
}

TEST_F(TreeListTest, ADoubleClickOnAnyCellReachesTheHandlerWithThatCellFocused)
{
    ShowTable();
    // A short double-click interval keeps the wait after each double click short.
    QApplication::setDoubleClickInterval(50);
    Row(u"1"_s)->SetValue(Nachricht, u"Text"_s);
    Row(u"2"_s);
    std::vector<std::pair<Node, TreeListColumn*>> seen;
    table.OnDblClick = [&] { seen.emplace_back(table.FocusedNode(), table.FocusedColumn()); };
    const std::pair<int, Col> cells[] = {{0, Click1}, {1, Nachricht}, {0, Aktiv}, {0, Nummer}, {0, Nachricht}};
    for (const auto& [row, column] : cells) {
        SCOPED_TRACE(column);
        seen.clear();
        // A single click first, so that the second press falls on a selected cell.
        QTest::mouseClick(table.View()->viewport(), Qt::LeftButton, {}, CellCenter(row, column));
        QTest::mouseDClick(table.View()->viewport(), Qt::LeftButton, {}, CellCenter(row, column));
        // The handler runs exactly once and sees the clicked cell as the focused row and column.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, table.Items(row));
        EXPECT_EQ(seen[0].second, &Column(column));
        // No editor takes over the cell afterwards either.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // Once the double-click interval has passed, no editor has opened, even on the editable
        // Nummer and Nachricht cells.
        EXPECT_EQ(Editor(row, column), nullptr);
    }
    // The clicks neither ticked Aktiv nor changed Nummer.
    EXPECT_EQ(table.Items(0)->Value(Aktiv), std::nullopt);
    EXPECT_EQ(table.Items(0)->Value(Nummer), CellValue(u"1"_s));
}

TEST_F(TreeListTest, AnErrorInTheDoubleClickHandlerIsShown)
{
    ShowTable();
    Row(u"1"_s);
    table.OnDblClick = [] { throw EConvertError::InvalidInteger(u"X"_s); };
    QTest::mouseDClick(table.View()->viewport(), Qt::LeftButton, {}, CellCenter(0, Click1));
    // The thrown error does not escape the event; it is shown, and the shown text ends with a
    // period that the bare conversion message does not have.
    EXPECT_EQ(errors, QStringList{u"''X'' ist kein gültiger Integer-Wert."_s});
}

TEST_F(TreeListTest, RowsRoundTripWithAbsentCells)
{
    const std::vector<std::vector<CellValue>> rows = {
        {u"1"_s, std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt, u"a\r\nb"_s, u"True"_s},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    const Node old = table.Add();
    // SetRows replaces every row, so the row added before loses its place and its index becomes
    // -1.
    table.SetRows(rows);
    // Absent and empty cells both come back the way they were set, even in a row with no values at
    // all.
    EXPECT_EQ(table.Rows(), rows);
    EXPECT_EQ(old->Index(), -1);
}

} // namespace
