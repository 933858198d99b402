/*
 * Binds each control to one field through a FieldLink, which holds two callbacks: one shows the
 * field's value in the control, the other writes the control's value into the field. Links refill
 * on the data source's record, layout, state and field signals and flush on its updateRecord
 * signal, so typed text reaches the field on focus-out, Enter, a click, a pick from the list, or
 * just before the dataset posts. The grid reads rows through DatasetModel and writes cells through
 * its setData, and it keeps its cursor in step with the dataset's current row, putting off the
 * selection move while its window is on screen. takeInTyping gathers a window's pending edits
 * before a command acts on its data.
 */
#include "dbwidgets.h"

#include "errors.h"
#include "form.h"
#include "formats.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

// ------------------------------------------------------------------ link

FieldLink::FieldLink(QWidget *control, std::function<void()> show, std::function<void()> write)
    : QObject(control), m_show(std::move(show)), m_write(std::move(write))
{
}

// Rebinding first cuts the previous source's connections, so a control never refills for two
// sources; the final refill shows the new field at once, or the control's empty state when there
// is no source or no such field.
void FieldLink::bind(DataSource *source, const QString &fieldName)
{
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    m_fieldName = fieldName;
    auto refill = [this] { this->refill(); };
    if (source) {
        m_links << connect(source, &DataSource::recordChanged, this, refill)
                << connect(source, &DataSource::layoutChanged, this, refill)
                << connect(source, &DataSource::stateChanged, this, [this, refill] {
                       // A state change while the dataset is editing would overwrite what the user
                       // is typing, so the control refills only when the dataset is not in edit
                       // state or is gone.
                       DatasetBase *ds = m_source ? m_source->dataset() : nullptr;
                       if (!ds || !ds->editing())
                           refill();
                   })
                << connect(source, &DataSource::fieldChanged, this, [this, refill](int i) {
                       // Only a change of this link's own field refills; the field is looked up by
                       // name on each signal.
                       const Field f = field();
                       if (f.isValid() && f.index() == i)
                           refill();
                   })
                << connect(source, &DataSource::updateRecord, this, [this] { flush(); });
    }
    refill();
}

void FieldLink::refill()
{
    // A refill throws away any unsaved change in the control: modified is cleared, and showing
    // stays set while the show callback runs so the change signals it fires are not taken as
    // typing.
    modified = false;
    showing = true;
    m_show();
    showing = false;
}

Field FieldLink::field() const
{
    // An unbound link, a destroyed source (m_source is a QPointer) or a source without a dataset
    // yields an invalid Field.
    if (!m_source || !m_source->dataset())
        return {};
    return m_source->dataset()->findField(m_fieldName);
}

bool FieldLink::beginEdit()
{
    DatasetBase *ds = m_source ? m_source->dataset() : nullptr;
    if (!ds || !ds->active())
        return false;
    if (!ds->editing()) {
        // Without AutoEdit, typing does not start editing and the caller gets false.
        if (!m_source->AutoEdit)
            return false;
        bool ok = true;
        // edit() runs inside guarded, and success is read back from the dataset's state, so an
        // edit that was refused returns false.
        guarded([&] { ds->edit(); });
        ok = ds->editing();
        return ok;
    }
    return true;
}

void FieldLink::flush()
{
    // Nothing typed since the last refill means nothing to write, so an untouched control never
    // dirties the record.
    if (!modified)
        return;
    DatasetBase *ds = m_source ? m_source->dataset() : nullptr;
    if (!ds || !ds->active())
        return;
    // A dataset not yet in edit state is put into it first; if that fails the change stays
    // pending, because modified is still true.
    if (!ds->editing() && !beginEdit())
        return;
    // Cleared before the write, so a flush reached again while the write runs finds nothing to do.
    modified = false;
    try {
        m_write();
    } catch (...) {
        // A refused value does not stay on screen: the control shows again
        // what the field holds, and the error goes to the caller.
        refill();
        throw;
    }
}

