#pragma once
// The one connection to the SQLite database file. Opening never creates a
// missing file. Every change is committed at once unless a command wraps its
// statements in transaction(). All values travel as bound parameters.

#include <QObject>
#include <QString>
#include <QVariant>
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
public:
    Connection();
    ~Connection() override;

    // Database file (relative names are taken from the working directory)
    // and client library name; the before-connect handler may set them.
    QString Database;
    QString LibraryLocation;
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

    // Statements kept prepared for the life of the connection.
    Statement &cached(const QString &sql);

    sqlite3 *handle() const { return m_db; }
    qint64 lastInsertRowid() const;

    // Tests make statements fail on demand: the hook sees each statement's
    // SQL before it runs and returns true to make it fail.
    void setFailureHook(std::function<bool(const QString &sql)> hook) { m_failureHook = std::move(hook); }
    void checkFailure(const QString &sql) const;

    // Datasets on this connection register themselves, so that disconnect
    // can close them.
    void attach(Dataset *ds);
    void detach(Dataset *ds);

    [[noreturn]] void raise(const QString &what) const;

private:
    sqlite3 *m_db = nullptr;
    int m_txDepth = 0;
    std::function<bool(const QString &)> m_failureHook;
    std::vector<Dataset *> m_datasets;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_cache;
};
