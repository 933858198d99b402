/*
 * Wraps one SQLite handle, its prepared statements and the errors it reports. The file is opened
 * lazily by Statement and the helpers, and each SQLite failure becomes a DatabaseError whose user
 * text comes from explain. Prepared statements and table descriptions are cached until
 * forgetStatements drops them. A held read transaction works with writes through beforeWrite and
 * afterWrite: the read is committed before a statement that changes data, and it starts again once
 * no write transaction remains.
 */
#include "connection.h"

#include "dataset.h"
#include "errors.h"
#include "textkeys.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sqlite3.h>

namespace {
// szamla_match(value, key, caseInsensitive, partial): the comparison of a
// dataset's locate, done inside SQLite so that large tables are scanned fast.
void sqlMatch(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A NULL argument gives a null pointer; it is replaced by a one-byte empty buffer with length
    // 0, so textkeys::matches always gets valid pointers.
    const unsigned char *col = sqlite3_value_text(argv[0]);
    const int colLen = col ? sqlite3_value_bytes(argv[0]) : 0;
    const unsigned char *key = sqlite3_value_text(argv[1]);
    const int keyLen = key ? sqlite3_value_bytes(argv[1]) : 0;
    static const unsigned char empty[1] = {0};
    // The flags are read as integers: any nonzero value turns on case-insensitive comparison or
    // partial matching.
    const bool ci = sqlite3_value_int(argv[2]) != 0;
    const bool partial = sqlite3_value_int(argv[3]) != 0;
    sqlite3_result_int(ctx, textkeys::matches(col ? col : empty, colLen, key ? key : empty, keyLen, ci, partial));
}

// szamla_contains_az(value, fragment): whether the text, its letters a-z
// upper-cased, contains the fragment (given upper-cased): the browsers' word
// filter, read by SQLite. A text that is not well-formed UTF-8 is compared
// the way the program reads it (bad bytes as U+FFFD).
void sqlContainsAz(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *frag = sqlite3_value_text(argv[1]);
    const int fragLen = frag ? sqlite3_value_bytes(argv[1]) : 0;
    // A NULL value contains only the empty fragment: szamla_contains_az(NULL, '') is 1, and it is
    // 0 for any other fragment.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, fragLen == 0);
        return;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    const int textLen = text ? sqlite3_value_bytes(argv[0]) : 0;
    static const unsigned char empty[1] = {0};
    // Well-formed UTF-8 takes the byte-level path; only malformed text pays for decoding into a
    // QString.
    if (textkeys::wellFormed(reinterpret_cast<const char *>(text ? text : empty), size_t(textLen))) {
        sqlite3_result_int(ctx, textkeys::containsUpperAz(text ? text : empty, textLen, frag ? frag : empty, fragLen));
        return;
    }
    // Decoding replaces each bad byte sequence, and only ASCII a-z is raised by 32: 'q' (0x71)
    // becomes 'Q' (0x51), and accented letters keep their case.
    QString t = QString::fromUtf8(reinterpret_cast<const char *>(text), textLen);
    for (QChar &c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    sqlite3_result_int(ctx, t.contains(QString::fromUtf8(reinterpret_cast<const char *>(frag), fragLen)));
}
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql)
{
    // The first statement on a fresh Connection opens the file; connect throws if it cannot.
    if (!connection.handle())
        connection.connect();
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr)
        != SQLITE_OK) {
        m_stmt = nullptr;
        connection.raise(sql);
    }
}

Statement::~Statement()
{
    // Statements held by the cache are finalized when forgetStatements clears the map, before the
    // handle is closed.
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // An invalid QVariant and a null QVariant of any type both bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        // Every integer type widens to 64 bits; any type not listed, such as QString or QDate, is
        // bound as the UTF-8 text of toString().
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the
            // local array dies at the end of this case, before the statement runs.
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // A position out of range, for instance 0 or one past the parameter count, fails here; raise
    // throws with this statement's SQL in the details.
    if (rc != SQLITE_OK)
        m_connection.raise(m_sql);
}

void Statement::bindText(int index, const QByteArray &utf8)
{
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_connection.raise(m_sql);
}

