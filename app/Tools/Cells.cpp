/*
 * Cell helpers that keep every value as text at the column's item index, with booleans and
 * integers converted on the way in and out. A cell's type therefore lies only in how it is read.
 */
#include "Tools.h"

#include "Rtl.h"

void SetCellText(const Node& row, const TreeListColumn& column, const QString& text)
{
    if (row)
        row->SetValue(column.ItemIndex(), text);
}

QString GetCellText(const Node& row, const TreeListColumn& column)
{
    // An absent value reads as the empty text.
    return row ? row->Value(column.ItemIndex()).value_or(QString()) : QString();
}

void SetCellBool(const Node& row, const TreeListColumn& column, bool value)
{
    SetCellText(row, column, BoolToStr(value));
}

bool GetCellBool(const Node& row, const TreeListColumn& column)
{
    if (!row)
        return false;
    const CellValue value = row->Value(column.ItemIndex());
    // An absent value reads false.
    return value ? StrToBool(*value) : false;
}

void SetCellInt(const Node& row, const TreeListColumn& column, int value)
{
    SetCellText(row, column, QString::number(value));
}

// Searches from the top and stops at the first exact match.
Node FindNodeByText(const TreeList& table, const TreeListColumn& column, const QString& text)
{
    for (int i = 0; i < table.Count(); ++i) {
        Node row = table.Items(i);
        if (GetCellText(row, column) == text)
            return row;
    }
    return {};
}
