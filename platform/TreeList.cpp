/*
 * A flat table shown in a QTreeView through an item model that reads TreeList's rows directly.
 * TreeList owns the columns and the shared row nodes, and wraps every change to them in the
 * model's begin/end or dataChanged calls so the view stays in step. Each node keeps a pointer back
 * to its table; removing, clearing or destroying the table sets it to null, so Node handles held
 * elsewhere stay valid but inert. Which column has focus is tracked in m_focusedColumn apart from
 * the view's current index, because a row can be focused with no column.
 */
#include "TreeList.h"

#include "Errors.h"
#include "Rtl.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTreeView>

class TreeListModel : public QAbstractTableModel {
public:
    explicit TreeListModel(TreeList& table) : QAbstractTableModel(table.Widget()), m_table(table) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_table.Count(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_table.ColumnCount(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const CellValue& value = cell(index);
        // A check-box column answers only the check-state role, so no text is painted beside the
        // box; a cell with no value shows as empty text.
        switch (m_table.Column(index.column()).Editor()) {
        case ColumnEditor::CheckBox:
            if (role == Qt::CheckStateRole)
                return shownChecked(value) ? Qt::Checked : Qt::Unchecked;
            return {};
        case ColumnEditor::Memo:
            if (role == Qt::DisplayRole)
                return value.value_or(QString()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            if (role == Qt::EditRole)
                return value.value_or(QString());
            return {};
        default:
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return value.value_or(QString());
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Goes through the node so the change also raises dataChanged; returning false for other
        // roles tells the view nothing was stored.
        TreeListNode& node = *m_table.m_rows.at(static_cast<size_t>(index.row()));
        if (role == Qt::CheckStateRole)
            node.SetValue(index.column(), value.value<Qt::CheckState>() == Qt::Checked ? BoolToStr(true) : BoolToStr(false));
        else if (role == Qt::EditRole)
            node.SetValue(index.column(), value.toString());
        else
            return false;
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        switch (m_table.Column(index.column()).Editor()) {
        case ColumnEditor::CheckBox: return flags | Qt::ItemIsUserCheckable;
        // Selectable and enabled but without ItemIsEditable, so no editor opens.
        case ColumnEditor::ReadOnly: return flags;
        default: return flags | Qt::ItemIsEditable;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section bound keeps the header from asking for a column that does not exist.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_table.ColumnCount())
            return m_table.Column(section).Caption();
        return {};
    }

    // These wrappers let TreeList call the model's protected begin/end notifications.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginAppend(int row) { beginInsertRows({}, row, row); }
    void endAppend() { endInsertRows(); }
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void changed(int row, int column) { Q_EMIT dataChanged(index(row, column), index(row, column)); }

private:
    const CellValue& cell(const QModelIndex& index) const
    {
        return m_table.m_rows.at(static_cast<size_t>(index.row()))->m_values.at(static_cast<size_t>(index.column()));
    }

    // A text that is no truth value shows unticked rather than failing to paint.
    static bool shownChecked(const CellValue& value)
    {
        if (!value)
            return false;
        try {
            return StrToBool(*value);
        } catch (const EConvertError&) {
            return false;
        }
    }

    TreeList& m_table;
};

namespace {
// The message column edits in a multi-line editor; lines are stored joined
// with CR LF.
class MemoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QPlainTextEdit(parent);
        // Tab moves focus out of the editor instead of typing a tab into the message.
        editor->setTabChangesFocus(true);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QPlainTextEdit*>(editor)->setPlainText(
            index.data(Qt::EditRole).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        QRect r = option.rect;
        // Four rows tall, at least 60 pixels: a 20-pixel row gives 80, a 12-pixel row 60.
        r.setHeight(std::max(r.height() * 4, 60));
        editor->setGeometry(r);
    }
};

// Keyboard focus alone does not focus a row: Qt would make the first cell
// current on any focus-in, and a command like "Löschen" would then act on a
// row the user never chose.
class TableView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const bool hadCurrent = currentIndex().isValid();
        QTreeView::focusInEvent(event);
        // Undoes only a current cell that this focus-in created; one the user had chosen stays.
        if (!hadCurrent && currentIndex().isValid())
            selectionModel()->clearCurrentIndex();
    }
};

// Reports double-clicks on the table's cell area, whatever lies under them.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(std::function<void()> onDoubleClick, QObject* parent)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_onDoubleClick();
        // Returning false lets the view still handle the double-click as usual.
        return false;
    }