void Statement::bindAll(const QVariantList &values)
{
    // List element i goes to parameter i + 1, because SQLite numbers its parameters from 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step()
{
    // A change must not wait in a read transaction for its commit.
    const bool writes = m_connection.m_readDepth > 0 && !sqlite3_stmt_readonly(m_stmt);
    // writes is true only while a ReadTransaction hold exists and the statement can change the
    // database; the open read is then committed before the change runs.
    if (writes)
        m_connection.beforeWrite();
    const int rc = sqlite3_step(m_stmt);
    // A row returns before afterWrite, so the read resumes only once the statement has finished or
    // failed.
    if (rc == SQLITE_ROW)
        return true;
    if (writes)
        m_connection.afterWrite();
    if (rc == SQLITE_DONE)
        return false;
    // The reset makes the statement usable again before raise throws, which matters for one kept
    // by cached.
    sqlite3_reset(m_stmt);
    m_connection.raise(m_sql);
}

void Statement::reset()
{
    // Clearing the bindings sets every parameter back to NULL, so a reused statement never runs
    // with values left from its last use.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::run()
{
    // The test hook is consulted once, before the first step.
    m_connection.checkFailure(m_sql);
    while (step()) {
    }
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QVariant Statement::value(int column) const
{
    // Uses the storage class of the current row's column: integers come back as qlonglong, and
    // NULL gives an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        return QVariant(bytes(column));
    default:
        return QVariant();
    }
}

qint64 Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray Statement::bytes(int column) const
{
    const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

// --------------------------------------------------------------- Connection

int Connection::s_busyTimeoutMs = Connection::defaultBusyTimeoutMs;
// Each Connection copies these into its members when it is constructed, so setDefaults affects
// only connections made afterwards.
bool Connection::s_openReadOnly = false;

void Connection::setDefaults(int busyTimeoutMs, bool openReadOnly)
{
    s_busyTimeoutMs = busyTimeoutMs;
    s_openReadOnly = openReadOnly;
}

// errorOf stores only the primary code, so extended codes such as SQLITE_BUSY_SNAPSHOT also count
// as busy.
bool DatabaseError::busy() const { return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED; }

QString Connection::explain(int code, int sysErrno, const QString &file)
{
    const QString name = file.isEmpty() ? QStringLiteral("az adatbázis") : QStringLiteral("„%1”").arg(file);
    // An extended code carries the primary code in its low byte: SQLITE_IOERR_WRITE, 778, gives
    // 778 & 0xFF = 10, which is SQLITE_IOERR.
    const int primary = code & 0xFF;
    // A full disk is checked first, through errno or SQLITE_FULL, because SQLite may report it as
    // an I/O error; it takes precedence over every case below.
    if (sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG || primary == SQLITE_FULL)
        return QStringLiteral("Megtelt a lemez: az adatbázisba (%1) nem fér több adat. "
                              "Szabadítson fel helyet a lemezen, majd próbálja újra.").arg(name);
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Az adatbázist (%1) most egy másik program vagy a számlázó egy másik példánya "
                              "használja. Várja meg, amíg végez, vagy zárja be, majd próbálja újra.").arg(name);
    case SQLITE_READONLY:
        return QStringLiteral("Az adatbázis (%1) csak olvasható: a fájlra vagy a mappájára nincs írási jog. "
                              "Adjon írási jogot, majd próbálja újra.").arg(name);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Az adatbázis (%1) vagy a mellette készülő naplófájl nem nyitható meg: a mappára "
                              "nincs írási jog, vagy a fájl nem érhető el. Adjon írási jogot, majd próbálja újra.")
            .arg(name);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Az adatbázis (%1) sérült, nem olvasható. Állítsa vissza a legutóbbi mentést.").arg(name);
    case SQLITE_IOERR:
        return QStringLiteral("Az adatbázis (%1) olvasása vagy írása nem sikerült (lemezhiba). "
                              "Ellenőrizze a lemezt, majd próbálja újra.").arg(name);
    case SQLITE_NOMEM:
        return QStringLiteral("Elfogyott a memória az adatbázis (%1) használata közben.").arg(name);
    // A code without a case gives an empty text, and errorOf then uses SQLite's own message.
    default:
        return QString();
    }
}

DatabaseError Connection::errorOf(sqlite3 *db, int code, const QString &what, const QString &file)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("ismeretlen ok");
    const int sysErrno = db ? sqlite3_system_errno(db) : 0;
    const QString plain = explain(code, sysErrno, file);
    // The SQL goes only into the details for the log, collapsed to one line by simplified().
    const QString details = what.isEmpty() ? msg : msg + QLatin1Char('\n') + what.simplified();
    // A write the disk had no room for is a full disk, whatever SQLite
    // called it (an I/O error on the journal, say).
    const int primary = sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG ? SQLITE_FULL : code & 0xFF;
    if (plain.isEmpty())
        return DatabaseError(QStringLiteral("Adatbázis hiba: %1").arg(msg), primary, details);
    return DatabaseError(plain, primary, details);
}

