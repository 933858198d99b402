#pragma once
// Table datasets over the SQLite connection: a cursor over one table with a
// declared field list, client-side order, record filter, calculated fields,
// locate, bookmarks and master-detail on a code column. Rows are addressed
// by rowid; the dataset keeps the rowids of its view and reads a row when it
// becomes current (or when a grid paints it).

#include "connection.h"
#include "datasetbase.h"
#include "textkeys.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <list>
#include <memory>
#include <string>

class Dataset : public DatasetBase {
    Q_OBJECT
public:
    Dataset(Connection *connection, const QString &tableName, QObject *parent = nullptr);
    ~Dataset() override;

    // ---- definition
    Connection *connection() const { return m_conn; }
    void setConnection(Connection *c);
    QString tableName() const { return m_table; }
    void setTableName(const QString &name);
    QString displayName() const override { return m_table; }
    // Declares every column the table has, with kinds from the declared
    // column types; resolved when the dataset opens.
    void declareAllColumns(bool on = true) { m_allColumns = on; }
    // Bytes a text field keeps per character of its width (4, or 1).
    void setBytesPerChar(int n) { m_bytesPerChar = n; }
    int bytesPerChar() const { return m_bytesPerChar; }

    // ---- life and cursor
    void open() override;
    void close() override;

    // ---- editing
    void post() override;
    void refresh() override;

    // ---- a pending row across a transaction
    // The pending row (insert or edit) with the view it belongs to, taken
    // before a transaction posts it. When the transaction then rolls back,
    // the database no longer holds what the post wrote: restorePending puts
    // the row back pending, as it was taken, without reading the database
    // (which may be the very thing that failed). The rows are read again
    // when they are next shown.
    struct Pending;
    std::shared_ptr<const Pending> pending() const;
    void restorePending(const Pending &p);

    // ---- bookmarks (the row's rowid)
    qint64 bookmark() const;
    bool bookmarkValid(qint64 bm) const;
    void gotoBookmark(qint64 bm);

    // ---- order, filter, master-detail
    // "kod Asc;id Asc" or "kod Asc, id Asc"; field names in any case; texts
    // compare byte by byte; the sort is stable; the current row stays.
    void setOrder(const QString &order);
    QString order() const { return m_orderText; }
    void setOnFilterRecord(std::function<bool(DatasetBase &)> handler);
    // A filter SQLite can apply itself in place of the record filter: the
    // rows whose text in `column` (a text column) contains `fragment` once
    // its letters a-z are upper-cased; `all` accepts every row. Asked each
    // time the filtered view is read; an answer that is not `usable` leaves
    // the work to the record filter. It must accept exactly the rows the
    // record filter accepts.
    struct TextFilter {
        bool usable = false;
        bool all = false;
        QString column;
        QString fragment;
    };
    void setTextFilter(std::function<TextFilter()> question) { m_textFilter = std::move(question); }
    // A condition SQLite applies before the record filter, so that rows
    // that cannot pass are never read: an SQL expression on the table's
    // columns and the values of its parameters. It must keep every row the
    // record filter accepts; the record filter still decides each row it
    // keeps. Asked each time the filtered view is read; an empty one keeps
    // every row.
    struct FilterCondition {
        QString where;
        QVariantList values;
    };
    void setFilterCondition(std::function<FilterCondition()> question) { m_filterCondition = std::move(question); }
    // Reads the view of another order ahead (in idle time), so that
    // switching to it later costs nothing while the data stays unchanged.
    // Changes neither the order nor the current row.
    void prepareOrder(const QString &order);
    // The same a piece at a time, so that the idle time it takes comes in
    // short slices: each call reads at most `rows` more rows of the order
    // and tells whether more is left. False once the order is ready, or
    // when it cannot be read in pieces (it is then read whole at once).
    bool prepareOrderPart(const QString &order, int rows);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setMaster(DatasetBase *master, const QString &masterField, const QString &detailField);
    DatasetBase *master() const { return m_master; }