// ------------------------------------------------------------------ edit

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent),
      m_link(this,
             [this] {
                 // An inactive dataset or a missing field clears the box; the cursor goes to the
                 // start so a long value shows its beginning.
                 const Field f = m_link.field();
                 setText(f.isValid() && f.dataset()->active() ? f.editText() : QString());
                 setCursorPosition(0);
             },
             [this] {
                 Field f = m_link.field();
                 if (f.isValid())
                     f.setAsString(text());
             })
{
    // Any change of the text counts, as the user's typing or as a form's
    // code; typing also puts the dataset into edit state.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Text set by the show callback is the field's own value, not a change.
        if (!m_link.showing)
            m_link.modified = true;
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_link.showing)
            return;
        // On an empty dataset the first key appends a row, and the new
        // row's empty values are shown: the typed text must survive that.
        const QString beirt = text();
        // The cursor position is kept too, so typing goes on where it was once the text is put
        // back.
        const int hely = cursorPosition();
        m_link.beginEdit();
        // Only when beginEdit's refill replaced the text is it restored; this setText fires
        // textChanged outside showing, so modified stays true.
        if (text() != beirt) {
            setText(beirt);
            setCursorPosition(hely);
        }
    });
}

void DbEdit::focusOutEvent(QFocusEvent *e)
{
    // Leaving the edit writes the text. A refused value is handled in guarded, and the refill in
    // flush has already put the stored value back.
    guarded([this] { m_link.flush(); });
    QLineEdit::focusOutEvent(e);
}

void DbEdit::keyPressEvent(QKeyEvent *e)
{
    // Enter stores the text without leaving the control; the line edit then handles the key as
    // usual.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        guarded([this] { m_link.flush(); });
    QLineEdit::keyPressEvent(e);
}

// ------------------------------------------------------------------ memo

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent),
      m_link(this,
             [this] {
                 const Field f = m_link.field();
                 // The memo shows the field's asString value, not its edit text as the line edit
                 // does.
                 const QString szoveg = f.isValid() && f.dataset()->active() ? f.asString() : QString();
                 // Out of sight the text is laid out only once the memo
                 // shows: a search that hops through rows in a window not
                 // shown yet pays for no layout.
                 if (!isVisible() && szoveg != toPlainText()) {
                     // While this is pending, text() returns it, so code reading the memo sees the
                     // row's text before any layout.
                     m_pendingText = szoveg;
                     m_textPending = true;
                     return;
                 }
                 m_textPending = false;
                 m_pendingText.clear();
                 // Stepping through rows with the same text (mostly none)
                 // need not lay the document out again.
                 if (szoveg == toPlainText()) {
                     // With the same text, only the undo history and the modified flag are reset,
                     // as a new row's setPlainText would leave them.
                     document()->clearUndoRedoStacks();
                     document()->setModified(false);
                     return;
                 }
                 setPlainText(szoveg);
             },
             [this] {
                 Field f = m_link.field();
                 if (f.isValid())
                     f.setAsString(toPlainText());
             })
{
    // Tab moves on to the next control, as in every edit of a form; a tab
    // character typed into the text would be stored with it.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_link.showing)
            return;
        // A text set by the program replaces the one waiting to be shown.
        m_textPending = false;
        m_pendingText.clear();
        m_link.modified = true;
        // Only typing with focus starts editing; text set by code marks the memo modified and
        // leaves the dataset's state alone until flush writes it.
        if (hasFocus())
            m_link.beginEdit();
    });
}

QString DbMemo::text() const
{
    // While the field's text waits for the memo to be shown, that text is the answer; toPlainText
    // would still hold the previous row's text.
    return m_textPending ? m_pendingText : toPlainText();
}

void DbMemo::showEvent(QShowEvent *e)
{
    if (m_textPending) {
        m_textPending = false;
        // The refill reads the field again rather than the saved copy, so a change made in the
        // meantime is the one shown.
        m_link.refill();
    }
    QPlainTextEdit::showEvent(e);
}

void DbMemo::focusOutEvent(QFocusEvent *e)
{
    // As with the line edit, a refused value is handled in guarded and the focus still moves on.
    guarded([this] { m_link.flush(); });
    QPlainTextEdit::focusOutEvent(e);
}

// -------------------------------------------------------------- check box