Connection::Connection() = default;

Connection::~Connection()
{
    // Each registered dataset is detached before the handle goes.
    for (Dataset *ds : m_datasets)
        ds->detachConnection();
    // The cached statements are finalized before the close, because sqlite3_close_v2 would
    // otherwise keep the handle alive until they were.
    forgetStatements();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::connect()
{
    if (m_db)
        return;
    if (BeforeConnect)
        BeforeConnect();
    // The before-connect handler runs first because it may set Database.
    if (Database.isEmpty())
        throw DatabaseError(QStringLiteral("Nincs megadva az adatbázis fájl."));
    const QString path = QDir::current().absoluteFilePath(Database);
    // The existence check keeps a missing file from being opened; the open flags also lack
    // SQLITE_OPEN_CREATE.
    if (!QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("Az adatbázis nem nyitható meg: %1\r(a fájl nem létezik)").arg(Database));
    sqlite3 *db = nullptr;
    // A connection is used from one thread only (the export's workers open
    // connections of their own), so SQLite's lock around every call, a good
    // part of reading a large table, is left out.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                             (m_openReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // If a NoWait hold is alive while connecting, the new handle starts with no wait.
        sqlite3_busy_timeout(db, m_noWaitDepth > 0 ? 0 : m_busyTimeoutMs);
        // Reading the schema tells a database from any other file.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // sqlite3_open_v2 can return a handle even when it fails, so that handle's extended code and
    // message are used when there is one, and the handle is closed afterwards.
    if (rc != SQLITE_OK) {
        const DatabaseError why = errorOf(db, db ? sqlite3_extended_errcode(db) : rc, QString(), Database);
        if (db)
            sqlite3_close_v2(db);
        // Drops errorOf's generic prefix, 16 characters cut by mid(16), so SQLite's message
        // follows the file name without a second heading.
        const QString plain = why.text().startsWith(QLatin1String("Adatbázis hiba: ")) ? why.text().mid(16) : why.text();
        throw DatabaseError(QStringLiteral("Az adatbázis nem nyitható meg: %1\r%2").arg(Database, plain), why.code(),
                            why.details());
    }
    // The functions are registered only once the file has proved to be a database; m_db is set
    // last, so connected() stays false after any throw above.
    sqlite3_create_function(db, "szamla_match", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &sqlMatch, nullptr, nullptr);
    sqlite3_create_function(db, "szamla_contains_az", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &sqlContainsAz, nullptr, nullptr);
    m_db = db;
}

void Connection::disconnect()
{
    // Works on a copy, so the loop stays valid even if closing a dataset changes the registered
    // list.
    const auto datasets = m_datasets;
    for (Dataset *ds : datasets)
        ds->close();
    forgetStatements();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // Closing the handle ends any transaction, so the depth and the read flag are reset to match;
    // m_readDepth is kept because ReadTransaction holds may still be alive.
    m_txDepth = 0;
    m_readOpen = false;
}

Connection::NoWait::NoWait(Connection *c) : m_c(c)
{
    // Holds nest by count: only the first sets the timeout to 0 and only the last restores the
    // connection's own timeout; without a handle, connect reads the count instead.
    if (c && c->m_noWaitDepth++ == 0 && c->m_db)
        sqlite3_busy_timeout(c->m_db, 0);
}

Connection::NoWait::~NoWait()
{
    if (m_c && --m_c->m_noWaitDepth == 0 && m_c->m_db)
        sqlite3_busy_timeout(m_c->m_db, m_c->m_busyTimeoutMs);
}

bool Connection::canWriteNow()
{
    // Inside a transaction, with the read open, or with autocommit off, BEGIN IMMEDIATE would fail
    // for a reason other than another writer, so the answer is false without asking.
    if (!m_db || m_txDepth > 0 || m_readOpen || !sqlite3_get_autocommit(m_db))
        return false;
    // With no wait, BEGIN IMMEDIATE fails at once if another connection holds the write lock,
    // instead of blocking for the busy timeout.
    NoWait now(this);
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // The probe changed nothing; rolling back releases the lock at once.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

Connection::ReadTransaction::ReadTransaction(Connection *c) : m_c(c)
{
    if (!c)
        return;
    // Only the first hold opens the read and only the last one, in the destructor, ends it;
    // QPointer makes both skip a connection that has been deleted.
    if (++c->m_readDepth == 1)
        c->resumeRead();
}

Connection::ReadTransaction::~ReadTransaction()
{
    if (!m_c)
        return;
    if (--m_c->m_readDepth == 0)
        m_c->pauseRead();
}

// Ends the read transaction; it only read, so nothing is lost if the
// commit cannot be made.
void Connection::pauseRead()
{
    if (!m_readOpen)
        return;
    // The flag is cleared first, so the read counts as closed even when COMMIT fails and ROLLBACK
    // is used instead.
    m_readOpen = false;
    if (m_db && !sqlite3_get_autocommit(m_db) && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Starts it when nothing else runs a transaction; reading goes on without
// one when it cannot start.
void Connection::resumeRead()
{
    // Autocommit off means some other transaction is open on the handle, so no read is started
    // then.
    if (m_readOpen || !m_db || m_txDepth > 0 || !sqlite3_get_autocommit(m_db))
        return;
    m_readOpen = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Connection::raise(const QString &what) const
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Adatbázis hiba: nincs kapcsolat."), 0, what.simplified());
    throw errorOf(m_db, sqlite3_extended_errcode(m_db), what, Database);
}

bool Connection::readOnly() const
{
    if (!m_db)
        return false;
    // sqlite3_db_readonly returns 1 for read-only, 0 for writable and -1 for an unknown database
    // name, so only 1 counts here.
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return true;
    // The journal is made beside the file: a folder that cannot be written
    // makes every change fail as surely as a read-only file.
    const QFileInfo fi(QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
    return !QFileInfo(fi.absolutePath()).isWritable() || !fi.isWritable();
}

void Connection::checkFailure(const QString &sql) const
{
    if (!m_failureHook || !m_failureHook(sql))
        return;
    // With a code, the user text is the one explain gives for it, for example the full-disk text
    // for SQLITE_FULL.
    if (m_failureCode != 0)
        throw DatabaseError(explain(m_failureCode, 0, Database), m_failureCode, sql.simplified());
    throw DatabaseError(QStringLiteral("Adatbázis hiba: írási hiba"), 0, sql.simplified());
}

void Connection::executeDirect(const QString &sql)
{
    if (!m_db)
        connect();
    checkFailure(sql);
    // The read is paused before any direct SQL, since the SQL may write. afterWrite runs only
    // outside a transaction, and on failure it runs before the throw, so a held read reopens
    // either way.
    beforeWrite();
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const DatabaseError e = errorOf(m_db, sqlite3_extended_errcode(m_db), sql, Database);
        if (m_txDepth == 0)
            afterWrite();
        throw e;
    }
    if (m_txDepth == 0)
        afterWrite();
}

void Connection::exec(const QString &sql, const QVariantList &params)
{
    // A fresh statement rather than a cached one, finalized when this returns.
    Statement st(*this, sql);
    st.bindAll(params);
    st.run();
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    return st.step() ? st.value(0) : QVariant();
}

void Connection::transaction(const std::function<void()> &body)
{
    if (!m_db)
        connect();
    // The savepoint is named after the depth before the increment: a call nested in the outermost
    // one uses sp1, and one nested in that uses sp2; at depth 0 the name is unused.
    const QString sp = QStringLiteral("sp%1").arg(m_txDepth);
    if (m_txDepth == 0)
        beforeWrite();
    // BEGIN IMMEDIATE takes the write lock before body runs, so a busy database fails here rather
    // than part-way through. The afterWrite inside executeDirect finds autocommit off, so the read
    // stays paused.
    executeDirect(m_txDepth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + sp);
    ++m_txDepth;
    try {
        body();
    } catch (...) {
        // The depth drops before the rollback so that it shows whether this was the outermost
        // level. At 0 everything is rolled back; otherwise only this level's savepoint is rolled
        // back and then released, because ROLLBACK TO leaves the savepoint on the stack.
        --m_txDepth;
        if (m_db) {
            if (m_txDepth == 0)
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            else
                sqlite3_exec(m_db, (QStringLiteral("ROLLBACK TO ") + sp + QStringLiteral("; RELEASE ") + sp)
                                       .toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        if (m_txDepth == 0 && m_db)
            afterWrite();
        throw;
    }
    --m_txDepth;
    if (m_txDepth == 0) {
        // The error of a failed commit is captured before the ROLLBACK can overwrite it.
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const DatabaseError e = errorOf(m_db, sqlite3_extended_errcode(m_db), QStringLiteral("COMMIT"), Database);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            afterWrite();
            throw e;
        }
        afterWrite();
    } else {
        // An inner level only releases its savepoint; its changes become permanent with the
        // outermost commit.
        executeDirect(QStringLiteral("RELEASE ") + sp);
    }
}

Statement &Connection::cached(const QString &sql)
{
    // The four recent entries are checked first by comparing strings; the hash map is searched
    // only on a miss.
    Statement *st = nullptr;
    for (Recent &r : m_recent)
        if (r.statement && r.sql == sql) {
            st = r.statement;
            break;
        }
    if (!st) {
        auto it = m_cache.find(sql);
        if (it == m_cache.end())
            it = m_cache.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
        st = it->second.get();
        // Entries shift one place down and the oldest drops out of m_recent, though it stays in
        // m_cache; the statement found goes in front.
        for (int i = int(std::size(m_recent)) - 1; i > 0; --i)
            m_recent[i] = m_recent[i - 1];
        m_recent[0] = Recent{sql, st};
    }
    // Every caller gets a reset statement with cleared bindings, even one just prepared.
    st->reset();
    return *st;
}

std::shared_ptr<const Connection::TableInfo> Connection::tableInfo(const QString &table)
{
    if (!m_db)
        connect();
    // Any change of the schema, by this connection or another, moves its
    // version on.
    Statement &v = cached(QStringLiteral("PRAGMA schema_version"));
    // The statement is reset right after reading, so it does not stay active; -1 means no row came
    // back, and that always clears the table cache.
    const qint64 version = v.step() ? v.int64(0) : -1;
    v.reset();
    if (version != m_tablesVersion || version < 0) {
        m_tables.clear();
        m_tablesVersion = version;
    }
    // Keys are lower-case, so "Items" and "ITEMS" share one entry; the info carries the name as
    // the schema declares it.
    const QString key = table.toLower();
    if (const auto it = m_tables.find(key); it != m_tables.end())
        return it->second;
    Statement &st = cached(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
    st.bind(1, table);
    const bool van = st.step();
    const QString name = van ? st.text(0) : QString();
    st.reset();
    if (!van)
        return nullptr;
    auto info = std::make_shared<TableInfo>();
    info->name = name;
    Statement &c = cached(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    c.bind(1, name);
    while (c.step())
        info->columns.emplace_back(c.text(0), c.text(1));
    c.reset();
    for (const auto &col : info->columns) {
        // Affinity is decided as SQLite does it: INT anywhere in the type makes it integer first,
        // otherwise CHAR, CLOB or TEXT makes it text. VARCHAR(40) is text; BIGINT and an empty
        // type are not.
        const QString t = col.second.toUpper();
        if (!t.contains(QLatin1String("INT"))
            && (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))))
            info->textColumns.insert(col.first.toLower());
    }
    m_tables.emplace(key, info);
    return info;
}

// The recent entries are emptied before the map destroys, and so finalizes, the statements they
// point to.
void Connection::forgetStatements()
{
    m_tables.clear();
    m_tablesVersion = -1;
    for (Recent &r : m_recent)
        r = Recent{};
    m_cache.clear();
}

qint64 Connection::lastInsertRowid() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

void Connection::attach(Dataset *ds)
{
    if (std::find(m_datasets.begin(), m_datasets.end(), ds) == m_datasets.end())
        m_datasets.push_back(ds);
}

void Connection::detach(Dataset *ds)
{
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), ds), m_datasets.end());
}

QString quoteId(const QString &name)
{
    QString q;
    q.reserve(name.size() + 2);
    q += QLatin1Char('"');
    if (name.contains(QLatin1Char('"')))
        q += QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        q += name;
    q += QLatin1Char('"');
    return q;
}

// ------------------------------------------------------------ ReadTransaction

ReadTransaction::ReadTransaction(Connection &connection) : m_connection(connection)
{
    if (!connection.handle())
        connection.connect();
    sqlite3 *db = connection.handle();
    if (!sqlite3_get_autocommit(db))
        return;   // the caller's transaction
    // The read right away takes the file's shared lock: from here on no
    // writer can commit until the transaction ends (rollback journal).
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        connection.raise(QStringLiteral("BEGIN"));
    // If this first read fails, the BEGIN just made is rolled back before the error goes on, so no
    // transaction is left open.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        try {
            connection.raise(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    // m_own is set only after every step has succeeded, so the destructor commits only a
    // transaction started here, and only while it is still open.
    m_own = true;
}

ReadTransaction::~ReadTransaction()
{
    if (m_own && m_connection.handle() && !sqlite3_get_autocommit(m_connection.handle()))
        sqlite3_exec(m_connection.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

