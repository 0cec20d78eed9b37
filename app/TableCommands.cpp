// Commands that edit the window table.
#include "TForm1.h"

#include "Rtl.h"
#include "Tools/Tools.h"

using namespace Qt::StringLiterals;

namespace {
bool isClickColumn(const TForm1& form, const TreeListColumn* column)
{
    for (const TreeListColumn* click : {&form.TabelleFensterClick1, &form.TabelleFensterClick2, &form.TabelleFensterClick3,
                                        &form.TabelleFensterClick4, &form.TabelleFensterClick5})
        if (column == click)
            return true;
    return false;
}
} // namespace

int TForm1::AusTabelleCurserPositionXoderY(const QString& axis, const Node& row, const TreeListColumn& column)
{
    const QString text = GetCellText(row, column);
    const QString number = axis == u"X"_s ? TextBetween(text, u"X:"_s, u"Y"_s) : TextAfter(text, u"Y:"_s);
    return StrToInt(number);
}

void TForm1::Btn_NeuClick()
{
    Node row = TabelleFenster.Add();
    row->MakeVisible();
    row->SetFocused(true);
    TabelleFenster.SetFocusedColumn(&TabelleFensterClick1);
    Btn_AufnehmenClick();
}

void TForm1::Btn_LoeschenClick()
{
    if (Node row = TabelleFenster.FocusedNode())
        row->Delete();
}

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
    if (isClickColumn(*this, column)) {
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