DbCheckBox::DbCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent),
      m_link(this,
             [this] {
                 const Field f = m_link.field();
                 // An unbound field or an inactive dataset shows the box unchecked.
                 setChecked(f.isValid() && f.dataset()->active() && f.asBoolean());
             },
             [this] {
                 Field f = m_link.field();
                 if (f.isValid())
                     f.setAsBoolean(isChecked());
             })
{
    // A click writes at once, since a check box has no typing to wait for. When beginEdit refuses,
    // the box stays toggled but unmarked until the next refill puts it back.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (m_link.beginEdit()) {
            m_link.modified = true;
            guarded([this] { m_link.flush(); });
        }
    });
}

// -------------------------------------------------------------- combo box

DbComboBox::DbComboBox(QWidget *parent)
    : QComboBox(parent),
      m_link(this,
             [this] {
                 const Field f = m_link.field();
                 const QString t = f.isValid() && f.dataset()->active() ? f.editText() : QString();
                 // An editable combo shows the text directly; a fixed list selects the matching
                 // item, and findText's -1 leaves no item selected when the value is not in the
                 // list.
                 if (isEditable())
                     setEditText(t);
                 else
                     setCurrentIndex(findText(t));
             },
             [this] {
                 Field f = m_link.field();
                 // Filling the list moves the text about and back; a text
                 // the field already shows is no change (a NULL stays NULL).
                 if (f.isValid() && currentText() != f.editText())
                     f.setAsString(currentText());
             })
{
    // Editable with NoInsert: any text may be typed into the field, but typed text never joins the
    // list.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Picking from the list writes at once, as a check box click does.
    connect(this, &QComboBox::textActivated, this, [this] {
        if (!m_link.showing && m_link.beginEdit()) {
            m_link.modified = true;
            guarded([this] { m_link.flush(); });
        }
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (m_link.showing)
            return;
        // Typing marks a change and, only with focus, starts editing; the write waits for
        // focus-out or a pick.
        m_link.modified = true;
        if (hasFocus())
            m_link.beginEdit();
    });
}

void DbComboBox::focusOutEvent(QFocusEvent *e)
{
    guarded([this] { m_link.flush(); });
    QComboBox::focusOutEvent(e);
}

// ------------------------------------------------------------------ label

DbLabel::DbLabel(QWidget *parent)
    : QLabel(parent),
      m_link(this,
             [this] {
                 const Field f = m_link.field();
                 // A label shows displayText, the field's text for display; its write callback is
                 // empty because a label is never edited.
                 setText(f.isValid() && f.dataset()->active() ? f.displayText() : QString());
             },
             [] {})
{
}

// ------------------------------------------------------------------ model

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setSource(DataSource *source)
{
    // Connections to the old source are cut so its signals no longer reach this model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // Layout and state changes may change the row count, so refresh chooses between redrawing
        // and resetting; field and record changes redraw only the current row.
        connect(source, &DataSource::layoutChanged, this, &DatasetModel::refresh);
        connect(source, &DataSource::stateChanged, this, &DatasetModel::refresh);
        connect(source, &DataSource::fieldChanged, this, [this] {
            if (dataset())
                rowChanged(dataset()->currentGridRow());
        });
        connect(source, &DataSource::recordChanged, this, [this] {
            if (dataset())
                rowChanged(dataset()->currentGridRow());
        });
    }
    reset();
}

DatasetBase *DatasetModel::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void DatasetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // m_rows records the count the views were told about, which refresh compares against.
    m_rows = rowCount();
    endResetModel();
}

void DatasetModel::reset()
{
    beginResetModel();
    m_rows = rowCount();
    endResetModel();
}

