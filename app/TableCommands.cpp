// Commands that edit the window table.
#include "TForm1.h"

#include "Rtl.h"
#include "Tools/Tools.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Finds the column by address among the five click columns, so two columns with the same name are
// never confused; for example Click3 gives 3. A null or any other column gives 0.
int TForm1::ClickNumber(const TreeListColumn* column) const
{
    const TreeListColumn* clicks[] = {&TabelleFensterClick1, &TabelleFensterClick2, &TabelleFensterClick3,
                                      &TabelleFensterClick4, &TabelleFensterClick5};
    const auto found = std::find(std::begin(clicks), std::end(clicks), column);
    return found == std::end(clicks) ? 0 : static_cast<int>(found - std::begin(clicks)) + 1;
}

// Reads a cell such as "X:-300Y:40": X is the text between "X:" and "Y" ("-300"), Y is the text
// after "Y:" ("40"). Any axis other than "X" reads Y.
int TForm1::AusTabelleCurserPositionXoderY(const QString& axis, const Node& row, const TreeListColumn& column)
{
    const QString text = GetCellText(row, column);
    const QString number = axis == u"X"_s ? TextBetween(text, u"X:"_s, u"Y"_s) : TextAfter(text, u"Y:"_s);
    return StrToInt(number);
}

// A new row starts with its first click column focused, and recording follows at once.
void TForm1::Btn_NeuClick()
{
    Node row = TabelleFenster.Add();
    row->MakeVisible();
    row->SetFocused(true);
    TabelleFenster.SetFocusedColumn(&TabelleFensterClick1);
    Btn_AufnehmenClick();
}

// Does nothing when no row has the focus.
void TForm1::Btn_LoeschenClick()
{
    if (Node row = TabelleFenster.FocusedNode())
        row->Delete();
}

// The message cell of the focused row takes the memo's whole text.
void TForm1::Btn_NachrichtSetzenClick()
{
    if (Node row = TabelleFenster.FocusedNode())
        SetCellText(row, TabelleFensterNachricht, MemoDebug.Text());
}

void TForm1::TabelleFensterDblClick()
{
    const Node row = TabelleFenster.FocusedNode();
    const TreeListColumn* column = TabelleFenster.FocusedColumn();
    if (!row || !column)
        return;
    // A click cell holding a position moves the cursor there so the user can check it, and an
    // empty one starts recording. A message cell opens in the memo. Any other column does nothing.
    if (ClickNumber(column) != 0) {
        if (!GetCellText(row, *column).isEmpty()) {
            const int x = AusTabelleCurserPositionXoderY(u"X"_s, row, *column);
            const int y = AusTabelleCurserPositionXoderY(u"Y"_s, row, *column);
            m_platform.cursor.SetCursorPos(x, y);
        } else {
            Btn_AufnehmenClick();
        }
    } else if (column == &TabelleFensterNachricht) {
        MemoDebug.Clear();
        MemoDebug.SetText(GetCellText(row, *column));
    }
}
