#pragma once

#include "Controls.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeView;
class TreeList;
class TreeListModel;

using CellValue = std::optional<QString>;

// One row. A deleted row stays a valid object that belongs to no table:
// writes to it change nothing.
class TreeListNode {
public:
    CellValue Value(int itemIndex) const;
    void SetValue(int itemIndex, const CellValue& value);
    // Position in its table, or -1 when deleted.
    int Index() const;
    void SetFocused(bool focused);
    void MakeVisible();
    void Delete();

private:
    friend class TreeList;
    friend class TreeListModel;
    TreeListNode(TreeList* table, int columns) : m_table(table), m_values(static_cast<size_t>(columns)) {}

    TreeList* m_table;
    std::vector<CellValue> m_values;
};

using Node = std::shared_ptr<TreeListNode>;

// How a column is edited in place.
enum class ColumnEditor {
    Text,     // plain text
    ReadOnly, // focusable but not editable
    Memo,     // multi-line text, lines joined with CR LF
    CheckBox  // stores "True" / "False"
};

class TreeListColumn {
public:
    const QString& Name() const { return m_name; }
    const QString& Caption() const { return m_caption; }
    int ItemIndex() const { return m_index; }
    ColumnEditor Editor() const { return m_editor; }
    // Visual position from 0; setting it takes the column out and inserts
    // it there, capped at the last position. A negative one changes nothing.
    int Position() const;
    void SetPosition(int position);
    int Width() const;
    void SetWidth(int width);
    bool Visible() const;
    void SetVisible(bool visible);

private:
    friend class TreeList;
    TreeListColumn(TreeList& table, QString name, QString caption, int index, ColumnEditor editor)
        : m_table(table), m_name(std::move(name)), m_caption(std::move(caption)), m_index(index), m_editor(editor) {}

    TreeList& m_table;
    QString m_name;
    QString m_caption;
    int m_index;
    ColumnEditor m_editor;
    // A hidden header section reports no size; this is the width it keeps.
    int m_hiddenWidth = 0;
};

// A flat table of text cells addressed by row and column index; a cell that
// was never written holds no value (distinct from the empty text).
class TreeList : public Control {
public:
    TreeList(Form& owner, GroupBox* parent, QString name);
    ~TreeList() override;

    TreeListColumn& AddColumn(const QString& name, const QString& caption, int width, ColumnEditor editor);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    TreeListColumn& Column(int itemIndex) const { return *m_columns.at(static_cast<size_t>(itemIndex)); }
    TreeListColumn* ColumnByName(const QString& name) const;

    int Count() const { return static_cast<int>(m_rows.size()); }
    // Throws EListError for a position outside 0 .. Count()-1.
    Node Items(int index) const;
    // A new last row with every cell absent; it does not take focus.
    Node Add();
    void Clear();

    Node FocusedNode() const;
    TreeListColumn* FocusedColumn() const;
    void SetFocusedColumn(TreeListColumn* column);

    // All rows' values, and replacing all rows at once.
    std::vector<std::vector<CellValue>> Rows() const;
    void SetRows(const std::vector<std::vector<CellValue>>& rows);

    // Raised on a double-click anywhere in the table.
    std::function<void()> OnDblClick;

    QTreeView* View() const { return m_view; }

private:
    friend class TreeListNode;
    friend class TreeListColumn;
    friend class TreeListModel;
    int indexOf(const TreeListNode* node) const;
    void removeRow(int index);
    void focusRow(int index);
    void cellChanged(int row, int column);

    QTreeView* m_view;
    TreeListModel* m_model;
    std::vector<std::unique_ptr<TreeListColumn>> m_columns;
    std::vector<Node> m_rows;
    int m_focusedColumn = -1;
};