void DatasetModel::refresh()
{
    // A reset would close the cell editor and take the focus out of the
    // grid; while the rows stay the same, only their contents are redrawn.
    if (rowCount() != m_rows) {
        reset();
        return;
    }
    // With the rows unchanged, every cell is marked changed: 5 rows and 3 columns give dataChanged
    // from (0,0) to (4,2).
    if (m_rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

void DatasetModel::rowChanged(int row)
{
    // A row outside the model, such as -1 or one the views do not know yet, is ignored.
    if (row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetModel::fieldIndexOf(int column) const
{
    DatasetBase *ds = dataset();
    // -1 for no dataset or a column out of range; otherwise the column's field name goes through
    // fieldIndex on every call.
    if (!ds || column < 0 || column >= m_columns.size())
        return -1;
    return ds->fieldIndex(m_columns.at(column).field);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    DatasetBase *ds = dataset();
    // Child indexes have no rows, as in any flat table, and an inactive dataset shows none.
    return parent.isValid() || !ds || !ds->active() ? 0 : ds->gridRowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    DatasetBase *ds = dataset();
    const int fi = fieldIndexOf(index.column());
    // A column's background applies even when its field is missing.
    const GridColumn &col = m_columns.at(index.column());
    if (role == Qt::BackgroundRole && col.background.isValid())
        return col.background;
    if (!ds || fi < 0)
        return {};
    // Every kind other than string, memo, date, date-time and boolean counts as numeric: it is
    // right-aligned, and it is the only kind a column's displayFormat applies to.
    const FieldKind kind = ds->fieldDef(fi).kind;
    const bool numeric = kind != FieldKind::String && kind != FieldKind::Memo && kind != FieldKind::Date
                         && kind != FieldKind::DateTime && kind != FieldKind::Boolean;
    if (role == Qt::TextAlignmentRole)
        return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::DisplayRole) {
        const QVariant v = const_cast<DatasetBase *>(ds)->gridValue(index.row(), fi);
        // A NULL or invalid value skips the format and goes to textOf.
        if (!col.displayFormat.isEmpty() && numeric && v.isValid() && !v.isNull())
            return Formats::formatFloat(col.displayFormat, v.toDouble());
        return ds->textOf(fi, v, true);
    }
    if (role == Qt::EditRole) {
        const QVariant v = const_cast<DatasetBase *>(ds)->gridValue(index.row(), fi);
        // Dates and date-times are edited in the text they are displayed with; other kinds are
        // edited in their plain edit text.
        if (kind == FieldKind::Date || kind == FieldKind::DateTime)
            return ds->textOf(fi, v, true);
        return ds->textOf(fi, v, false);
    }
    return {};
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    DatasetBase *ds = dataset();
    const int fi = fieldIndexOf(index.column());
    if (role != Qt::EditRole || !ds || fi < 0)
        return false;
    bool ok = false;
    // writeFailed is set before the attempt and cleared only when the whole block ran, so a throw
    // anywhere in it leaves it true for finishEdit.
    writeFailed = true;
    guarded([&] {
        // A cell in another row first moves the dataset there; grid rows count from 0 and record
        // numbers from 1, so row 3 is record 4.
        if (ds->currentGridRow() != index.row())
            ds->setRecNo(index.row() + 1);
        if (!ds->editing())
            ds->edit();
        Field f = ds->field(fi);
        // An unchanged text is not written, so opening and closing a cell on a NULL value leaves
        // it NULL.
        if (f.editText() != value.toString())
            f.setAsString(value.toString());
        ok = true;
    });
    writeFailed = !ok;
    return ok;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    DatasetBase *ds = dataset();
    const int fi = fieldIndexOf(index.column());
    // A cell is editable only when the grid is editing, the column maps to a field, the column is
    // not read-only, and the field is not calculated.
    if (m_editable && fi >= 0 && !m_columns.at(index.column()).readOnly && ds
        && !ds->fieldDef(fi).calculated)
        f |= Qt::ItemIsEditable;
    return f;
}

// ------------------------------------------------------------------- grid

class GridDelegate : public QStyledItemDelegate {
public:
    // Cell editors for the grid: a column with a pick list edits in an editable combo box, and
    // every other column in the default editor.
    GridDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const QList<GridColumn> &cols = m_grid->columns();
        QWidget *editor = nullptr;
        if (index.column() < cols.size() && !cols.at(index.column()).pickList.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(cols.at(index.column()).pickList);
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        // The grid keeps the open editor so that commitEdit and finishEdit can reach it.
        m_grid->m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo takes the cell's edit text even when that text is not among the choices.
            combo->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo's text, whether typed or picked, is what gets stored.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const int key = ke->key();
            const auto mods = ke->modifiers();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
                && !(mods & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
                auto *editor = qobject_cast<QWidget *>(object);
                // While the combo's list is open, Enter picks an item instead of finishing the
                // edit.
                if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->view()->isVisible())
                    return false;   // the pick list's own Enter
                // The cell's text goes into the row and the editor closes,
                // the focus back in the grid; then the key acts on the grid.
                m_grid->finishEdit(editor);
                m_grid->keyFromEditor(ke);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DbGrid *m_grid;
};

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the font's height plus 6 pixels, so a 16-pixel font gives 22-pixel
    // rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    // A new grid browses: it selects whole rows and opens no editors.
    setEditing(false);
    // Tab reaches the key handlers as Enter does; a grid that does not
    // take it passes the focus on.
    setTabKeyNavigation(true);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The grid follows the dataset at once and once more from the event loop, after the reset
        // has been processed.
        QTimer::singleShot(0, this, [this] { syncFromDataset(); });
        syncFromDataset();
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (onCellClick)
            guarded([&] { onCellClick(index.column()); });
    });
}

void DbGrid::bind(DataSource *source)
{
    m_source = source;
    m_model->setSource(source);
    if (source)
        connect(source, &DataSource::recordChanged, this, [this] { syncFromDataset(); });
    syncFromDataset();
}

void DbGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    // A column is never narrower than its title, so every caption stays readable.
    const QFontMetrics fm(horizontalHeader()->font());
    for (int i = 0; i < columns.size(); ++i) {
        // A width of 0 or less falls back to 64. A 40-pixel column whose title is 60 pixels wide
        // becomes 60 + 14 = 74.
        const int wanted = columns.at(i).width > 0 ? columns.at(i).width : 64;
        setColumnWidth(i, std::max(wanted, fm.horizontalAdvance(columns.at(i).title) + 14));
    }
}