    // A miss leaves the cursor where it was.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options) override;
    std::shared_ptr<void> holdReads() override;
    // The row a locate would find with the view in `order`, made current
    // while the view keeps its own order (the cursor's row is the same
    // either way; only what the grid shows meanwhile differs).
    bool locateInOrder(const QString &order, const QString &fieldName, const QVariant &value, LocateOptions options);

    // Used by the connection when it goes away first.
    void detachConnection() { m_conn = nullptr; }

    static FieldKind kindFromDeclaredType(const QString &declared, int *width);

    std::function<void(Dataset &)> BeforeOpen;

protected:
    QString cutText(const QString &text, int width) const override;
    void masterChanged() override;

private:
    struct SortKey {
        int column = -1;   // field index
        bool descending = false;
        FieldKind kind = FieldKind::String;
    };
    using Keys = std::vector<QVariant>;

    void rebuildView();
    QString viewWhere() const;
    int bindViewWhere(Statement &st) const;
    bool singleTextOrder() const;
    void dropTextKeys() { m_textKeys.clear(); m_textKeysOk = false; }
    bool buildViewInSqlOrder(bool filtering);
    void buildViewSortedHere(bool filtering);
    bool acceptRow(Row &tmp);
    void ensureViewKeys();
    qint64 dataStamp() const;
    void dropSpareView()
    {
        m_spares.clear();
        m_ahead.reset();
    }
    QString orderByClause() const;
    // The stored fields' columns, quoted and joined, made when the dataset opens.
    const QString &selectList() const { return m_selectList; }
    QString masterWhere() const;
    QVariant masterValue() const;
    bool masterEmpty() const;
    void loadCurrent() override;
    // `read`: the current row, read already by the caller (taken).
    void loadCurrent(Row *read);
    // A locate's hit: the row at `index` becomes current.
    void locatedAt(int index);
    // Reads the row and finds it in the view by its own key (a view in one
    // text column's order); -1 when that way does not serve.
    int placedByOwnKey(qint64 rowid, Row &row);
    int viewSize() const override { return int(m_view.size()); }
    // `at`: the row's view index when known (rows read with the view are
    // found there); `take`: the caller keeps the row, the copy can go.
    bool fetchRow(qint64 rowid, Row &row, int at = -1, bool take = false);
    // Puts a new row into the view where the order wants it; its index.
    int placeRow(qint64 rowid);
    void removeFromView(qint64 rowid);
    Keys sortKeysOf(const Row &row) const;
    bool keyLess(const Keys &a, const Keys &b) const;
    void parseOrder();
    size_t textKeyPosition(const std::string &key, qint64 rowid) const;
    // The sort keys an order text names; the dataset's own order stays.
    std::vector<SortKey> parsedOrder(const QString &order) const;
    qint64 viewRowKey(int row) const override;
    void readViewRow(int row, Row &out) override;
    void deleteViewRow(int index) override;
    void newRow() override;
    // The view index of a row, -1 when the view does not hold it.
    int indexOfRow(qint64 rowid) const;
    int indexOfRowByKey(qint64 rowid);

    // Guarded: the connection may go first (a window's member connection
    // dies before the datasets it parents), open datasets or closed.
    QPointer<Connection> m_conn;
    QString m_table;        // as declared
    QString m_realTable;    // as in the database
    std::vector<int> m_stored; // field indexes of stored fields
    QString m_selectList;
    int m_bytesPerChar = 4;