private:
    std::function<void()> m_onDoubleClick;
};
} // namespace

CellValue TreeListNode::Value(int itemIndex) const
{
    // at() throws std::out_of_range for a column index outside the row.
    return m_values.at(static_cast<size_t>(itemIndex));
}

void TreeListNode::SetValue(int itemIndex, const CellValue& value)
{
    // A deleted row ignores writes and raises no change.
    if (!m_table)
        return;
    m_values.at(static_cast<size_t>(itemIndex)) = value;
    m_table->cellChanged(Index(), itemIndex);
}

int TreeListNode::Index() const
{
    // A linear search through the table's rows.
    return m_table ? m_table->indexOf(this) : -1;
}

void TreeListNode::SetFocused(bool focused)
{
    // Passing false does nothing; focus moves only to another row.
    if (m_table && focused)
        m_table->focusRow(Index());
}

void TreeListNode::MakeVisible()
{
    // Scrolls to the focused column, or to column 0 when none has focus.
    if (m_table)
        m_table->m_view->scrollTo(m_table->m_model->index(Index(), std::max(0, m_table->m_focusedColumn)));
}

void TreeListNode::Delete()
{
    if (m_table)
        m_table->removeRow(Index());
}

int TreeListColumn::Position() const
{
    // Maps the column's fixed logical index to where it stands on screen now.
    return m_table.m_view->header()->visualIndex(m_index);
}

void TreeListColumn::SetPosition(int position)
{
    if (position < 0)
        return;
    QHeaderView* header = m_table.m_view->header();
    header->moveSection(header->visualIndex(m_index), std::min(position, m_table.ColumnCount() - 1));
}

int TreeListColumn::Width() const
{
    // The header reports no size for a hidden section, so the width saved when it was hidden is
    // given instead.
    return Visible() ? m_table.m_view->header()->sectionSize(m_index) : m_hiddenWidth;
}

void TreeListColumn::SetWidth(int width)
{
    // Updating the saved width too keeps Width() giving the new value while the column stays
    // hidden.
    if (!Visible())
        m_hiddenWidth = std::max(0, width);
    m_table.m_view->header()->resizeSection(m_index, std::max(0, width));
}

bool TreeListColumn::Visible() const
{
    return !m_table.m_view->header()->isSectionHidden(m_index);
}

void TreeListColumn::SetVisible(bool visible)
{
    // The width must be read before hiding, since afterwards the header reports none.
    if (!visible && Visible())
        m_hiddenWidth = Width();
    m_table.m_view->header()->setSectionHidden(m_index, !visible);
}

TreeList::TreeList(Form& owner, GroupBox* parent, QString name)
    : Control(owner, std::move(name), new TableView(ParentWidget(owner, parent)))
{
    // The widget passed to Control above is the TableView, so this cast holds.
    m_view = static_cast<QTreeView*>(Widget());
    m_model = new TreeListModel(*this);
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click belongs to the table's own handler, not to an editor.
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Columns can be reordered by dragging, the first one included; SetPosition moves them the
    // same way.
    m_view->header()->setSectionsMovable(true);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setFirstSectionMovable(true);
    m_view->viewport()->installEventFilter(new DoubleClickFilter([this] { Fire(OnDblClick); }, m_view));
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, m_view,
                     [this](const QModelIndex& current) {
                         // Clearing the current index leaves the last focused column in place.
                         if (current.isValid())
                             m_focusedColumn = current.column();
                     });
}

TreeList::~TreeList()
{
    // Cuts the currentChanged connection, whose lambda holds this, before this object goes.
    m_view->selectionModel()->disconnect(m_view);
    // The view outlives this object by a moment; it must not ask the model.
    m_view->setModel(nullptr);
    // Rows still held through Node handles become detached and ignore later writes.
    for (const Node& row : m_rows)
        row->m_table = nullptr;
}