void DbGrid::setEditing(bool on)
{
    m_model->setEditable(on);
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing, a double-click or the edit key open a cell only in editing mode.
    setEditTriggers(on ? (QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

int DbGrid::selectedIndex() const
{
    const QModelIndex c = currentIndex();
    // Without a current cell, the last column the cursor was in is the answer.
    return c.isValid() ? c.column() : m_lastColumn;
}

void DbGrid::setSelectedIndex(int column)
{
    DatasetBase *ds = m_model->dataset();
    const int row = ds ? ds->currentGridRow() : -1;
    // The column is remembered even when the row is out of range, so it applies once the cursor
    // reaches a row.
    m_lastColumn = column;
    if (row >= 0 && row < m_model->rowCount()) {
        // m_syncing keeps currentChanged from moving the dataset back in response.
        m_syncing = true;
        setCurrentIndex(m_model->index(row, column));
        m_syncing = false;
    }
}

void DbGrid::syncFromDataset()
{
    // Moving the selection (and scrolling the rows) costs a step of a list
    // more than reading the row, so a window on screen lets its grids catch
    // up once control is back in the event loop, before anything is painted
    // or typed: a loop over the rows moves the selection once, not at every
    // row. A grid on a page out of sight catches up when its page is shown;
    // a window not shown yet keeps its grids in step at once.
    if (window()->isVisible()) {
        m_syncPending = true;
        // Only a visible grid posts a catch-up, and at most one at a time; a hidden grid keeps
        // m_syncPending for showEvent, a mouse press or a key.
        if (isVisible() && !m_syncQueued) {
            m_syncQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_syncQueued = false;
                followPending();
            }, Qt::QueuedConnection);
        }
        return;
    }
    // No window on screen, so the grid follows at once.
    syncNow();
}

void DbGrid::followPending()
{
    if (m_syncPending && isVisible())
        syncNow();
}

void DbGrid::syncNow()
{
    // Cleared first: whatever follows, the pending move counts as taken in.
    m_syncPending = false;
    DatasetBase *ds = m_model->dataset();
    if (!ds)
        return;
    const int row = ds->currentGridRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int col = currentIndex().isValid() ? currentIndex().column() : m_lastColumn;
    // Already on the cursor's cell, so there is nothing to move or scroll.
    if (currentIndex().row() == row && currentIndex().column() == col)
        return;
    m_syncing = true;
    // A negative remembered column falls back to the first column.
    const QModelIndex cel = m_model->index(row, std::max(0, col));
    if (isVisible()) {
        setCurrentIndex(cel);
        scrollTo(currentIndex());
    } else {
        // Out of sight the grid only keeps the cursor's cell; the row is
        // selected and scrolled to once the grid shows.
        selectionModel()->setCurrentIndex(cel, QItemSelectionModel::NoUpdate);
        m_scrollPending = true;
    }
    m_syncing = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // onColExit hears of a column change only between two valid cells.
    if (previous.isValid() && current.isValid() && previous.column() != current.column() && onColExit)
        guarded([&] { onColExit(previous.column()); });
    if (current.isValid())
        m_lastColumn = current.column();
    // Moves the grid makes to follow the dataset must not move the dataset again.
    if (m_syncing || !current.isValid())
        return;
    DatasetBase *ds = m_model->dataset();
    // Only rows below recordCount move the dataset; view row 0 is record 1.
    if (ds && ds->active() && current.row() != ds->currentGridRow() && current.row() < ds->recordCount())
        guarded([&] { ds->setRecNo(current.row() + 1); });
}

void DbGrid::showEvent(QShowEvent *e)
{
    QTableView::showEvent(e);
    // A move made while hidden is followed now that the grid shows.
    followPending();
    if (m_scrollPending) {
        m_scrollPending = false;
        if (currentIndex().isValid()) {
            m_syncing = true;
            // Setting the same index again makes the selection follow it, which the NoUpdate move
            // skipped.
            setCurrentIndex(currentIndex());
            scrollTo(currentIndex());
            m_syncing = false;
        }
    }
}

void DbGrid::mousePressEvent(QMouseEvent *e)
{
    // Pending moves are followed first, so the click lands on a grid that already shows the
    // cursor's row.
    followPending();
    QTableView::mousePressEvent(e);
}

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    // A key moves from the cursor's row, not from where the grid stood.
    followPending();
    // Keys are accepted by default; only the keys meant to leave the grid are ignored below.
    e->accept();
    if (onKeyDown) {
        bool consumed = true;   // a handler that fails has taken the key
        guarded([&] { consumed = onKeyDown(e); });
        if (consumed)
            return;
    }
    // Only printable characters reach onKeyPress: 'a' does, but an arrow key or Backspace does
    // not.
    if (onKeyPress && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        bool consumed = true;
        guarded([&] { consumed = onKeyPress(e); });
        if (consumed)
            return;
    }
    const int key = e->key();
    const bool plain = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        // Not taken by the form: an editing grid moves on to the next cell,
        // right, then down; Tab leaves a browsing grid.
        if (isEditing() && plain)
            advance();
        else if (key == Qt::Key_Tab)
            e->ignore();
        return;
    }
    // Shift+Tab leaves a browsing grid as well.
    if (key == Qt::Key_Backtab && !isEditing()) {
        e->ignore();
        return;
    }
    if (key == Qt::Key_Escape)
        return;   // the form decides
    QTableView::keyPressEvent(e);
}

