#pragma once
// What every dataset of the program shares, whatever stores its rows: the
// declared field list, the current row's buffer, the state, the field
// conversions, calculated fields and the notifications that bound controls
// and detail datasets follow. The SQLite table dataset and the dBase table
// derive from it.
//
// Buffer form of values: texts QString, whole numbers qlonglong, reals
// double, flags 0/1, dates "yyyy-mm-dd", date-times "yyyy-mm-dd hh:mm:ss",
// NULL for nothing (an unset date is NULL).

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QHash>
#include <functional>
#include <deque>
#include <list>
#include <memory>
#include <vector>

enum class FieldKind { String, Memo, SmallInt, Integer, LargeInt, Float, Currency, Boolean, Date, DateTime };

// Kinds kept as text, and kinds that hold a date.
inline bool isTextKind(FieldKind k) { return k == FieldKind::String || k == FieldKind::Memo; }
inline bool isDateKind(FieldKind k) { return k == FieldKind::Date || k == FieldKind::DateTime; }
// Puts a variable back to its value on leaving a scope, however it is left.
template <typename T>
struct Restore {
    T &ref;
    T saved;
    explicit Restore(T &r) : ref(r), saved(r) {}
    ~Restore() { ref = saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;
};

// A text read as a truth value: "TRUE", "T", "Y", "1" or "IGEN" in any case,
// blanks around allowed; anything else is false. Every dataset kind and the
// dBase layer read and write truth from text this one way.
bool textIsTrue(const QString &text);

struct FieldDef {
    QString name;          // as declared
    FieldKind kind = FieldKind::String;
    int width = 0;         // characters, text fields
    int decimals = 0;      // numeric fields of files that keep them
    bool calculated = false;
    QString displayFormat; // picture mask of numbers
    QString column;        // the stored column, bound on open
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class DatasetBase;

// A handle on one field of a dataset; reads and writes the current row.
class Field {
public:
    Field() = default;
    Field(DatasetBase *ds, int index) : m_ds(ds), m_index(index) {}
    bool isValid() const { return m_ds && m_index >= 0; }
    int index() const { return m_index; }
    DatasetBase *dataset() const { return m_ds; }

    QString fieldName() const;
    FieldKind kind() const;
    int width() const;
    bool isCalculated() const;
    bool isNull() const;
    QVariant value() const;

    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    QDate asDate() const;         // NULL gives the unset date 1899.12.30
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QString displayText() const;  // through the display mask; unset dates empty
    QString editText() const;     // what an edit box shows for typing

    void setAsString(const QString &text);
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsDate(const QDate &d);   // the unset date stores NULL
    void setAsDateTime(const QDateTime &dt);
    void setAsBoolean(bool v);
    void setValue(const QVariant &v);
    void clear();

    void setDisplayFormat(const QString &mask);
    QString displayFormat() const;

private:
    DatasetBase *m_ds = nullptr;
    int m_index = -1;
};

class DatasetBase : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert, CalcFields, Filter };

    explicit DatasetBase(QObject *parent = nullptr);
    ~DatasetBase() override;

    // ---- fields
    Field addField(const QString &name, FieldKind kind, int width = 0);
    Field addCalcField(const QString &name, FieldKind kind, int width = 0);
    int fieldCount() const { return int(m_defs.size()); }
    const FieldDef &fieldDef(int i) const { return m_defs.at(size_t(i)); }
    Field field(int i) { return Field(this, i); }
    Field fieldByName(const QString &name);   // throws when missing
    Field findField(const QString &name);     // invalid when missing
    int fieldIndex(const QString &name) const;
    virtual QString displayName() const = 0;  // for messages

    // ---- life and cursor
    virtual void open() = 0;
    virtual void close() = 0;
    bool active() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool editing() const { return m_state == Edit || m_state == Insert; }
    // The cursor over the rows of the view, as every dataset kind has it.
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return viewSize() == 0 && m_state != Insert; }
    virtual int recordCount() const { return viewSize(); }
    virtual int recNo() const { return m_cur < 0 ? 0 : m_cur + 1; }   // 1-based; 0 when empty
    void setRecNo(int recNo);

    // ---- editing
    void append();
    void edit();                               // on an empty dataset: append
    virtual void post() = 0;
    virtual void cancel();
    void del();                                // deletes the current row and moves on
    void checkBrowseMode();                    // posts a pending row
    virtual void refresh() = 0;
    virtual bool locate(const QString &fieldName, const QVariant &value, LocateOptions options) = 0;
    // Many rows are about to be read one after another (a report's run):
    // the store may keep its read lock while the returned hold lives.
    virtual std::shared_ptr<void> holdReads() { return {}; }

    void setOnCalcFields(std::function<void(DatasetBase &)> handler) { m_onCalc = std::move(handler); }

    // ---- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // ---- rows for grids (0-based view index; a pending new row last)
    int gridRowCount() const { return viewSize() + (m_state == Insert ? 1 : 0); }
    int currentGridRow() const { return m_cur; }
    QVariant gridValue(int row, int fieldIndex);
    QString gridText(int row, int fieldIndex);

    // ---- field access used by Field
    QVariant rawValue(int i) const;
    void setRawValue(int i, const QVariant &v);
    QString textOf(int i, const QVariant &v, bool display) const;

    static QString cutToBytes(const QString &text, int maxBytes);
    // How a stored value reads as a date, the one rule every reader of a
    // date column keeps (fields, the exports, the period conditions):
    //  - a text that begins with a day as "yyyy-mm-dd" (a real day of the
    //    years 0001-9999) is that day, whatever follows; a time of day
    //    after it, " hh:mm[:ss]" or "Thh:mm[:ss]", is read when valid;
    //  - any other text, blanks at its ends removed, the same way, or as a
    //    day in the program's date form ("yyyy.mm.dd", Formats) before its
    //    first blank;
    //  - a number counts days from 1899.12.30;
    //  - anything else (NULL, blanks) is no date.
    static QDateTime storedDateTime(const QVariant &v, bool *ok);
    // The same as a civil date and time of day; false when it is no date.
    static bool storedDateParts(const QVariant &v, QDate *date, QTime *time);
    // Does a stored text begin with a day as "yyyy-mm-dd" (the usual form,
    // read without the general parser)? Its first ten bytes are then that
    // day. The same test in SQL: Schema::unusualDate().
    static bool usualDateText(const char *text, qsizetype bytes);
    // The text of a stored date as a date field gives it: "yyyy.mm.dd" of
    // its day; a value that is no date as it stands; NULL or blanks as the
    // unset day (1899.12.30).
    static QString storedDateText(const QVariant &v);
    // "yyyy-mm-dd", as dates are stored.
    static QString isoDate(const QDate &d);