TreeListColumn& TreeList::AddColumn(const QString& name, const QString& caption, int width, ColumnEditor editor)
{
    // The column count changes, which row insert and remove notifications cannot express, so the
    // whole model is reset.
    m_model->beginReset();
    // The new column's item index is the column count before it is added.
    m_columns.push_back(std::unique_ptr<TreeListColumn>(new TreeListColumn(*this, name, caption, ColumnCount(), editor)));
    for (const Node& row : m_rows)
        row->m_values.resize(m_columns.size());
    m_model->endReset();
    if (editor == ColumnEditor::Memo)
        m_view->setItemDelegateForColumn(ColumnCount() - 1, new MemoDelegate(m_view));
    TreeListColumn& column = *m_columns.back();
    // Set after the reset, when the header has a section for the new column.
    column.SetWidth(width);
    return column;
}

TreeListColumn* TreeList::ColumnByName(const QString& name) const
{
    // With duplicate names the first column added is returned; no match gives null.
    for (const auto& column : m_columns)
        if (column->Name() == name)
            return column.get();
    return nullptr;
}

Node TreeList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    return m_rows[static_cast<size_t>(index)];
}

Node TreeList::Add()
{
    const int row = Count();
    m_model->beginAppend(row);
    // Rows are only appended at the end here, so the insert notification covers just the last
    // position.
    m_rows.push_back(Node(new TreeListNode(this, ColumnCount())));
    m_model->endAppend();
    return m_rows.back();
}

void TreeList::Clear()
{
    // SetRows detaches the old nodes, so handles to them become inert.
    SetRows({});
}

int TreeList::indexOf(const TreeListNode* node) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

void TreeList::removeRow(int index)
{
    m_model->beginRemove(index);
    // Detached before erasing, since a caller's Node handle may keep the object alive.
    m_rows[static_cast<size_t>(index)]->m_table = nullptr;
    m_rows.erase(m_rows.begin() + index);
    m_model->endRemove();
}

void TreeList::cellChanged(int row, int column)
{
    m_model->changed(row, column);
}

Node TreeList::FocusedNode() const
{
    const QModelIndex current = m_view->currentIndex();
    // Gives an empty Node when no cell is current.
    return current.isValid() ? m_rows.at(static_cast<size_t>(current.row())) : Node();
}

TreeListColumn* TreeList::FocusedColumn() const
{
    return m_focusedColumn >= 0 ? m_columns.at(static_cast<size_t>(m_focusedColumn)).get() : nullptr;
}

void TreeList::SetFocusedColumn(TreeListColumn* column)
{
    // Null clears the focused column; the current cell moves only when a row is already current.
    m_focusedColumn = column ? column->ItemIndex() : -1;
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && column)
        m_view->setCurrentIndex(m_model->index(current.row(), column->ItemIndex()));
}

void TreeList::focusRow(int index)
{
    const int column = m_focusedColumn;
    // setCurrentIndex raises currentChanged, which sets m_focusedColumn to the column actually
    // used; with none focused (-1) that is 0, and the next line puts back -1.
    m_view->setCurrentIndex(m_model->index(index, std::max(0, column)));
    // A row can have focus while no column has.
    m_focusedColumn = column;
}

std::vector<std::vector<CellValue>> TreeList::Rows() const
{
    std::vector<std::vector<CellValue>> rows;
    rows.reserve(m_rows.size());
    for (const Node& row : m_rows)
        rows.push_back(row->m_values);
    return rows;
}

void TreeList::SetRows(const std::vector<std::vector<CellValue>>& rows)
{
    m_model->beginReset();
    for (const Node& row : m_rows)
        row->m_table = nullptr;
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const auto& values : rows) {
        Node node(new TreeListNode(this, ColumnCount()));
        // Extra values beyond the column count are dropped and missing ones stay absent: with
        // three columns, five values keep the first three and one value leaves cells 1 and 2
        // empty.
        for (size_t i = 0; i < values.size() && i < node->m_values.size(); ++i)
            node->m_values[i] = values[i];
        m_rows.push_back(std::move(node));
    }
    m_model->endReset();
}