    std::vector<qint64> m_view;
    std::vector<Keys> m_viewKeys;   // aligned with m_view when ordered and m_keysValid
    bool m_keysValid = false;
    bool m_sqlOrder = false;        // m_view is in the order SQLite gives (no inserts since)
    // Views of other orders, read from the data as it is now (while the
    // stamp holds), unfiltered: switching orders back and forth (the
    // browsers' search) or the filter off again reads nothing.
    struct SpareView {
        QString order;
        std::vector<qint64> view;
        textkeys::KeyList textKeys;
        bool textKeysOk = false;
        bool sqlOrder = false;
        qint64 stamp = -1;
        const void *db = nullptr;
    };
    std::vector<SpareView> m_spares;   // the latest first
    // An order being read ahead in pieces: the rows so far, and where the
    // next piece starts (rows whose key is NULL come first, by rowid).
    struct ReadAhead {
        SpareView built;
        bool nulls = true;
        bool any = false;         // a row of the current phase was read
        std::string lastKey;
        qint64 lastRowid = 0;
    };
    std::unique_ptr<ReadAhead> m_ahead;
    // One piece of the read-ahead; false when the order has to be read whole.
    bool readAheadPiece(ReadAhead &a, int column, int rows, bool *more);
    static QString orderKeyOf(const std::vector<SortKey> &keys);
    bool viewReusable() const;
    SpareView takeView();
    bool useSpare(const QString &order);
    void keepSpare(SpareView &&spare);
    qint64 m_viewStamp = -1;        // the data the view was read from
    const void *m_viewDb = nullptr;

    // When the order is one ascending text column: the key bytes of every
    // row of the view (NULL as empty), so a locate in that column is a
    // binary search. Kept only while every key is well-formed UTF-8.
    textkeys::KeyList m_textKeys;
    bool m_textKeysOk = false;
    // The condition of a filter SQLite applies (see setTextFilter).
    std::function<TextFilter()> m_textFilter;
    std::function<FilterCondition()> m_filterCondition;
    // The conditions of the filtered view SQLite applies, and their values.
    QString m_filterWhere;
    QVariantList m_filterValues;

    QString m_orderText;
    std::vector<SortKey> m_sort;

    std::function<bool(DatasetBase &)> m_onFilter;
    bool m_allColumns = false;
    bool m_filtered = false;

    DatasetBase *m_master = nullptr;
    QString m_detailField;
    QVariant m_linkValue;
    bool m_linkSet = false;

    // A detail's rows, read with its view in one query: a step of the
    // master then costs one statement, not one per line. Valid only while
    // nothing was written on the connection since (any write drops them).
    std::vector<std::pair<qint64, Row>> m_rowsRead;   // in the view's order as read
    qint64 m_rowsStamp = -1;
    const void *m_rowsDb = nullptr;

    // Rows of a table read ahead of a cursor that steps through the view
    // one row at a time (a key held down in a list): the next few in one
    // query, each taken by its rowid while nothing was written since.
    std::vector<std::pair<qint64, Row>> m_stepRows;
    qint64 m_stepStamp = -1;
    const void *m_stepDb = nullptr;
    int m_lastLoaded = -1;   // the view index read last
    // The row in the buffer and the data it was read from: a locate that
    // lands on it while nothing was written since need not read it again.
    qint64 m_loadedRowid = 0;
    qint64 m_loadedStamp = -1;
    const void *m_loadedDb = nullptr;
    bool currentRowFresh() const;
    QElapsedTimer m_stepTime;   // when the rows ahead were read
    QString m_stepSql;
    bool stepRow(int at, int previous, Row &row);

    QString m_viewSql[2];   // the view's query: sort keys only, every column
    QString m_viewSqlFilter[2];   // the filter condition each was made with
    void forgetViewSql()
    {
        m_viewSql[0].clear();
        m_viewSql[1].clear();
        m_stepSql.clear();
        m_stepRows.clear();
    }

    QString m_loadSql;
    // The row placeRow read, for the read-back right after (while no
    // write came between); rowid 0 when none.
    std::pair<qint64, Row> m_fresh{0, {}};
    bool takeFresh(qint64 rowid, Row &row);
    qint64 m_freshStamp = -1;
    const void *m_freshDb = nullptr;
    // The INSERT for each set of columns a new row gave values to.
    std::vector<std::pair<QByteArray, QString>> m_insertSql;
    QSet<QString> m_textColumns;    // lower-case names of text-affinity columns
};

// The tables an SQL schema script creates, in creation order, with each
// column's kind and width as declared (the script runs in a database of its
// own, in memory). Statements run in the order given.
struct DeclaredColumn {
    QString name;
    FieldKind kind;
    int width;
};
struct DeclaredTable {
    QString name;
    QList<DeclaredColumn> columns;
};
QList<DeclaredTable> declaredTables(const QList<QByteArray> &scripts);
