#pragma once
// The one connection to the SQLite database file. Opening never creates a
// missing file. Every change is committed at once unless a command wraps its
// statements in transaction(). All values travel as bound parameters.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include "errors.h"
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Connection;
class Dataset;

// A prepared statement. Values are bound by position (1-based).
class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value);
    // Binds text given as UTF-8 bytes, as they are.
    void bindText(int index, const QByteArray &utf8);
    void bindAll(const QVariantList &values);
    bool step();          // true while a row is available; throws on error
    void reset();
    void run();           // step to the end, for statements without rows

    int columnCount() const;
    QVariant value(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;
    bool isNull(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    Connection &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

class Connection : public QObject {
    Q_OBJECT
    friend class Statement;
public:
    Connection();
    ~Connection() override;

    // Database file (relative names are taken from the working directory);
    // the before-connect handler may set it.
    QString Database;
    std::function<void()> BeforeConnect;

    void connect();        // throws DatabaseError
    void disconnect();     // closes every open dataset first
    bool connected() const { return m_db != nullptr; }

    // Runs one SQL text directly (it may hold several statements).
    void executeDirect(const QString &sql);
    // Runs one statement with bound values.
    void exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid value when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // Runs body in one transaction: all of it is committed, or on any
    // exception none of it (the exception goes on). Nests with savepoints.
    void transaction(const std::function<void()> &body);
    bool inTransaction() const { return m_txDepth > 0; }

    // Holds one read transaction while it lives (nested holds share it), so
    // that reading many rows takes the file's lock once instead of once a
    // statement. A write meanwhile ends it first and starts it again after,
    // so every change is still committed at once.
    class ReadTransaction {
    public:
        explicit ReadTransaction(Connection *c);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction &) = delete;
        ReadTransaction &operator=(const ReadTransaction &) = delete;

    private:
        QPointer<Connection> m_c;
    };
    // A statement that writes is about to run / has run (see ReadTransaction).
    void beforeWrite()
    {
        if (m_readOpen)
            pauseRead();
    }
    void afterWrite()
    {
        if (m_readDepth > 0 && !m_readOpen)
            resumeRead();
    }

    // Statements kept prepared for the life of the connection.
    Statement &cached(const QString &sql);

    // A table's (or view's) own name, its columns (name and declared type,
    // in order) and the lower-case names of its columns of text affinity,
    // as the database declares them. Kept while the schema stands, since
    // every dataset that opens asks; nullptr when there is no such table.
    struct TableInfo {
        QString name;
        std::vector<std::pair<QString, QString>> columns;
        QSet<QString> textColumns;
    };
    std::shared_ptr<const TableInfo> tableInfo(const QString &table);

    sqlite3 *handle() const { return m_db; }
    qint64 lastInsertRowid() const;
    // Rows the last statement inserted, changed or deleted.
    int changes() const;

    // Tests make statements fail on demand: the hook sees each statement's
    // SQL before it runs and returns true to make it fail, with SQLite's
    // result code failureCode (e.g. SQLITE_FULL) when that is not 0.
    void setFailureHook(std::function<bool(const QString &sql)> hook, int failureCode = 0)
    {
        m_failureHook = std::move(hook);
        m_failureCode = failureCode;
    }
    void checkFailure(const QString &sql) const;

    // Milliseconds a statement waits for another connection's lock before
    // it fails; set before connecting. The wait blocks the thread that runs
    // the statement (the windows' own, as a rule), so it is kept short: the
    // user is told at once that another program holds the database instead
    // of facing a window that does not answer.
    static constexpr int defaultBusyTimeoutMs = 1000;
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    int busyTimeout() const { return m_busyTimeoutMs; }

    // While one lives, the connection's statements do not wait for another
    // connection's lock at all: a read for painting a grid row fails at once
    // (the row paints empty and is read again later) instead of holding up
    // every window.
    class NoWait {
    public:
        explicit NoWait(Connection *c);
        ~NoWait();
        NoWait(const NoWait &) = delete;
        NoWait &operator=(const NoWait &) = delete;

    private:
        QPointer<Connection> m_c;
    };
    // Whether a write could take the file's lock now, asked without
    // waiting: false while another connection or program holds it (or the
    // file cannot be written, or this connection is inside a transaction).
    bool canWriteNow();
    // The file or its folder cannot be written: no change can be saved.
    bool readOnly() const;
    // Opens the file without write access, as a file the system will not
    // let the program write is opened (tests; read-only media).
    void setOpenReadOnly(bool on) { m_openReadOnly = on; }
    // What connections made from now on start with (tests of windows that
    // make their own connection).
    static void setDefaults(int busyTimeoutMs, bool openReadOnly);

    // What the user should be told about a fault with SQLite's result code
    // (and the system's errno): what is wrong and what to do. Empty for
    // faults without a plain explanation.
    static QString explain(int code, int sysErrno, const QString &file);

    // Datasets on this connection register themselves, so that disconnect
    // can close them.
    void attach(Dataset *ds);
    void detach(Dataset *ds);

    [[noreturn]] void raise(const QString &what) const;

private:
    static DatabaseError errorOf(sqlite3 *db, int code, const QString &what, const QString &file);

    sqlite3 *m_db = nullptr;
    int m_txDepth = 0;
    int m_readDepth = 0;     // ReadTransaction holds
    bool m_readOpen = false; // their transaction is open now
    void pauseRead();
    void resumeRead();
    static int s_busyTimeoutMs;
    static bool s_openReadOnly;
    int m_busyTimeoutMs = s_busyTimeoutMs;
    int m_noWaitDepth = 0;   // NoWait holds
    bool m_openReadOnly = s_openReadOnly;
    std::function<bool(const QString &)> m_failureHook;
    int m_failureCode = 0;
    std::vector<Dataset *> m_datasets;
    // By the query's own text: a dataset asks at every step of a list.
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
    // The last few asked for: a list's step asks for the same two or three,
    // and comparing a long query's text is cheaper than hashing it.
    struct Recent {
        QString sql;
        Statement *statement = nullptr;
    };
    Recent m_recent[4];
    // Tables by their lower-case names, and the schema's version they hold for.
    std::unordered_map<QString, std::shared_ptr<const TableInfo>> m_tables;
    qint64 m_tablesVersion = -1;
    void forgetStatements();
};

// One read transaction around many statements: one view of the data, and
// the file's lock taken once instead of for every statement. Inside a
// transaction already open it adds nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection &connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Connection &m_connection;
    bool m_own = false;
};

// A table or column name quoted for SQL ("a""b" for a"b).
QString quoteId(const QString &name);
