#pragma once
// Data-aware controls: an edit, memo, check box, combo box, label, grid and
// navigator bound to a field of a data source. A control shows the current
// row's value; typing puts the dataset into edit state and the text goes
// into the field when the control is left, on Enter, or just before the
// dataset posts.

#include "datasource.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <functional>

// What bound controls share: the data source and the field name.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *control, std::function<void()> show, std::function<void()> write);
    void bind(DataSource *source, const QString &fieldName);
    DataSource *source() const { return m_source; }
    QString fieldName() const { return m_fieldName; }
    Field field() const;                 // invalid when unbound or missing
    bool modified = false;
    bool showing = false;                // true while the control is being filled
    // Puts the dataset into edit state for typing (AutoEdit).
    bool beginEdit();
    // Writes the control's value into the field when it was changed. A value
    // the field refuses raises, and the control shows the field again.
    void flush();
    // Shows the field's value in the control.
    void refill();

private:
    QPointer<DataSource> m_source;
    QString m_fieldName;
    std::function<void()> m_show;
    std::function<void()> m_write;
    QList<QMetaObject::Connection> m_links;
};

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &fieldName) { m_link.bind(source, fieldName); }
    Field field() const { return m_link.field(); }
    void flush() { m_link.flush(); }

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    FieldLink m_link;
};

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &fieldName) { m_link.bind(source, fieldName); }
    Field field() const { return m_link.field(); }
    void flush() { m_link.flush(); }
    // The text the memo shows, or will show once it is on screen.
    QString text() const;

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    FieldLink m_link;
    QString m_pendingText;   // the field's text, waiting for the memo to show
    bool m_textPending = false;
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &caption, QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &fieldName) { m_link.bind(source, fieldName); }
    Field field() const { return m_link.field(); }

private:
    FieldLink m_link;
};

class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &fieldName) { m_link.bind(source, fieldName); }
    Field field() const { return m_link.field(); }
    void flush() { m_link.flush(); }
    bool isModified() const { return m_link.modified; }

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    FieldLink m_link;
};

class DbLabel : public QLabel {
    Q_OBJECT
public:
    explicit DbLabel(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &fieldName) { m_link.bind(source, fieldName); }

private:
    FieldLink m_link;
};

// ----------------------------------------------------------------- grid

struct GridColumn {
    QString title;
    QString field;
    int width = 64;
    QString displayFormat;    // overrides the field's mask
    QStringList pickList;     // choices offered when the cell is edited
    bool readOnly = false;
    QColor background;        // invalid: the grid's own
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);
    void setSource(DataSource *source);
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    DatasetBase *dataset() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }
    // Set when the last write from a cell was refused.
    bool writeFailed = false;

    void reset();
    // Redraws after a change of the dataset; resets only when the number of
    // rows changed.
    void refresh();
    void rowChanged(int row);

private:
    int fieldIndexOf(int column) const;
    QPointer<DataSource> m_source;
    QList<GridColumn> m_columns;
    bool m_editable = false;
    int m_rows = 0;   // the row count the views know
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);
    void bind(DataSource *source);
    DataSource *source() const { return m_source; }
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_model->columns(); }
    // Read-only grids select whole rows; editing grids select cells.
    void setEditing(bool on);
    bool isEditing() const { return m_model->editable(); }

    // The selected column (the cursor's column), by index.
    int selectedIndex() const;
    void setSelectedIndex(int column);

    // Key hook: sees every key pressed in the grid, and Enter, Tab and Esc
    // pressed in a cell editor after the cell's text has been stored.
    // Returns true when it consumed the key.
    std::function<bool(QKeyEvent *)> onKeyDown;
    // Typed characters (after onKeyDown), for type-ahead searches.
    std::function<bool(QKeyEvent *)> onKeyPress;
    // A click in a cell.
    std::function<void(int column)> onCellClick;
    // The cursor left a column.
    std::function<void(int column)> onColExit;

    // Feeds a key as if typed (tests and forwarded keys).
    void sendKey(int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);
    DatasetModel *model() const { return m_model; }

    // Takes in the text of an open cell editor and closes it, as Enter in
    // the cell does without moving on; false when the value was refused
    // (the error has been shown and the cell shows the field again).
    bool commitEdit();
    bool cellEditorOpen() const;
    // Moves the cursor one cell on: right, at the row's end to the first
    // cell of the next row.
    void advance();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void syncFromDataset();
    void syncNow();
    void followPending();   // a move not yet followed, followed now
    void keyFromEditor(QKeyEvent *e);
    bool finishEdit(QWidget *editor);
    friend class GridDelegate;
    QPointer<DataSource> m_source;
    DatasetModel *m_model;
    QPointer<QWidget> m_editor;   // the open cell editor
    bool m_syncing = false;
    bool m_syncPending = false;   // the cursor moved; the selection follows
    bool m_syncQueued = false;    // the catch-up is posted to the event loop
    bool m_scrollPending = false; // moved out of sight; selects and scrolls when shown
    int m_lastColumn = 0;
};

// ------------------------------------------------------------ navigator

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    DbNavigator(const QList<Button> &buttons, QWidget *parent = nullptr);
    void bind(DataSource *source);
    QToolButton *button(Button b) const;
    void click(Button b);

private:
    void updateButtons();
    QPointer<DataSource> m_source;
    QHash<int, QToolButton *> m_buttons;
};

// Takes in what is being typed in a window before a command acts on its
// data: the open cell editor of every grid and every bound edit, memo and
// combo box whose text changed. False when a value was refused: the error
// has been shown and the control shows the stored value again.
bool takeInTyping(QWidget *window);