void DbGrid::advance()
{
    DatasetBase *ds = m_model->dataset();
    if (!ds || !ds->active() || m_model->rowCount() == 0)
        return;
    // With 4 columns and the cursor in column 2, the cursor moves to column 3; from column 3 the
    // dataset steps to the next record.
    const int col = selectedIndex();
    if (col + 1 < m_model->columnCount()) {
        setSelectedIndex(col + 1);
        return;
    }
    const int row = ds->currentGridRow();
    // At the last record next() leaves the row where it was, and the cursor stays in the last
    // column.
    guarded([&] { ds->next(); });
    if (ds->currentGridRow() != row)
        setSelectedIndex(0);
}

bool DbGrid::finishEdit(QWidget *editor)
{
    if (!editor)
        return true;
    // Reset before the commit so that only this write's outcome counts; setData sets it again.
    m_model->writeFailed = false;
    commitData(editor);
    // The model may have dropped the editor already (a reset when the
    // number of rows changed).
    if (m_editor == editor && state() == QAbstractItemView::EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The editor is forgotten even when the view had already closed it.
    m_editor = nullptr;
    return !m_model->writeFailed;
}

bool DbGrid::commitEdit()
{
    // No open editor means nothing to take in, which counts as success.
    if (!m_editor || state() != QAbstractItemView::EditingState)
        return true;
    return finishEdit(m_editor);
}

bool DbGrid::cellEditorOpen() const
{
    return m_editor && state() == QAbstractItemView::EditingState;
}

void DbGrid::keyFromEditor(QKeyEvent *e)
{
    // The same event, so that a held key stays a repeat for the grid.
    keyPressEvent(e);
}

void DbGrid::sendKey(int key, const QString &text, Qt::KeyboardModifiers mods)
{
    // A made-up event goes through the same handler as real keys, hooks included.
    QKeyEvent ev(QEvent::KeyPress, key, mods, text);
    keyPressEvent(&ev);
}

// -------------------------------------------------------------- navigator

DbNavigator::DbNavigator(const QList<Button> &buttons, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // glyphs and tips are indexed by Button, so their order must match the enum's.
    static const char *const glyphs[] = {"|◀", "◀", "▶", "▶|", "+", "−", "✎", "✔", "✘", "⟳"};
    static const char *const tips[] = {"Első", "Előző", "Következő", "Utolsó", "Új sor", "Törlés",
                                       "Szerkesztés", "Mentés", "Elvetés", "Frissítés"};
    for (Button b : buttons) {
        auto *tb = new QToolButton(this);
        tb->setText(QString::fromUtf8(glyphs[b]));
        tb->setToolTip(QString::fromUtf8(tips[b]));
        tb->setMinimumWidth(28);
        layout->addWidget(tb);
        m_buttons.insert(b, tb);
        connect(tb, &QToolButton::clicked, this, [this, b] { click(b); });
    }
    // Until a source is bound, no dataset is active and every button is disabled.
    updateButtons();
}

void DbNavigator::bind(DataSource *source)
{
    m_source = source;
    if (source) {
        connect(source, &DataSource::stateChanged, this, &DbNavigator::updateButtons);
        connect(source, &DataSource::recordChanged, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

QToolButton *DbNavigator::button(Button b) const { return m_buttons.value(b); }

void DbNavigator::click(Button b)
{
    DatasetBase *ds = m_source ? m_source->dataset() : nullptr;
    if (!ds)
        return;
    // Each action runs inside guarded, and the buttons are updated afterwards in either case.
    guarded([&] {
        switch (b) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: ds->append(); break;
        case Delete: ds->del(); break;
        case Edit: ds->edit(); break;
        case Post: ds->post(); break;
        case Cancel: ds->cancel(); break;
        case Refresh: ds->refresh(); break;
        }
    });
    updateButtons();
}

void DbNavigator::updateButtons()
{
    DatasetBase *ds = m_source ? m_source->dataset() : nullptr;
    const bool active = ds && ds->active();
    const bool editing = active && ds->editing();
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        // Moving, inserting and refreshing need only an active dataset; post and cancel need edit
        // state; edit and delete need a non-empty dataset, and edit also needs the dataset not to
        // be editing already.
        bool en = active;
        switch (it.key()) {
        case Post:
        case Cancel: en = editing; break;
        case Edit: en = active && !editing && !ds->isEmpty(); break;
        case Delete: en = active && !ds->isEmpty(); break;
        default: break;
        }
        it.value()->setEnabled(en);
    }
}

// ------------------------------------------------------------- take in

bool takeInTyping(QWidget *window)
{
    if (!window)
        return true;
    bool ok = true;
    // Grids come first, then edits, memos and combos. Every control is tried even after a failure,
    // and the window check skips controls that belong to child windows.
    for (DbGrid *grid : window->findChildren<DbGrid *>())
        if (grid->window() == window && !grid->commitEdit())
            ok = false;
    auto flush = [&ok](auto *control) {
        bool written = false;
        guarded([&] {
            // If flush throws, written stays false and the window's result becomes false.
            control->flush();
            written = true;
        });
        if (!written)
            ok = false;
    };
    for (DbEdit *e : window->findChildren<DbEdit *>())
        if (e->window() == window && !e->isReadOnly())
            flush(e);
    for (DbMemo *m : window->findChildren<DbMemo *>())
        if (m->window() == window && !m->isReadOnly())
            flush(m);
    for (DbComboBox *c : window->findChildren<DbComboBox *>())
        if (c->window() == window)
            flush(c);
    return ok;
}