signals:
    void stateChanged();
    void recordChanged();        // another row became current, or it was reloaded
    void fieldChanged(int index);
    void layoutChanged();        // the rows of the view changed
    void updateRecord();         // before a post: bound controls write their text

protected:
    using Row = std::vector<QVariant>;

    // The stored form of a value assigned to field i.
    QVariant storageValue(int i, const QVariant &v) const;
    // Cuts a text assigned to a text field of the given width.
    virtual QString cutText(const QString &text, int width) const = 0;
    // A stored value on its way into a row (after storageValue): a dataset
    // kind may adjust it or refuse it with ConvertError. Keeps it by default.
    virtual QVariant checkStored(int i, const QVariant &stored) const { Q_UNUSED(i); return stored; }
    void requireActive() const;
    // Rows in the view, and reading the row at m_cur into the buffer.
    virtual int viewSize() const = 0;
    virtual void loadCurrent() = 0;
    // Removes the stored row at a view index, and the index from the view.
    virtual void deleteViewRow(int index) = 0;
    // Raises when the rows may not be changed (a read-only file).
    virtual void requireEditable() const {}
    // A new row's buffer is ready: the dataset kind puts in what it presets.
    virtual void newRow() {}
    // After the view was built anew: the row with this key is current again,
    // or the one at the old index when it is gone.
    void showRowAgain(qint64 key, int oldIndex);
    // After the view was built anew: the first row (if any) is current.
    void showFirstRow();
    // The start of every post: false when there is nothing to post, also
    // after the bound controls wrote their text in (which may end the edit).
    bool postPending();
    // A post is done: the row is read back and everyone is told.
    void postDone();
    void moveTo(int index);
    int m_cur = -1;
    // Rows a grid paints are read once and kept: the key of a view row
    // (rowid, record number), and reading that row with its calculated
    // fields. A row that cannot be read paints empty.
    virtual qint64 viewRowKey(int row) const = 0;
    virtual void readViewRow(int row, Row &out) = 0;
    void invalidateCache();
    int m_insertReturn = -1;   // the row to return to when an append is cancelled
    void runCalc(Row &row);
    void emitRecord();
    void emitLayout();
    // The bound controls told after a failure; never throws.
    void tellQuietly() noexcept;
    void emitState();
    void notifyDetails(int changedField);

    // Datasets that follow this one (master-detail).
    friend class Dataset;
    virtual void masterChanged() {}
    std::vector<DatasetBase *> m_details;
    QString m_masterField;   // set on a detail: the master's field it follows

    std::vector<FieldDef> m_defs;
    State m_state = Inactive;
    bool m_bof = true;
    bool m_eof = true;
    Row m_buf;
    Row m_orig;
    // While browsing the row is kept in m_buf alone (no copy for every row
    // stepped over); m_orig is made from it when editing begins.
    bool m_origStale = false;
    void keepOriginal();
    Row *m_active = &m_buf;
    std::function<void(DatasetBase &)> m_onCalc;
    int m_disabled = 0;
    QHash<qint64, Row> m_cache;
    std::deque<qint64> m_cacheOrder;
    // The row a grid read last: a grid reads a row's cells one after another.
    qint64 m_lastKey = 0;
    const Row *m_lastRow = nullptr;
    // Started when a grid's row waited in vain for a database another
    // program holds.
    QElapsedTimer m_busySince;
    // Field names looked up, as fieldIndex found them; every change of the
    // field list clears it (calculated fields look names up for every row,
    // so the table hashes a name by a few of its characters only).
    struct NameSlot {
        QString name;
        int index = -1;
    };
    mutable std::vector<NameSlot> m_fieldIndexCache;
    mutable int m_fieldIndexCached = 0;
    void fieldListChanged()
    {
        m_fieldIndexCache.clear();
        m_fieldIndexCached = 0;
    }

    friend class Field;
};
