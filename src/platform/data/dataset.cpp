/*
 * Keeps a SQLite table's rows as an ordered view of rowids (m_view), which the cursor walks and
 * the grid paints, with each row read on demand. open() matches the declared fields to the table's
 * columns and builds the select list and load statement. rebuildView() then fills the view, either
 * by letting SQLite order it and checking that order row by row, or by reading keys and sorting
 * them here. Rows come from the copy kept by the view's build, the row just posted, a read-ahead
 * batch or a single load by rowid, each copy tied to the connection's change count and handle.
 * post() and deleteViewRow() write rows and place or remove them in the view without a rebuild,
 * and other orders are kept as up to three spare views that setOrder, setFiltered and
 * locateInOrder take back while the data is unchanged.
 */
#include "dataset.h"

#include "errors.h"
#include "formats.h"
#include "textkeys.h"

#include <QRegularExpression>
#include <sqlite3.h>
#include <QSet>
#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <string_view>

namespace {
// Rows a detail keeps from reading its view (an invoice has up to 80 lines).
constexpr size_t kRowsKept = 1000;
// Rows a view filtered within its condition keeps (a year of invoices);
// beyond them rows are read again when they are shown.
constexpr size_t kFilteredRowsKept = 16384;

}

// =================================================================== Dataset

Dataset::Dataset(Connection *connection, const QString &tableName, QObject *parent)
    : DatasetBase(parent), m_conn(connection), m_table(tableName)
{
}

// Unlinks in both directions before the object goes. Details that are Datasets get a null master
// so they stop reading this one's buffer, this dataset leaves its master's detail list, and the
// connection is told to forget it.
Dataset::~Dataset()
{
    for (DatasetBase *d : m_details)
        if (auto *sd = qobject_cast<Dataset *>(d))
            sd->m_master = nullptr;
    if (m_master)
        m_master->m_details.erase(std::remove(m_master->m_details.begin(), m_master->m_details.end(), this),
                                  m_master->m_details.end());
    if (m_conn)
        m_conn->detach(this);
}

// An open dataset is closed first because its view, cached statements and stamps belong to the old
// connection. The new connection is only stored here; open() connects and attaches it.
void Dataset::setConnection(Connection *c)
{
    if (active())
        close();
    if (m_conn)
        m_conn->detach(this);
    m_conn = c;
}

// Closing matters because the column lists, load SQL and cached view SQL were built for the old
// table; they are rebuilt only by the next open().
void Dataset::setTableName(const QString &name)
{
    if (active())
        close();
    m_table = name;
}

// Maps a declared column type to a field kind by substring tests, and the order of the tests
// decides overlapping cases. CHAR is tested before TEXT, DATETIME and TIMESTAMP before DATE,
// SMALLINT and BIGINT before the general INT, and TINYINT(1) before INT. For example "varchar(30)"
// gives String with width 30, "DATETIME" gives DateTime rather than Date, and "TINYINT(1)" gives
// Boolean rather than Integer.
FieldKind Dataset::kindFromDeclaredType(const QString &declared, int *width)
{
    const QString t = declared.trimmed().toUpper();
    // Built once and shared. It captures the first run of digits after an opening parenthesis, so
    // "DECIMAL(10,2)" gives 10; only the character kinds use the number.
    static const QRegularExpression num(QStringLiteral("\\((\\d+)"));
    const auto m = num.match(t);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    // The width is reset before any test so that every kind except String reports 0, even when the
    // declaration has a number in parentheses.
    if (width)
        *width = 0;
    if (t.contains(QLatin1String("CHAR"))) {
        if (width)
            *width = n;
        return FieldKind::String;
    }
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("MEMO")) || t.contains(QLatin1String("CLOB")))
        return FieldKind::Memo;
    if (t.startsWith(QLatin1String("BOOL")) || t == QLatin1String("TINYINT(1)") || t == QLatin1String("FLAG"))
        return FieldKind::Boolean;
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return FieldKind::DateTime;
    if (t.startsWith(QLatin1String("DATE")))
        return FieldKind::Date;
    if (t.startsWith(QLatin1String("SMALLINT")))
        return FieldKind::SmallInt;
    if (t.startsWith(QLatin1String("BIGINT")))
        return FieldKind::LargeInt;
    if (t.contains(QLatin1String("INT")))
        return FieldKind::Integer;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
        || t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("CURR"))
        || t.contains(QLatin1String("MONEY")))
        return FieldKind::Float;
    // Anything unrecognised, an empty declaration included, is kept as Memo and therefore shown
    // and compared as text.
    return FieldKind::Memo;
}

// ------------------------------------------------------------------- open

void Dataset::open()
{
    // Opening an open dataset does nothing, so callers may call open() without checking first.
    if (active())
        return;
    if (!m_conn)
        throw DatabaseError(QStringLiteral("Nincs adatbázis kapcsolat (%1).").arg(m_table));
    // The handler runs before the connection is made and before any field is matched to a column,
    // so whatever it changes in the dataset is seen by the rest of open().
    if (BeforeOpen)
        BeforeOpen(*this);
    if (!m_conn->connected())
        m_conn->connect();

    // A null table description means the table is missing, and open() fails before anything is
    // attached. m_realTable takes the name as the database reports it, and every generated
    // statement uses that name.
    const std::shared_ptr<const Connection::TableInfo> info = m_conn->tableInfo(m_table);
    if (!info)
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla nem létezik az adatbázisban.").arg(m_table));
    m_realTable = info->name;
    const std::vector<std::pair<QString, QString>> &columns = info->columns;   // name, declared type
    // Columns of text affinity (which keep numbers as text too).
    m_textColumns = info->textColumns;
    // Fields are mostly declared in the table's order: each is looked for
    // from the column after the one before.
    size_t next = 0;
    // Searches the table's columns case-insensitively, starting at `next` and wrapping around, and
    // returns the column's stored spelling or an empty string. With columns [id, name, price] and
    // fields declared as name then price, "name" is found at 1, `next` becomes 2, and "price" is
    // found on the first try.
    auto findColumn = [&](const QString &name) -> QString {
        const size_t n = columns.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (next + k) % n;
            if (columns[i].first.compare(name, Qt::CaseInsensitive) == 0) {
                next = i + 1;
                return columns[i].first;
            }
        }
        return {};
    };
    // Calculated fields have no column. Every other declared field must exist in the table, or
    // open() throws before the dataset is attached or its state changes.
    for (FieldDef &def : m_defs) {
        if (def.calculated)
            continue;
        def.column = findColumn(def.name);
        if (def.column.isEmpty())
            throw DatabaseError(QStringLiteral("A(z) „%1” táblából hiányzik a(z) „%2” mező.").arg(m_table, def.name));
    }
    // With m_allColumns set, each table column not already declared becomes a field whose kind and
    // width come from its declared type, and fieldListChanged() is called once for each field
    // added.
    if (m_allColumns) {
        for (const auto &c : columns) {
            if (fieldIndex(c.first) >= 0)
                continue;
            FieldDef def;
            def.name = c.first;
            def.column = c.first;
            def.kind = kindFromDeclaredType(c.second, &def.width);
            m_defs.push_back(def);
            fieldListChanged();
        }
    }
    // The cached view statements name the old columns and must be built again.
    forgetViewSql();
    m_stored.clear();
    // m_stored lists the indexes of the stored fields in field order. The select list, the load,
    // step and insert statements and the rows kept by the view all use this order, so result
    // column j, or j+1 after a leading rowid, belongs to m_defs[m_stored[j]].
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (!m_defs[i].calculated)
            m_stored.push_back(int(i));
    // The insert statements are cached by which stored fields get values, and the set of stored
    // fields may have just changed.
    m_insertSql.clear();
    {
        QStringList cols;
        for (int i : m_stored)
            cols << quoteId(m_defs[size_t(i)].column);
        m_selectList = cols.join(QLatin1String(", "));
    }
    m_loadSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(selectList(), quoteId(m_realTable));
    // With no stored fields only the rowid is selected, so that a step still tells whether the row
    // exists.
    if (m_stored.empty())
        m_loadSql = QStringLiteral("SELECT rowid FROM %1 WHERE rowid = ?").arg(quoteId(m_realTable));

    m_sort.clear();
    // The order text is parsed again against the fields as they now stand, and an unknown or
    // calculated field in it makes open() throw here.
    parseOrder();
    m_conn->attach(this);
    m_state = Browse;
    m_linkSet = false;
    // A detail records its master's current link value, so that a later masterChanged() can tell
    // whether the master really moved.
    if (m_master) {
        m_linkValue = masterValue();
        m_linkSet = true;
    }
    // A failed build sets the state back to Inactive so that active() reports the failure; the
    // exception then goes on to the caller.
    try {
        rebuildView();
    } catch (...) {
        m_state = Inactive;
        throw;
    }
    // The first row is loaded before the state, layout and record signals go out, so bound
    // controls read a filled buffer.
    showFirstRow();
    emitState();
    emitLayout();
    emitRecord();
}

// Closing a closed dataset does nothing. Every cache tied to the view or the loaded row is
// emptied, and m_loadedStamp -1 makes currentRowFresh() false.
void Dataset::close()
{
    if (!active())
        return;
    m_state = Inactive;
    m_stepRows.clear();
    m_lastLoaded = -1;
    m_view.clear();
    m_rowsRead.clear();
    m_viewKeys.clear();
    m_keysValid = false;
    m_sqlOrder = false;
    dropTextKeys();
    dropSpareView();
    m_cur = -1;
    m_bof = m_eof = true;
    // The buffer keeps one null value per field, so that field reads on a closed dataset find
    // nulls instead of an empty row.
    m_buf.assign(m_defs.size(), QVariant());
    m_orig = m_buf;
    m_origStale = false;
    m_loadedStamp = -1;
    invalidateCache();
    if (m_conn)
        m_conn->detach(this);
    emitState();
    emitLayout();
    emitRecord();
}

// ------------------------------------------------------------ master-detail

void Dataset::setMaster(DatasetBase *master, const QString &masterField, const QString &detailField)
{
    // The dataset leaves its old master's detail list first, so it stands in at most one master's
    // list.
    if (m_master)
        m_master->m_details.erase(std::remove(m_master->m_details.begin(), m_master->m_details.end(), this),
                                  m_master->m_details.end());
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    forgetViewSql();
    // Clearing m_linkSet makes the next masterChanged() rebuild even if the new master's value
    // equals the old one.
    m_linkSet = false;
    if (master)
        master->m_details.push_back(this);
    if (active())
        masterChanged();
}

// An Insert counts as not empty, so a master's new, unsaved row still gives its details a link
// value from its buffer.
bool Dataset::masterEmpty() const
{
    return !m_master || !m_master->active() || (m_master->isEmpty() && m_master->state() != Insert);
}

// The value is read from the master's buffer, which holds unsaved edits too. It is null when the
// master is empty or has no field of that name.
QVariant Dataset::masterValue() const
{
    if (masterEmpty())
        return QVariant();
    const int i = m_master->fieldIndex(m_masterField);
    if (i < 0)
        return QVariant();
    return m_master->m_buf[size_t(i)];
}

// The detail field's mapped column is used when there is one, and otherwise the name as given. Its
// single placeholder is always bound first, by bindViewWhere() and by locate().
QString Dataset::masterWhere() const
{
    if (!m_master)
        return {};
    const int i = fieldIndex(m_detailField);
    const QString col = i >= 0 && !m_defs[size_t(i)].column.isEmpty() ? m_defs[size_t(i)].column : m_detailField;
    return quoteId(col) + QStringLiteral(" = ?");
}

// This is skipped while the dataset evaluates a candidate row (Filter) or computes fields
// (CalcFields), because those states point the field reads at a temporary row.
void Dataset::masterChanged()
{
    if (!active() || m_state == CalcFields || m_state == Filter)
        return;
    const QVariant v = masterValue();
    // Both the value and its nullness must match before the rebuild is skipped, so a change
    // between a null and a non-null link always rebuilds.
    if (m_linkSet && v == m_linkValue && v.isNull() == m_linkValue.isNull())
        return;
    // Any edit state is left before the view is replaced under the cursor.
    checkBrowseMode();
    m_linkValue = v;
    m_linkSet = true;
    rebuildView();
    showFirstRow();
    emitLayout();
    emitRecord();
}

// ------------------------------------------------------------------- view

void Dataset::parseOrder()
{
    forgetViewSql();
    m_sort.clear();
    m_sort = parsedOrder(m_orderText);
}

// Parses an order such as "code, name DESC" or "code; name desc" into keys: parts split at ';' or
// ',', then the first word is the field and a second word equal to "desc" (in any case) makes the
// key descending. Any other second word, "asc" included, leaves the key ascending. An empty order
// gives no keys, which means rowid order. An unknown or calculated field throws.
std::vector<Dataset::SortKey> Dataset::parsedOrder(const QString &order) const
{
    std::vector<SortKey> sort;
    if (order.trimmed().isEmpty())
        return sort;
    // One column name alone (the browsers' search asks for one at every key).
    bool oneWord = true;
    // A single word is the common case, and it skips the regular-expression split.
    for (const QChar c : order)
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c.isSpace()) {
            oneWord = false;
            break;
        }
    if (oneWord) {
        const int fi = fieldIndex(order);
        if (fi < 0 || m_defs[size_t(fi)].calculated)
            throw DatabaseError(QStringLiteral("A(z) „%1” mező szerinti rendezés nem lehetséges (%2).").arg(order, m_table));
        SortKey key;
        key.kind = m_defs[size_t(fi)].kind;
        key.column = fi;
        sort.push_back(key);
        return sort;
    }
    // Built once: the browsers' search sets the order at every key.
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    const QStringList parts = order.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey key;
        key.descending = words.size() > 1 && words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        const int fi = fieldIndex(words.at(0));
        if (fi < 0 || m_defs[size_t(fi)].calculated)
            throw DatabaseError(QStringLiteral("A(z) „%1” mező szerinti rendezés nem lehetséges (%2).").arg(words.at(0), m_table));
        key.kind = m_defs[size_t(fi)].kind;
        key.column = fi;
        sort.push_back(key);
    }
    return sort;
}

// Texts and dates become their UTF-8 bytes, with NULL as an empty array; numbers become doubles,
// with NULL as 0. So a NULL key ties with "" or 0, and the tie falls to rowid order.
Dataset::Keys Dataset::sortKeysOf(const Row &row) const
{
    Keys keys;
    keys.reserve(m_sort.size());
    for (const SortKey &k : m_sort) {
        const QVariant &v = row[size_t(k.column)];
        if (isTextKind(k.kind) || isDateKind(k.kind))
            keys.emplace_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
        else
            keys.emplace_back(v.isNull() ? 0.0 : v.toDouble());
    }
    return keys;
}

// Compares two key lists field by field and inverts the result for descending keys. Equal lists
// are not less, so stable_sort and upper_bound leave ties in the order they had, which is rowid
// order here.
bool Dataset::keyLess(const Keys &a, const Keys &b) const
{
    for (size_t i = 0; i < m_sort.size(); ++i) {
        int c = 0;
        // Both lists come from sortKeysOf() for the same m_sort, so one side's type tells how the
        // other must be read.
        if (a[i].typeId() == QMetaType::QByteArray) {
            const QByteArray x = a[i].toByteArray(), y = b[i].toByteArray();
            c = x < y ? -1 : (y < x ? 1 : 0);
        } else {
            const double x = a[i].toDouble(), y = b[i].toDouble();
            c = x < y ? -1 : (y < x ? 1 : 0);
        }
        if (m_sort[i].descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return false;
}

// With keys code ascending and name descending this gives " ORDER BY code COLLATE BINARY, name
// COLLATE BINARY DESC, rowid", with the names quoted by quoteId(). COLLATE BINARY makes SQLite's
// text order the byte order compared here, and the closing rowid makes ties come out in the same
// order as the checks and the in-memory sort.
QString Dataset::orderByClause() const
{
    QStringList parts;
    for (const SortKey &k : m_sort) {
        QString p = quoteId(m_defs[size_t(k.column)].column);
        if (isTextKind(k.kind) || isDateKind(k.kind))
            p += QStringLiteral(" COLLATE BINARY");
        if (k.descending)
            p += QStringLiteral(" DESC");
        parts << p;
    }
    parts << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + parts.join(QLatin1String(", "));
}

// Calculated fields are emptied first so the filter never sees a previous row's values. m_state
// and m_active are switched to Filter and to tmp for the handler's call, so its field reads go to
// the candidate row.
bool Dataset::acceptRow(Row &tmp)
{
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].calculated)
            tmp[i] = QVariant();
    Restore<State> keepState(m_state);
    Restore<Row *> keepActive(m_active);
    m_state = Filter;
    m_active = &tmp;
    return m_onFilter(*this);
}

// Empties every view structure and stamps the new view with the current change count and database
// handle. Later shortcuts trust the view only while both still match.
void Dataset::rebuildView()
{
    m_rowsRead.clear();
    m_view.clear();
    m_viewKeys.clear();
    m_keysValid = false;
    m_sqlOrder = false;
    dropSpareView();
    invalidateCache();
    m_viewStamp = dataStamp();
    m_viewDb = m_conn ? static_cast<const void *>(m_conn->handle()) : nullptr;
    dropTextKeys();
    m_filterWhere.clear();
    m_filterValues.clear();
    // The view of a detail whose master is empty stays empty, and no query runs.
    if (m_master && masterEmpty())
        return;
    bool filtering = m_filtered && m_onFilter;
    // The text filter is tried first. A filter that matches everything turns filtering off. One on
    // a stored column with text affinity becomes a szamla_contains_az condition in the SQL, with
    // its fragment as the value, and the record filter is not called for any row.
    if (filtering && m_textFilter) {
        // SQLite reads the filtered rows itself: no row is converted here.
        const TextFilter f = m_textFilter();
        const int fi = f.usable && !f.all ? fieldIndex(f.column) : -1;
        if (f.usable && f.all) {
            filtering = false;
        } else if (fi >= 0 && !m_defs[size_t(fi)].calculated
                   && m_textColumns.contains(m_defs[size_t(fi)].column.toLower())) {
            m_filterWhere = QStringLiteral("szamla_contains_az(%1, ?)").arg(quoteId(m_defs[size_t(fi)].column));
            m_filterValues << f.fragment;
            filtering = false;
        }
    }
    // The filter's own condition narrows the rows SQLite returns, but `filtering` stays true, so
    // the record filter still runs on each returned row.
    if (filtering && m_filterCondition) {
        // Only the rows that can pass are read; the record filter decides.
        FilterCondition c = m_filterCondition();
        if (!c.where.isEmpty()) {
            m_filterWhere = QLatin1Char('(') + c.where + QLatin1Char(')');
            m_filterValues = std::move(c.values);
        }
    }
    // Without sort keys the view is always built by the in-memory path, in rowid order. When the
    // SQL-ordered build finds a row out of order it returns false after it has already pushed
    // rows, so those rows are cleared before the in-memory build.
    if (!m_sort.empty() && buildViewInSqlOrder(filtering)) {
        m_sqlOrder = true;
        return;
    }
    m_view.clear();
    m_rowsRead.clear();
    dropTextKeys();
    buildViewSortedHere(filtering);
}

// The master condition comes first and the filter condition second; bindViewWhere() binds in the
// same order.
QString Dataset::viewWhere() const
{
    QStringList conditions;
    if (m_master)
        conditions << masterWhere();
    if (!m_filterWhere.isEmpty())
        conditions << m_filterWhere;
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
}

// Binds the master's link value and then the filter values from parameter 1, and returns the next
// free index. A detail with two filter values binds 1, 2 and 3 and returns 4.
int Dataset::bindViewWhere(Statement &st) const
{
    int i = 1;
    if (m_master)
        st.bind(i++, m_linkValue);
    for (const QVariant &v : m_filterValues)
        st.bind(i++, v);
    return i;
}

// True for one ascending key on a text field whose column has text affinity. Only then is SQLite's
// binary order the byte order of the stored texts, and the view can keep m_textKeys for binary
// searches.
bool Dataset::singleTextOrder() const
{
    return m_sort.size() == 1 && !m_sort[0].descending && isTextKind(m_sort[0].kind)
           && m_textColumns.contains(m_defs[size_t(m_sort[0].column)].column.toLower());
}

namespace {
// One sort key of a row as the view compares it: texts and dates by their
// UTF-8 bytes (NULL as empty), numbers as doubles (NULL as 0).
struct KeyValue {
    // Marks which of the two members holds the key.
    bool text = false;
    std::string bytes;   // compares bytes as unsigned, like memcmp
    double number = 0;
};

// Texts, NULLs and numbers are read straight from the SQLite column without building a QVariant.
// Any other storage, such as a blob in a text key or a text in a number key, goes through
// st.value() and is converted as sortKeysOf() converts it.
void readKey(const Statement &st, int col, bool text, KeyValue &out)
{
    out.text = text;
    sqlite3_stmt *h = st.handle();
    const int type = sqlite3_column_type(h, col);
    if (text) {
        if (type == SQLITE_NULL) {
            out.bytes.clear();
        } else if (type == SQLITE_TEXT) {
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(h, col));
            out.bytes.assign(p, p + sqlite3_column_bytes(h, col));
        } else {
            out.bytes = st.value(col).toString().toUtf8().toStdString();
        }
    } else {
        if (type == SQLITE_NULL)
            out.number = 0.0;
        else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            out.number = sqlite3_column_double(h, col);
        else
            out.number = st.value(col).toDouble();
    }
}

// Returns -1, 0 or 1 on the member `a.text` selects; both values are read for the same key, so
// they have the same kind.
int compareKey(const KeyValue &a, const KeyValue &b)
{
    if (a.text)
        return a.bytes < b.bytes ? -1 : (b.bytes < a.bytes ? 1 : 0);
    return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
}
}

namespace {
// ASCII characters that some other code point folds to (the Kelvin sign to
// "k", the long s to "s"): a case-insensitive match may start with either.
const std::array<bool, 128> &asciiWithForeignFolds()
{
    // Built once. For each ASCII code point, the entry is set when any member of its fold class
    // lies at or above 128, which means a case-insensitive match on that letter might begin with a
    // non-ASCII character.
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        for (char32_t c = 1; c < 128; ++c)
            for (const char32_t a : textkeys::foldClass(c))
                t[c] = t[c] || a >= 128;
        return t;
    }();
    return table;
}

// Raises the last code unit by one, so [prefix, bumped(prefix)) covers every text that starts with
// the prefix in binary order: "AB" gives "AC". The prefix must not be empty. Every caller passes
// ASCII only, and 127 becomes U+0080, whose UTF-8 bytes still sort above every ASCII byte.
QString bumped(const QString &prefix)
{
    QString s = prefix;
    s[s.size() - 1] = QChar(s.at(s.size() - 1).unicode() + 1);
    return s;
}
}

// Index ranges of a text column that hold every value the locate could
// match (a superset; the match function decides). Empty when no range helps.
static QString locateRanges(const QString &column, const QString &key, bool ci, bool partial, QVariantList *bounds)
{
    // The leading characters that can only match themselves collect in `fixed`. At the first
    // character that can vary, an OR of ranges is built for it and the function returns; later
    // characters are left to the match function. With case-sensitive matching, "AB1" partial gives
    // [ "AB1", "AB2" ), "AB1" exact gives = "AB1", and "ABé" gives [ "AB", "AC" ).
    if (key.isEmpty())
        return {};
    const QString col = column + QStringLiteral(" COLLATE BINARY");
    QString fixed;   // a prefix every match starts with, byte for byte
    for (qsizetype k = 0; k < key.size(); ++k) {
        const char16_t c = key.at(k).unicode();
        const bool ascii = c < 128 && c > 0;
        // A non-ASCII character always varies, so `fixed` holds ASCII only.
        bool varies = !ascii;
        // An ASCII character varies under case-insensitive matching when another ASCII character
        // folds like it, as 'a' and 'A' do, or when a character outside ASCII folds to it.
        if (ci && ascii) {
            const char32_t f = QChar::toCaseFolded(char32_t(c));
            for (char32_t a = 1; a < 128 && !varies; ++a)
                if (a != c && QChar::toCaseFolded(a) == f)
                    varies = true;
            if (asciiWithForeignFolds()[c])
                varies = true;
        }
        if (!ci && !ascii)
            varies = true;   // a fixed prefix of ASCII only keeps the ranges simple
        if (!varies) {
            fixed += QChar(c);
            continue;
        }
        QStringList parts;
        // Each ASCII character that folds like this one gives its own prefix range, fixed + that
        // character up to its bump.
        if (ci) {
            const char32_t f = QChar::toCaseFolded(char32_t(c));
            for (char32_t a = 1; a < 128; ++a) {
                if (QChar::toCaseFolded(a) != f)
                    continue;
                const QString lo = fixed + QChar(char16_t(a));
                parts << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(col);
                *bounds << lo << bumped(lo);
            }
        }
        // Where a character from U+0080 on could stand here, one more range covers them: texts
        // from fixed + U+0080 up to bumped(fixed), or every text from U+0080 up when nothing is
        // fixed.
        if (!ascii || (ci && asciiWithForeignFolds()[c])) {
            // Any character from U+0080 on at this place.
            if (ci || !ascii) {
                if (fixed.isEmpty()) {
                    parts << QStringLiteral("%1 >= ?").arg(col);
                    *bounds << QString(QChar(char16_t(0x80)));
                } else {
                    parts << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(col);
                    *bounds << fixed + QChar(char16_t(0x80)) << bumped(fixed);
                }
            }
        }
        // Every range built for this character is discarded, along with its bounds, and only the
        // fixed ASCII part is used. With nothing fixed, no range is given.
        if (!ci && !ascii) {
            // Case-sensitive: the fixed ASCII part is all a range can say.
            parts.clear();
            bounds->clear();
            if (fixed.isEmpty())
                return {};
            *bounds << fixed << bumped(fixed);
            return QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
        }
        // An empty result tells the caller to add no condition and to drop the bounds.
        return parts.isEmpty() ? QString() : QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
    }
    // No character varied, so `fixed` is the whole key: an exact match is one equality, and a
    // partial match is the key's prefix range.
    if (!partial) {
        *bounds << fixed;
        return QStringLiteral("%1 = ?").arg(col);
    }
    *bounds << fixed << bumped(fixed);
    return QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
}

// Lets SQLite order the rows (through an index where there is one) and
// checks, row by row, that its order is the view's: bytes, NULL equal to an
// empty text, ties by rowid. Returns false where they differ.
bool Dataset::buildViewInSqlOrder(bool filtering)
{
    // Gives, for each sort key, its column in the result.
    std::vector<int> keyCol(m_sort.size());
    // A detail holds the few rows of one master row: read them whole now.
    // So does a view filtered within its condition (the rows of a period):
    // the filter has read them whole already, and they are about to be
    // shown or printed.
    const bool conditioned = filtering && m_filterCondition && !m_filterWhere.isEmpty();
    // Rows are kept only for a detail or a conditioned filter and only when there are stored
    // fields; a detail keeps up to kRowsKept, a filtered view up to kFilteredRowsKept.
    const bool keepRows = (m_master || conditioned) && !m_stored.empty();
    const size_t rowsKept = m_master ? kRowsKept : kFilteredRowsKept;
    // When rows are kept or must pass the filter, every stored field is selected and each key sits
    // at 1 + its place in m_stored. Otherwise only the rowid and the key columns are selected,
    // with the keys at 1..n.
    const bool whole = (filtering || keepRows) && !m_stored.empty();
    // The same text each time while the definition stands (a detail builds
    // its view on every step of its master).
    QString &sql = m_viewSql[whole ? 1 : 0];
    if (whole) {
        for (size_t j = 0; j < m_sort.size(); ++j)
            keyCol[j] = 1 + int(std::find(m_stored.begin(), m_stored.end(), m_sort[j].column) - m_stored.begin());
    } else {
        for (size_t j = 0; j < m_sort.size(); ++j)
            keyCol[j] = int(j) + 1;
    }
    // The filter's condition may change between builds.
    if (m_viewSqlFilter[whole ? 1 : 0] != m_filterWhere) {
        sql.clear();
        m_viewSqlFilter[whole ? 1 : 0] = m_filterWhere;
    }
    if (sql.isEmpty()) {
        sql = QStringLiteral("SELECT rowid");
        if (whole)
            sql += QStringLiteral(", ") + selectList();
        else
            for (size_t j = 0; j < m_sort.size(); ++j)
                sql += QStringLiteral(", ") + quoteId(m_defs[size_t(m_sort[j].column)].column);
        sql += QStringLiteral(" FROM ") + quoteId(m_realTable);
        sql += viewWhere();
        sql += orderByClause();
    }

    // The statement is cached by the connection. The Resetter resets it on every way out, the
    // early false returns included, so it can be bound again on the next build.
    Statement &st = m_conn->cached(sql);
    struct Resetter {
        Statement &s;
        ~Resetter() { s.reset(); }
    } resetter{st};
    bindViewWhere(st);
    // On this fast path only the rowid and the one key column are read.
    bool textKeys = singleTextOrder();
    if (textKeys && !whole) {
        // One text column, read straight into the key bytes: the browsers'
        // code and name orders. Anything but texts and NULLs is left to
        // the general way of building the view.
        sqlite3_stmt *h = st.handle();
        bool wellFormed = true;
        qint64 prevRowid = 0;
        while (st.step()) {
            const qint64 rowid = sqlite3_column_int64(h, 0);
            // A text column holds texts and NULLs; a blob shows as its bytes,
            // which equal what Qt reads only when they are well-formed.
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(h, 1));
            std::string_view key;
            if (p) {
                key = std::string_view(p, size_t(sqlite3_column_bytes(h, 1)));
                if (!textkeys::wellFormed(key.data(), key.size())) {
                    // A blob whose bytes are not well-formed cannot match what Qt would read, so
                    // the general build takes over. A malformed TEXT only disables the text keys.
                    if (sqlite3_column_type(h, 1) != SQLITE_TEXT)
                        return false;
                    wellFormed = false;
                }
            } else if (sqlite3_column_type(h, 1) != SQLITE_NULL) {
                return false;
            }
            // A key less than the one before, or an equal key with a smaller rowid, means SQLite's
            // order differs from the view's. A NULL ahead of an empty text is an example: both
            // read as empty, so NULL at rowid 5 followed by '' at rowid 3 fails here and the
            // caller sorts in memory.
            if (!m_textKeys.empty()) {
                const int c = m_textKeys.back().compare(key);
                if (c > 0 || (c == 0 && prevRowid > rowid))
                    return false;
            }
            m_textKeys.push_back(key);
            m_view.push_back(rowid);
            prevRowid = rowid;
        }
        // The view stays in SQLite's order either way; only the byte keys are dropped when a text
        // was malformed.
        m_textKeysOk = wellFormed;
        if (!wellFormed)
            m_textKeys.clear();
        return true;
    }
    std::vector<KeyValue> prev(m_sort.size()), cur(m_sort.size());
    qint64 prevRowid = 0;
    bool first = true;
    Row tmp;
    // tmp is sized only when whole rows are read.
    if (filtering || keepRows)
        tmp.resize(m_defs.size());
    // Taken before any row is read and stored with the kept rows after the loop, so a change made
    // during the build makes those rows stale.
    const qint64 stamp = dataStamp();
    while (st.step()) {
        const qint64 rowid = st.int64(0);
        if (filtering || keepRows) {
            // tmp may have been moved into m_rowsRead on the row before.
            if (tmp.size() != m_defs.size())
                tmp.assign(m_defs.size(), QVariant());
            for (size_t j = 0; j < m_stored.size(); ++j)
                tmp[size_t(m_stored[j])] = st.value(int(j) + 1);
            // A rejected row neither enters the view nor takes part in the order check.
            if (filtering && !acceptRow(tmp))
                continue;
            // A row is kept only while every row of the view so far has been kept, so
            // m_rowsRead[i] always belongs to m_view[i], and keeping stops at the limit. A detail
            // with 1200 rows keeps its first 1000, and fetchRow() reads the rest by rowid.
            if (keepRows && m_rowsRead.size() == m_view.size() && m_rowsRead.size() < rowsKept) {
                // Calculated fields are emptied so a kept row holds only stored values, as a row
                // from fetchRow() does.
                for (size_t i = 0; i < m_defs.size(); ++i)
                    if (m_defs[i].calculated)
                        tmp[i] = QVariant();
                m_rowsRead.emplace_back(rowid, std::move(tmp));
                tmp.clear();
            }
        }
        for (size_t j = 0; j < m_sort.size(); ++j) {
            const FieldKind kind = m_sort[j].kind;
            readKey(st, keyCol[j], isTextKind(kind) || isDateKind(kind), cur[j]);
        }
        // The same check as the fast path, applied key by key with descending keys inverted.
        if (!first) {
            int c = 0;
            for (size_t j = 0; j < m_sort.size() && c == 0; ++j) {
                c = compareKey(prev[j], cur[j]);
                if (m_sort[j].descending)
                    c = -c;
            }
            if (c > 0 || (c == 0 && prevRowid > rowid))
                return false;
        }
        first = false;
        // Every key must be a NULL or a well-formed TEXT for the view to keep its byte keys. The
        // first that is not drops them for the whole view.
        if (textKeys) {
            const int type = sqlite3_column_type(st.handle(), keyCol[0]);
            if ((type == SQLITE_TEXT && textkeys::wellFormed(cur[0].bytes.data(), cur[0].bytes.size()))
                || type == SQLITE_NULL)
                m_textKeys.push_back(cur[0].bytes);
            else
                textKeys = false;
        }
        // The swap reuses the two key buffers instead of copying.
        prev.swap(cur);
        prevRowid = rowid;
        m_view.push_back(rowid);
    }
    m_rowsStamp = stamp;
    m_rowsDb = m_conn->handle();
    m_textKeysOk = textKeys;
    if (!textKeys)
        m_textKeys.clear();
    return true;
}

// Reads rowids in rowid order with either every stored field (for the filter) or only the key
// columns, then sorts here. With no sort keys the view stays in rowid order as read.
void Dataset::buildViewSortedHere(bool filtering)
{
    QString sql = QStringLiteral("SELECT rowid");
    if (filtering && !m_stored.empty())
        sql += QStringLiteral(", ") + selectList();
    else
        for (const SortKey &k : m_sort)
            sql += QStringLiteral(", ") + quoteId(m_defs[size_t(k.column)].column);
    sql += QStringLiteral(" FROM ") + quoteId(m_realTable);
    sql += viewWhere();
    // Every rowid of the table in stored order: SQLite reads them fastest
    // from its smallest index, in that index's order; sorted here after.
    const bool rowidsOnly = m_sort.empty() && !filtering && viewWhere().isEmpty();
    // With no order, no filter and no condition, only rowids are read; SQLite may return them in
    // an index's order, so they are sorted here when they are not already.
    if (rowidsOnly) {
        Statement st(*m_conn, sql);
        sqlite3_stmt *h = st.handle();
        while (st.step())
            m_view.push_back(sqlite3_column_int64(h, 0));
        if (!std::is_sorted(m_view.begin(), m_view.end()))
            std::sort(m_view.begin(), m_view.end());
        return;
    }
    // Rowid order makes equal keys end in rowid order after the stable sort, the same tie rule as
    // the SQL-ordered build.
    sql += QStringLiteral(" ORDER BY rowid");

    Statement st(*m_conn, sql);
    bindViewWhere(st);
    // The key bytes read as Qt reads them equal the stored ones only when
    // those are well-formed UTF-8 texts.
    bool textKeys = singleTextOrder();
    // The key's result column: its place after the rowid in the full select list when filtering,
    // otherwise the first key column.
    const int textKeyCol = !textKeys ? -1
                           : filtering && !m_stored.empty()
                               ? 1 + int(std::find(m_stored.begin(), m_stored.end(), m_sort[0].column) - m_stored.begin())
                               : 1;
    // tmp is reused for each row. Without filtering only the key fields are set, which is all
    // sortKeysOf() reads.
    Row tmp(m_defs.size());
    while (st.step()) {
        const qint64 rowid = st.int64(0);
        if (textKeys) {
            const int type = sqlite3_column_type(st.handle(), textKeyCol);
            if (type != SQLITE_NULL
                && (type != SQLITE_TEXT
                    || !textkeys::wellFormed(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), textKeyCol)),
                                             size_t(sqlite3_column_bytes(st.handle(), textKeyCol)))))
                textKeys = false;
        }
        if (filtering) {
            for (size_t j = 0; j < m_stored.size(); ++j)
                tmp[size_t(m_stored[j])] = st.value(int(j) + 1);
            if (!acceptRow(tmp))
                continue;
            m_view.push_back(rowid);
            if (!m_sort.empty())
                m_viewKeys.push_back(sortKeysOf(tmp));
        } else {
            m_view.push_back(rowid);
            if (!m_sort.empty()) {
                for (size_t j = 0; j < m_sort.size(); ++j)
                    tmp[size_t(m_sort[j].column)] = st.value(int(j) + 1);
                m_viewKeys.push_back(sortKeysOf(tmp));
            }
        }
    }
    // The view and its keys are reordered together through an index permutation, so m_viewKeys[i]
    // stays the key of m_view[i] and m_keysValid can be set.
    if (!m_sort.empty()) {
        std::vector<size_t> idx(m_view.size());
        std::iota(idx.begin(), idx.end(), 0);
        std::stable_sort(idx.begin(), idx.end(),
                         [this](size_t a, size_t b) { return keyLess(m_viewKeys[a], m_viewKeys[b]); });
        std::vector<qint64> view(m_view.size());
        std::vector<Keys> keys(m_view.size());
        for (size_t i = 0; i < idx.size(); ++i) {
            view[i] = m_view[idx[i]];
            keys[i] = std::move(m_viewKeys[idx[i]]);
        }
        m_view.swap(view);
        m_viewKeys.swap(keys);
        m_keysValid = true;
        // Byte keys are kept only when every key was a NULL or a well-formed TEXT; sortKeysOf()
        // gave NULL as an empty array.
        if (textKeys) {
            m_textKeys.reserve(m_viewKeys.size());
            for (const Keys &k : m_viewKeys) {
                const QByteArray b = k[0].toByteArray();
                m_textKeys.push_back(std::string_view(b.constData(), size_t(b.size())));
            }
            m_textKeysOk = true;
        }
    }
}

// The sort keys of every row in the view, read when a row has to be placed.
void Dataset::ensureViewKeys()
{
    if (m_sort.empty() || m_keysValid)
        return;
    QString sql = QStringLiteral("SELECT rowid");
    for (const SortKey &k : m_sort)
        sql += QStringLiteral(", ") + quoteId(m_defs[size_t(k.column)].column);
    sql += QStringLiteral(" FROM ") + quoteId(m_realTable);
    if (m_master)
        sql += QStringLiteral(" WHERE ") + masterWhere();
    QHash<qint64, Keys> byRowid;
    byRowid.reserve(qsizetype(m_view.size()));
    {
        Statement st(*m_conn, sql);
        if (m_master)
            st.bind(1, m_linkValue);
        Row tmp(m_defs.size());
        while (st.step()) {
            for (size_t j = 0; j < m_sort.size(); ++j)
                tmp[size_t(m_sort[j].column)] = st.value(int(j) + 1);
            byRowid.insert(st.int64(0), sortKeysOf(tmp));
        }
    }
    m_viewKeys.clear();
    m_viewKeys.reserve(m_view.size());
    const Keys none = sortKeysOf(Row(m_defs.size()));
    for (qint64 rowid : m_view)
        m_viewKeys.push_back(byRowid.value(rowid, none));
    m_keysValid = true;
}

// sqlite3_total_changes64() counts rows changed through this connection, so a stamp equal to a
// stored one means no write through it since. The handle is compared as well wherever a stamp is,
// because a new connection starts its count again. -1 means no stamp.
qint64 Dataset::dataStamp() const
{
    if (!m_conn || !m_conn->handle())
        return -1;
    return qint64(sqlite3_total_changes64(m_conn->handle()));
}

// A rowid of 0 in m_fresh marks that no row is held. The row is handed over only for the same
// rowid, stamp, handle and field count, and m_fresh is cleared either way, so it is used at most
// once.
bool Dataset::takeFresh(qint64 rowid, Row &row)
{
    if (m_fresh.first == 0)
        return false;
    const bool same = m_fresh.first == rowid && m_freshStamp == dataStamp() && m_freshDb == m_conn->handle()
                      && m_fresh.second.size() == m_defs.size();
    if (same)
        row = std::move(m_fresh.second);
    m_fresh = {};
    return same;
}

// Tries the row kept by the view's build at index `at` first, while the stamp and handle still
// match (stale kept rows are dropped), then the row just posted, then a single read by rowid. With
// `take` the kept row is moved out and left empty, so the size check fails for it afterwards.
bool Dataset::fetchRow(qint64 rowid, Row &row, int at, bool take)
{
    if (!m_rowsRead.empty()) {
        if (m_rowsStamp == dataStamp() && m_rowsDb == m_conn->handle()) {
            // Taken rows are marked with an impossible size.
            auto &kept = m_rowsRead;
            if (at >= 0 && size_t(at) < kept.size() && kept[size_t(at)].first == rowid
                && kept[size_t(at)].second.size() == m_defs.size()) {
                if (take)
                    row = std::move(kept[size_t(at)].second);
                else
                    row = kept[size_t(at)].second;
                if (take)
                    kept[size_t(at)].second.clear();
                return true;
            }
        } else {
            m_rowsRead.clear();
        }
    }
    if (takeFresh(rowid, row))
        return true;
    Statement &st = m_conn->cached(m_loadSql);
    st.bind(1, rowid);
    const bool found = st.step();
    // A row of the right size is reused, so its storage is not reallocated. A missing row leaves
    // every field null and returns false.
    if (found && row.size() == m_defs.size()) {
        // The row read before it (the cursor's last one) is overwritten in
        // place: every stored field is read, every calculated one emptied.
        for (size_t i = 0; i < m_defs.size(); ++i)
            if (m_defs[i].calculated)
                row[i] = QVariant();
    } else {
        row.assign(m_defs.size(), QVariant());
    }
    if (found && !m_stored.empty())
        for (size_t j = 0; j < m_stored.size(); ++j)
            row[size_t(m_stored[j])] = st.value(int(j));
    // The cached load statement is reset so the next call can bind it again.
    st.reset();
    return found;
}

namespace {
// The number of rows one read-ahead query fetches.
constexpr int kStepRows = 16;
}

// When the cursor moves by exactly one row, reads the current row with the next fifteen in the
// same direction, and returns later steps from them. Returns false to let the caller read the row
// another way.
bool Dataset::stepRow(int at, int previous, Row &row)
{
    // Only a table of its own (a detail reads its rows with its view).
    if (m_master || m_stored.empty() || !m_conn)
        return false;
    const qint64 stamp = dataStamp();
    // Another program's writes are not counted here: rows read ahead are
    // used only while the keys come in quick succession.
    if (m_stepStamp != stamp || m_stepDb != m_conn->handle() || !m_stepTime.isValid()
        || m_stepTime.elapsed() > 250) {
        m_stepRows.clear();
        m_stepStamp = stamp;
        m_stepDb = m_conn->handle();
    }
    const qint64 rowid = m_view[size_t(at)];
    for (auto &kept : m_stepRows)
        if (kept.first == rowid && kept.second.size() == m_defs.size()) {
            row = std::move(kept.second);
            kept.second.clear();   // taken
            return true;
        }
    // Stepping on, forwards or back: the rows ahead in the same direction.
    const int irany = previous < 0 ? 0 : at == previous + 1 ? 1 : at == previous - 1 ? -1 : 0;
    if (irany == 0)
        return false;
    if (m_stepSql.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < kStepRows; ++i)
            marks << QStringLiteral("?");
        m_stepSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                        .arg(selectList(), quoteId(m_realTable), marks.join(QLatin1Char(',')));
    }
    Statement &st = m_conn->cached(m_stepSql);
    struct Resetter {
        Statement &s;
        ~Resetter() { s.reset(); }
    } resetter{st};
    // Positions outside the view are bound as NULL, which matches no rowid. At 2 stepping back,
    // the query asks for view[2], view[1] and view[0], and thirteen NULLs.
    for (int i = 0; i < kStepRows; ++i) {
        const qint64 j = qint64(at) + qint64(irany) * i;
        if (j >= 0 && j < qint64(m_view.size()))
            sqlite3_bind_int64(st.handle(), i + 1, m_view[size_t(j)]);
        else
            sqlite3_bind_null(st.handle(), i + 1);
    }
    // The timer is restarted at each batch, so the 250 ms counts from the last read.
    m_stepRows.clear();
    m_stepTime.start();
    bool found = false;
    // The current row is moved to the caller, and the others are kept until the next step takes
    // them.
    while (st.step()) {
        Row r(m_defs.size());
        for (size_t j = 0; j < m_stored.size(); ++j)
            r[size_t(m_stored[j])] = st.value(int(j) + 1);
        const qint64 id = st.int64(0);
        if (id == rowid) {
            row = std::move(r);
            found = true;
        } else {
            m_stepRows.emplace_back(id, std::move(r));
        }
    }
    return found;
}

// Loads the current row with no row already in hand.
void Dataset::loadCurrent() { loadCurrent(nullptr); }

// Fills m_buf with the row at m_cur, or with nulls when m_cur is outside the view. A row passed in
// is used as it is; otherwise each source is tried in turn, and a row that cannot be read anywhere
// throws after the buffers are emptied.
void Dataset::loadCurrent(Row *read)
{
    m_loadedStamp = -1;
    if (m_cur >= 0 && m_cur < int(m_view.size())) {
        // The index loaded before tells stepRow() in which direction the cursor moves.
        const int elozo = m_lastLoaded;
        m_lastLoaded = m_cur;
        bool megvan = false;
        if (read) {
            m_fresh = {};
            m_orig = std::move(*read);
            megvan = true;
        } else {
            // A row just posted is in hand already. A row kept from reading
            // a filtered view is handed over: its rows are walked once, in
            // order, for a report or a list (a detail keeps its few rows for
            // its grid). Other rows are read a few ahead as the cursor steps.
            const bool kept = size_t(m_cur) < m_rowsRead.size()
                              && m_rowsRead[size_t(m_cur)].second.size() == m_defs.size();
            // A non-detail takes its kept row out for good; stepRow() runs only in Browse and only
            // for a row the view did not keep.
            megvan = takeFresh(m_view[size_t(m_cur)], m_orig)
                     || (kept && !m_master && fetchRow(m_view[size_t(m_cur)], m_orig, m_cur, true))
                     || (!kept && m_state == Browse && stepRow(m_cur, elozo, m_orig));
        }
        // For a detail, this fetchRow() copies the kept row without taking it, so the grid can
        // show it again.
        if (!megvan && !fetchRow(m_view[size_t(m_cur)], m_orig, m_cur)) {
            // Shown as an empty row it would pass for real data.
            m_orig.assign(m_defs.size(), QVariant());
            m_origStale = false;
            m_buf = m_orig;
            throw DatabaseError(QStringLiteral("A(z) „%1” tábla egy sora nem olvasható: közben törölték, vagy az "
                                               "adatbázis sérült. Frissítse a listát; ha a hiba megmarad, állítsa "
                                               "vissza a legutóbbi mentést.").arg(m_table),
                                0, QStringLiteral("rowid %1").arg(m_view[size_t(m_cur)]));
        }
        // The row as read becomes the current one; without a calculation,
        // which may set stored fields too, its copy as read is made only
        // when an edit begins (keepOriginal).
        if (m_onCalc) {
            m_buf = m_orig;
            m_origStale = false;
        } else {
            m_buf.swap(m_orig);
            m_origStale = true;
        }
        runCalc(m_buf);
        // Records which row was loaded and at what stamp, for currentRowFresh().
        m_loadedRowid = m_view[size_t(m_cur)];
        m_loadedStamp = dataStamp();
        m_loadedDb = m_conn ? static_cast<const void *>(m_conn->handle()) : nullptr;
    } else {
        // An empty view or out-of-range cursor leaves an all-null buffer, and the row counts as
        // not loaded.
        m_orig.assign(m_defs.size(), QVariant());
        m_origStale = false;
        m_buf = m_orig;
        m_loadedStamp = -1;
    }
}

// True only when the buffer holds the current view row as it was after the last change through
// this connection on the same database handle.
bool Dataset::currentRowFresh() const
{
    return m_state == Browse && m_cur >= 0 && m_cur < int(m_view.size()) && m_loadedStamp >= 0
           && m_loadedRowid == m_view[size_t(m_cur)] && m_loadedStamp == dataStamp() && m_conn
           && m_loadedDb == m_conn->handle();
}

// ----------------------------------------------------------------- editing

int Dataset::placeRow(qint64 rowid)
{
    // The view is changed by hand now, so it no longer stands for SQLite's order.
    dropSpareView();
    m_sqlOrder = false;
    if (m_sort.empty()) {
        m_view.push_back(rowid);
        return int(m_view.size()) - 1;
    }
    // When the insert returned its row, fetchRow() takes it from m_fresh here; the row is then
    // stored as m_fresh again so that loadCurrent() after the post gets it without another read.
    Row row;
    fetchRow(rowid, row);
    // The post reads the row back at once: it may take this one.
    m_fresh = {rowid, row};
    m_freshStamp = dataStamp();
    m_freshDb = m_conn->handle();
    // Only a NULL or string key can be placed among the byte keys; any other key drops them and
    // falls to the general search.
    if (m_textKeysOk) {
        // By the key bytes, then the row number.
        const QVariant &v = row[size_t(m_sort[0].column)];
        if (v.isNull() || v.typeId() == QMetaType::QString) {
            const QByteArray b = v.isNull() ? QByteArray() : v.toString().toUtf8();
            std::string key(b.constData(), size_t(b.size()));
            const size_t lo = textKeyPosition(key, rowid);
            m_textKeys.insert(lo, key);
            m_view.insert(m_view.begin() + qptrdiff(lo), rowid);
            if (m_keysValid)
                m_viewKeys.insert(m_viewKeys.begin() + qptrdiff(lo), sortKeysOf(row));
            return int(lo);
        }
        dropTextKeys();
    }
    dropTextKeys();
    ensureViewKeys();
    Keys keys = sortKeysOf(row);
    // upper_bound places the row after every row with equal keys. With keys [a, b, b, c], a new b
    // goes to index 3, after the existing b's.
    auto it = std::upper_bound(m_viewKeys.begin(), m_viewKeys.end(), keys,
                               [this](const Keys &a, const Keys &b) {
                                   return keyLess(a, b);
                               });
    const auto pos = it - m_viewKeys.begin();
    m_viewKeys.insert(it, std::move(keys));
    m_view.insert(m_view.begin() + pos, rowid);
    return int(pos);
}

// Finds the rowid by a linear search and erases the entry at the same index from the byte keys and
// view keys, so all three stay aligned. An unknown rowid changes nothing.
void Dataset::removeFromView(qint64 rowid)
{
    const auto it = std::find(m_view.begin(), m_view.end(), rowid);
    if (it == m_view.end())
        return;
    const auto pos = it - m_view.begin();
    m_view.erase(it);
    dropSpareView();
    if (m_textKeysOk && size_t(pos) < m_textKeys.size())
        m_textKeys.erase(size_t(pos));
    if (m_keysValid && size_t(pos) < m_viewKeys.size())
        m_viewKeys.erase(m_viewKeys.begin() + pos);
}

// Writes the edited buffer with an INSERT or an UPDATE, then keeps the view in order without
// rebuilding it. Nothing happens when postPending() says there is nothing to write.
void Dataset::post()
{
    if (!postPending())
        return;
    if (m_state == Insert) {
        // The columns that get a value (the others keep the table's
        // defaults): one INSERT per such shape, prepared once and kept, as an
        // import posts thousands of rows of the same shape.
        QByteArray shape(qsizetype(m_stored.size()), '0');
        for (size_t j = 0; j < m_stored.size(); ++j) {
            const QVariant &v = m_buf[size_t(m_stored[j])];
            if (v.isValid() && !v.isNull())
                shape[qsizetype(j)] = '1';
        }
        const QString *sql = nullptr;
        for (const auto &[sh, text] : m_insertSql)
            if (sh == shape) {
                sql = &text;
                break;
            }
        if (!sql) {
            QStringList cols, marks;
            for (size_t j = 0; j < m_stored.size(); ++j) {
                if (shape[qsizetype(j)] != '1')
                    continue;
                cols << quoteId(m_defs[size_t(m_stored[j])].column);
                marks << QStringLiteral("?");
            }
            // At most 16 shapes are kept. The whole cache is emptied when it is full.
            if (m_insertSql.size() >= 16)
                m_insertSql.clear();
            const QString table = quoteId(m_realTable);
            QString text = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
            // The row as stored (defaults and all) comes back with the
            // insert, so the post need not read it again.
            if (!m_stored.empty() && sqlite3_libversion_number() >= 3035000)
                text += QStringLiteral(" RETURNING ") + selectList();
            m_insertSql.emplace_back(shape, text);
            sql = &m_insertSql.back().second;
        }
        m_conn->checkFailure(*sql);
        // Taken before the insert so the change count can show whether this insert was the only
        // change.
        const qint64 before = dataStamp();
        {
            Statement &st = m_conn->cached(*sql);
            int k = 0;
            for (size_t j = 0; j < m_stored.size(); ++j)
                if (shape[qsizetype(j)] == '1')
                    st.bind(++k, m_buf[size_t(m_stored[j])]);
            // Checked as a statement's run checks it, besides the check above.
            m_conn->checkFailure(*sql);
            Row stored;
            // The returned row is used only when it has one column per stored field.
            if (st.step() && st.columnCount() == int(m_stored.size())) {
                stored.assign(m_defs.size(), QVariant());
                for (size_t j = 0; j < m_stored.size(); ++j)
                    stored[size_t(m_stored[j])] = st.value(int(j));
            }
            // Steps to the end so that the statement finishes.
            while (st.step()) {
            }
            if (!stored.empty()) {
                m_fresh = {m_conn->lastInsertRowid(), std::move(stored)};
                m_freshStamp = dataStamp();
                m_freshDb = m_conn->handle();
            }
        }
        const qint64 rowid = m_conn->lastInsertRowid();
        m_state = Browse;
        invalidateCache();
        m_cur = placeRow(rowid);
        // Our own new row, placed in the view: the view still matches the data.
        if (before >= 0 && m_viewStamp == before && dataStamp() == before + 1)
            m_viewStamp = before + 1;
    } else {
        // Only stored fields whose value or nullness differs from m_orig are written.
        QStringList sets;
        QVariantList values;
        bool keyChanged = false;
        for (int i : m_stored) {
            const QVariant &v = m_buf[size_t(i)];
            const QVariant &o = m_orig[size_t(i)];
            if (v.isNull() == o.isNull() && v == o)
                continue;
            sets << quoteId(m_defs[size_t(i)].column) + QStringLiteral(" = ?");
            values << v;
            // Changing any sort key means the row must move within the view.
            for (const SortKey &k : m_sort)
                if (k.column == i)
                    keyChanged = true;
        }
        const qint64 rowid = m_view[size_t(m_cur)];
        // With no changed field no statement runs, but the dataset still returns to Browse.
        if (!sets.isEmpty()) {
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteId(m_realTable), sets.join(QLatin1String(", ")));
            m_conn->checkFailure(sql);
            const qint64 before = dataStamp();
            Statement st(*m_conn, sql);
            values << rowid;
            st.bindAll(values);
            st.run();
            // Our own change of one row outside the order: the view still
            // matches the data.
            if (!keyChanged && before >= 0 && m_viewStamp == before && dataStamp() == before + 1)
                m_viewStamp = before + 1;
            // No row changed: it was deleted since it was read.
            if (m_conn->changes() == 0)
                throw DatabaseError(QStringLiteral("A módosítás nem menthető: a sort („%1” tábla) közben törölték. "
                                                   "Frissítse a listát, és vigye fel újra.").arg(m_table),
                                    0, sql);
        }
        m_state = Browse;
        invalidateCache();
        // The row is taken out at its old place and placed again by its new keys, and the cursor
        // follows it.
        if (keyChanged) {
            removeFromView(rowid);
            m_cur = placeRow(rowid);
        }
    }
    postDone();
}

// Returns an owner of a Connection::ReadTransaction on this dataset's connection, held for as long
// as the caller keeps the pointer. Without an open connection it returns an empty pointer.
std::shared_ptr<void> Dataset::holdReads()
{
    if (!m_conn || !m_conn->handle())
        return {};
    return std::make_shared<Connection::ReadTransaction>(m_conn.data());
}

// The current rowid and index are remembered before the rebuild, so showRowAgain() can return to
// the same row or near its old place.
void Dataset::refresh()
{
    requireActive();
    checkBrowseMode();
    const qint64 rowid = bookmark();
    const int oldIndex = m_cur;
    rebuildView();
    showRowAgain(rowid, oldIndex);
}

// ------------------------------------------------ pending row, rolled back

struct Dataset::Pending {
    State state = Inactive;
    std::vector<qint64> view;
    std::vector<Keys> viewKeys;
    bool keysValid = false;
    bool sqlOrder = false;
    textkeys::KeyList textKeys;
    bool textKeysOk = false;
    int cur = -1;
    bool bof = true, eof = true;
    int insertReturn = -1;
    Row orig, buf;
    QVariant linkValue;
    bool linkSet = false;
};

std::shared_ptr<const Dataset::Pending> Dataset::pending() const
{
    auto p = std::make_shared<Pending>();
    p->state = m_state;
    p->view = m_view;
    p->viewKeys = m_viewKeys;
    p->keysValid = m_keysValid;
    p->sqlOrder = m_sqlOrder;
    p->textKeys = m_textKeys;
    p->textKeysOk = m_textKeysOk;
    p->cur = m_cur;
    p->bof = m_bof;
    p->eof = m_eof;
    p->insertReturn = m_insertReturn;
    // While m_origStale is set, m_orig does not hold the row as read. m_buf with its calculated
    // fields emptied stands for it instead.
    if (m_origStale) {
        p->orig = m_buf;
        for (size_t i = 0; i < m_defs.size() && i < p->orig.size(); ++i)
            if (m_defs[i].calculated)
                p->orig[i] = QVariant();
    } else {
        p->orig = m_orig;
    }
    p->buf = m_buf;
    p->linkValue = m_linkValue;
    p->linkSet = m_linkSet;
    return p;
}

// Does nothing on a closed dataset or with a snapshot taken while closed.
void Dataset::restorePending(const Pending &p)
{
    if (!active() || p.state == Inactive)
        return;
    m_state = p.state;
    m_view = p.view;
    m_viewKeys = p.viewKeys;
    m_keysValid = p.keysValid;
    m_sqlOrder = p.sqlOrder;
    m_textKeys = p.textKeys;
    m_textKeysOk = p.textKeysOk;
    m_cur = p.cur;
    m_bof = p.bof;
    m_eof = p.eof;
    m_insertReturn = p.insertReturn;
    m_orig = p.orig;
    m_origStale = false;
    m_buf = p.buf;
    // The loaded row counts as not fresh, and m_viewStamp -1 stops every shortcut that needs the
    // view to match the data until the next rebuild.
    m_loadedStamp = -1;
    m_active = &m_buf;
    m_linkValue = p.linkValue;
    m_linkSet = p.linkSet;
    // Nothing read since the rollback is known to match the database.
    m_rowsRead.clear();
    m_viewStamp = -1;
    dropSpareView();
    invalidateCache();
    // The bound controls are told; the details are not moved, which would
    // read the database.
    if (m_disabled == 0) {
        emit stateChanged();
        emit layoutChanged();
        emit recordChanged();
    }
}

// ---------------------------------------------------------------- bookmarks

qint64 Dataset::bookmark() const
{
    // The current row's rowid, or -1 with no current row.
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        return -1;
    return m_view[size_t(m_cur)];
}

// A linear search of the view.
bool Dataset::bookmarkValid(qint64 bm) const
{
    return std::find(m_view.begin(), m_view.end(), bm) != m_view.end();
}

// Throws when the rowid is no longer in the view, for instance after a filter or a rebuild;
// otherwise the cursor moves to the row and both ends flags clear.
void Dataset::gotoBookmark(qint64 bm)
{
    requireActive();
    checkBrowseMode();
    const auto it = std::find(m_view.begin(), m_view.end(), bm);
    if (it == m_view.end())
        throw DatabaseError(QStringLiteral("A keresett sor már nem található (%1).").arg(m_table));
    moveTo(int(it - m_view.begin()));
    m_bof = m_eof = false;
}

// ------------------------------------------------------- order and filter

QString Dataset::orderKeyOf(const std::vector<SortKey> &keys)
{
    QString k = QStringLiteral("o");
    for (const SortKey &s : keys)
        k += QString::number(s.column) + (s.descending ? QLatin1Char('d') : QLatin1Char('a'));
    return k;
}

// A filter may read more than the table (the filter box), so a filtered
// view is never kept; nor one of an empty master.
bool Dataset::viewReusable() const
{
    return !(m_filtered && m_onFilter) && !(m_master && masterEmpty());
}

// Moves the current view out, as a spare of the current order.
Dataset::SpareView Dataset::takeView()
{
    SpareView v;
    v.order = orderKeyOf(m_sort);
    v.view.swap(m_view);
    v.textKeys.swap(m_textKeys);
    v.textKeysOk = m_textKeysOk;
    v.sqlOrder = m_sqlOrder;
    v.stamp = m_viewStamp;
    v.db = m_viewDb;
    m_textKeysOk = false;
    m_viewKeys.clear();
    m_keysValid = false;
    return v;
}

// Makes the spare of `order` the view, when it was read from the data as it is.
bool Dataset::useSpare(const QString &order)
{
    const qint64 stamp = dataStamp();
    const void *db = m_conn ? static_cast<const void *>(m_conn->handle()) : nullptr;
    if (!viewReusable() || stamp < 0)
        return false;
    for (auto it = m_spares.begin(); it != m_spares.end(); ++it) {
        if (it->order != order || it->stamp != stamp || it->db != db)
            continue;
        m_view.swap(it->view);
        m_textKeys.swap(it->textKeys);
        m_textKeysOk = it->textKeysOk;
        m_sqlOrder = it->sqlOrder;
        m_viewStamp = stamp;
        m_viewDb = db;
        m_viewKeys.clear();
        m_keysValid = false;
        m_spares.erase(it);
        invalidateCache();
        return true;
    }
    return false;
}

// A view without a stamp cannot be checked later, so it is not kept. A spare of the same order is
// replaced, and the newest goes to the front, where setFiltered() and prepareOrder() also put
// theirs.
void Dataset::keepSpare(SpareView &&spare)
{
    if (spare.stamp < 0)
        return;
    for (auto it = m_spares.begin(); it != m_spares.end();)
        it = it->order == spare.order ? m_spares.erase(it) : it + 1;
    m_spares.insert(m_spares.begin(), std::move(spare));
    // Code, name and stored order are what the browsers switch between.
    if (m_spares.size() > 3)
        m_spares.pop_back();
}

// The text is stored even while closed; open() parses it.
void Dataset::setOrder(const QString &order)
{
    // The same text again (the browsers' search asks at every key): the
    // view already is in that order.
    const bool same = active() && order == m_orderText;
    m_orderText = order;
    if (!active())
        return;
    checkBrowseMode();
    if (same)
        return;
    // The old keys are kept to compare with the new ones and to label the outgoing view.
    const std::vector<SortKey> before = m_sort;
    parseOrder();
    auto sameKeys = [](const std::vector<SortKey> &a, const std::vector<SortKey> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].column != b[i].column || a[i].descending != b[i].descending)
                return false;
        return true;
    };
    // The same order again: the view already is in it.
    if (sameKeys(before, m_sort))
        return;
    const qint64 rowid = bookmark();
    const bool reusable = viewReusable();
    // m_sort is set back to the old keys for takeView(), so the outgoing view is labelled with the
    // order it really has, and then the new keys return.
    std::vector<SortKey> now;
    now.swap(m_sort);
    m_sort = before;
    SpareView outgoing = takeView();
    m_sort.swap(now);
    if (!useSpare(orderKeyOf(m_sort))) {
        // The rebuild drops the spares; these stay valid.
        std::vector<SpareView> spares;
        spares.swap(m_spares);
        m_view.reserve(outgoing.view.size());
        if (singleTextOrder())
            m_textKeys.reserve(outgoing.view.size());
        rebuildView();
        m_spares.swap(spares);
    }
    if (reusable)
        keepSpare(std::move(outgoing));
    // The cursor stays on the same row in its new place, or goes to the first row when that row is
    // gone.
    const int at = rowid >= 0 ? indexOfRowByKey(rowid) : -1;
    m_cur = at >= 0 ? at : (m_view.empty() ? -1 : 0);
    loadCurrent();
    emitLayout();
    emitRecord();
}

// Builds the view of another order aside and keeps it as a spare, leaving the current view, keys
// and cursor as they were. It does nothing outside Browse, for a view that cannot be kept, or when
// the order is current or a fresh spare already has it.
void Dataset::prepareOrder(const QString &order)
{
    if (!active() || m_state != Browse || !viewReusable())
        return;
    const std::vector<SortKey> current = m_sort;
    std::vector<SortKey> wanted = parsedOrder(order);
    const QString key = orderKeyOf(wanted);
    bool ready = key == orderKeyOf(current);
    for (const SpareView &s : m_spares)
        if (s.order == key && s.stamp == dataStamp() && s.db == m_conn->handle())
            ready = true;
    if (ready)
        return;
    // Read the other order aside, then put everything back as it was.
    const bool sqlOrder = m_sqlOrder;
    std::vector<Keys> viewKeys;
    viewKeys.swap(m_viewKeys);
    const bool keysValid = m_keysValid;
    SpareView now = takeView();
    std::vector<SpareView> spares;
    spares.swap(m_spares);
    m_sort.swap(wanted);
    // Both before and after the aside build the cached view SQL is forgotten, since it belongs to
    // whichever order m_sort held.
    forgetViewSql();   // the cached query is the current order's
    SpareView built;
    try {
        rebuildView();
        built = takeView();
    } catch (...) {
        built = SpareView();
    }
    m_sort = current;
    forgetViewSql();
    m_view.swap(now.view);
    m_textKeys.swap(now.textKeys);
    m_textKeysOk = now.textKeysOk;
    m_sqlOrder = sqlOrder;
    m_viewStamp = now.stamp;
    m_viewDb = now.db;
    m_viewKeys.swap(viewKeys);
    m_keysValid = keysValid;
    m_spares.swap(spares);
    keepSpare(std::move(built));
}

// Builds another order's view `rows` rows at a time and returns true while rows remain, so a
// caller repeats it until false. Only one ascending text column over the whole table is built in
// pieces; other orders are built at once through prepareOrder().
bool Dataset::prepareOrderPart(const QString &order, int rows)
{
    if (!active() || m_state != Browse || !viewReusable() || !m_conn) {
        m_ahead.reset();
        return false;
    }
    const std::vector<SortKey> wanted = parsedOrder(order);
    const QString key = orderKeyOf(wanted);
    const qint64 stamp = dataStamp();
    const void *db = m_conn->handle();
    bool ready = key == orderKeyOf(m_sort);
    for (const SpareView &s : m_spares)
        if (s.order == key && s.stamp == stamp && s.db == db)
            ready = true;
    if (ready || stamp < 0) {
        m_ahead.reset();
        return false;
    }
    // In pieces: one ascending text column over the whole table, the
    // browsers' code and name orders. Anything else is read at once.
    const int column = wanted.size() == 1 ? wanted[0].column : -1;
    const bool pieces = column >= 0 && !m_master && !wanted[0].descending && isTextKind(wanted[0].kind)
                        && !m_defs[size_t(column)].calculated
                        && m_textColumns.contains(m_defs[size_t(column)].column.toLower());
    if (!pieces) {
        m_ahead.reset();
        prepareOrder(order);
        return false;
    }
    // A piece read before a change of the data is of no use.
    if (!m_ahead || m_ahead->built.order != key || m_ahead->built.stamp != stamp || m_ahead->built.db != db) {
        m_ahead = std::make_unique<ReadAhead>();
        m_ahead->built.order = key;
        m_ahead->built.stamp = stamp;
        m_ahead->built.db = db;
        m_ahead->built.sqlOrder = true;
        m_ahead->built.textKeysOk = true;
    }
    bool more = false;
    bool ok = false;
    try {
        ok = readAheadPiece(*m_ahead, column, std::max(rows, 1), &more);
    } catch (...) {
        m_ahead.reset();
        throw;
    }
    // A key that is not a TEXT, or SQLite's order differing from the bytes, sends the order to the
    // general build.
    if (!ok) {
        // Keys SQLite does not order as texts: the general way reads them.
        m_ahead.reset();
        prepareOrder(order);
        return false;
    }
    if (more)
        return true;
    SpareView built = std::move(m_ahead->built);
    m_ahead.reset();
    // Byte keys from a malformed text would not match what Qt reads, so they are dropped.
    if (!built.textKeysOk)
        built.textKeys.clear();
    keepSpare(std::move(built));
    return false;
}

// Reads one piece with keyset paging. Rows with a NULL key come first, in rowid order after the
// last rowid read; then the non-null keys come in key-then-rowid order after the last (key, rowid)
// pair. With rows = 500 and 120 NULL rows, one call reads those 120 and then 380 keyed rows.
bool Dataset::readAheadPiece(ReadAhead &a, int column, int rows, bool *more)
{
    const QString col = quoteId(m_defs[size_t(column)].column);
    const QString table = quoteId(m_realTable);
    int read = 0;
    // NULL rows come first because SQLite sorts NULL before every text. Each gets an empty key, as
    // the other builds give a NULL.
    if (a.nulls) {
        // The rows without a key come first, by rowid.
        Statement &st = m_conn->cached(
            a.any ? QStringLiteral("SELECT rowid FROM %1 WHERE %2 IS NULL AND rowid > ? ORDER BY rowid LIMIT ?").arg(table, col)
                  : QStringLiteral("SELECT rowid FROM %1 WHERE %2 IS NULL ORDER BY rowid LIMIT ?").arg(table, col));
        struct Resetter {
            Statement &s;
            ~Resetter() { s.reset(); }
        } resetter{st};
        int i = 1;
        if (a.any)
            sqlite3_bind_int64(st.handle(), i++, a.lastRowid);
        sqlite3_bind_int(st.handle(), i, rows);
        while (st.step()) {
            a.lastRowid = sqlite3_column_int64(st.handle(), 0);
            a.any = true;
            a.built.view.push_back(a.lastRowid);
            a.built.textKeys.push_back(std::string_view());
            ++read;
        }
        // A full piece means more NULL rows may remain. Otherwise the second phase starts without
        // a lower bound and with the rows left.
        if (read == rows) {
            *more = true;
            return true;
        }
        a.nulls = false;
        a.any = false;
        rows -= read;
        read = 0;
    }
    Statement &st = m_conn->cached(
        a.any ? QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %2 IS NOT NULL AND (%2 COLLATE BINARY, rowid) > (?, ?)"
                               " ORDER BY %2 COLLATE BINARY, rowid LIMIT ?")
                    .arg(table, col)
              : QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2 COLLATE BINARY, rowid LIMIT ?")
                    .arg(table, col));
    struct Resetter {
        Statement &s;
        ~Resetter() { s.reset(); }
    } resetter{st};
    sqlite3_stmt *h = st.handle();
    int i = 1;
    if (a.any) {
        // SQLITE_TRANSIENT makes SQLite copy the key, since lastKey is overwritten while the
        // statement runs.
        sqlite3_bind_text(h, i++, a.lastKey.data(), int(a.lastKey.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(h, i++, a.lastRowid);
    }
    sqlite3_bind_int(h, i, rows);
    while (st.step()) {
        // A key that is no text (a number or a blob) orders differently.
        if (sqlite3_column_type(h, 1) != SQLITE_TEXT)
            return false;
        const qint64 rowid = sqlite3_column_int64(h, 0);
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(h, 1));
        const std::string_view key(p, size_t(sqlite3_column_bytes(h, 1)));
        if (!textkeys::wellFormed(key.data(), key.size()))
            a.built.textKeysOk = false;
        // The same order check as buildViewInSqlOrder(), across pieces as well, because the list
        // holds every key read so far.
        if (!a.built.textKeys.empty()) {
            const int c = a.built.textKeys.back().compare(key);
            if (c > 0 || (c == 0 && a.built.view.back() > rowid))
                return false;
        }
        a.built.textKeys.push_back(key);
        a.built.view.push_back(rowid);
        a.lastKey.assign(key);
        a.lastRowid = rowid;
        a.any = true;
        ++read;
    }
    *more = read == rows;
    return true;
}

// The view is rebuilt and the cursor moved to its first row only when the filter is on and the
// dataset is open.
void Dataset::setOnFilterRecord(std::function<bool(DatasetBase &)> handler)
{
    m_onFilter = std::move(handler);
    if (active() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        first();
        emitLayout();
    }
}

// Turning the filter on keeps the unfiltered view as the front spare. Turning it off takes that
// spare back when the data has not changed, and rebuilds otherwise.
void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (!active())
        return;
    checkBrowseMode();
    // The unfiltered view is kept aside while the filter is on, and taken
    // back when it goes off and nothing changed meanwhile.
    std::vector<SpareView> spares;
    spares.swap(m_spares);
    if (on && m_onFilter) {
        // The unfiltered view's reusability is judged with the filter switched off for a moment,
        // since viewReusable() refuses every filtered view.
        m_filtered = false;
        const bool keep = viewReusable();
        m_filtered = true;
        SpareView unfiltered = takeView();
        if (keep)
            spares.insert(spares.begin(), std::move(unfiltered));
        rebuildView();
    } else {
        // useSpare() searches m_spares, so the held list is put there for the search and taken out
        // again before any rebuild, which would drop it.
        m_spares.swap(spares);
        if (!useSpare(orderKeyOf(m_sort))) {
            spares.swap(m_spares);
            rebuildView();
        } else {
            spares.swap(m_spares);
        }
    }
    m_spares.swap(spares);
    // As in keepSpare(), at most three spares are kept.
    if (m_spares.size() > 3)
        m_spares.resize(3);
    showFirstRow();
    emitLayout();
    emitRecord();
}

// ------------------------------------------------------------------ locate

void Dataset::locatedAt(int index)
{
    // A row found is no step of the cursor: the rows after it are not read
    // ahead (the next key of a search lands anywhere).
    m_lastLoaded = -1;
    // The row already current (the next key of a search often stays on
    // it): nothing to read and nothing for the controls to show anew.
    if (index != m_cur || !currentRowFresh())
        moveTo(index);
    // A located row is never at either end.
    m_bof = m_eof = false;
}

// Finds the first view row whose field matches the value as text, exactly or by prefix, with or
// without case, and moves to it. The fastest available way is chosen: the view's byte keys, a
// query in the view's own order, or a query whose hits are looked up in the view. Only rows in the
// view can be found, so filtered-out rows never are.
bool Dataset::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        throw DatabaseError(QStringLiteral("A(z) „%1” mező nem található (%2).").arg(fieldName, m_table));
    const QString key = value.toString();
    // A calculated field has no column, so each view row's shown text is compared in view order.
    if (m_defs[size_t(fi)].calculated) {
        for (int i = 0; i < int(m_view.size()); ++i) {
            const QString t = textOf(fi, gridValue(i, fi), false);
            const bool hit = options.partialKey
                                 ? t.startsWith(key, options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
                                 : t.compare(key, options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
            if (hit) {
                locatedAt(i);
                return true;
            }
        }
        return false;
    }
    // The view is ordered by this field alone, has byte keys and was built from the data as it is,
    // so a binary search over the keys answers.
    if (m_textKeysOk && m_sort.size() == 1 && m_sort[0].column == fi && m_viewStamp >= 0
        && m_viewStamp == dataStamp() && m_viewDb == m_conn->handle()) {
        // The view's own key bytes, in its order: a binary search finds the
        // first row the match below would find.
        const QByteArray k = key.toUtf8();
        if (textkeys::wellFormed(k.constData(), size_t(k.size()))) {
            const int i = textkeys::firstMatch(m_textKeys, std::string(k.constData(), size_t(k.size())),
                                               options.caseInsensitive, options.partialKey);
            if (i < 0)
                return false;
            locatedAt(i);
            return true;
        }
    }
    // Parameters: 1 the key, 2 the case flag, 3 the prefix flag, 4 the master's link value for a
    // detail, then the index bounds from 4, or 5 for a detail. A detail with two bounds binds 1 to
    // 6.
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE szamla_match(%2, ?, ?, ?)")
                      .arg(quoteId(m_realTable), quoteId(m_defs[size_t(fi)].column));
    if (m_master)
        sql += QStringLiteral(" AND ") + masterWhere();
    // A text column holds texts only: the code and barcode indexes narrow
    // the rows the match function has to see.
    QVariantList bounds;
    if (m_textColumns.contains(m_defs[size_t(fi)].column.toLower())) {
        const QString ranges = locateRanges(quoteId(m_defs[size_t(fi)].column), key, options.caseInsensitive,
                                            options.partialKey, &bounds);
        if (!ranges.isEmpty())
            sql += QStringLiteral(" AND ") + ranges;
        else
            bounds.clear();
    }
    const int firstBound = m_master ? 5 : 4;
    auto prepared = [&](const QString &text) {
        auto st = std::make_unique<Statement>(*m_conn, text);
        st->bind(1, key);
        st->bind(2, options.caseInsensitive ? 1 : 0);
        st->bind(3, options.partialKey ? 1 : 0);
        if (m_master)
            st->bind(4, m_linkValue);
        for (int i = 0; i < bounds.size(); ++i)
            st->bind(firstBound + i, bounds.at(i));
        return st;
    };
    if (m_sort.empty()) {
        // Without an order the view runs in rowid order: the first hit that
        // is in the view is the answer.
        const auto st = prepared(sql + QStringLiteral(" ORDER BY rowid"));
        while (st->step()) {
            const qint64 rowid = st->int64(0);
            // A binary search works because a view without an order is in rowid order.
            const auto it = std::lower_bound(m_view.begin(), m_view.end(), rowid);
            if (it != m_view.end() && *it == rowid) {
                locatedAt(int(it - m_view.begin()));
                return true;
            }
        }
        return false;
    }
    // The view holds every matching row in SQLite's order, so walking the hits in the same order
    // finds the view's first match early.
    if (m_sqlOrder && !(m_filtered && m_onFilter) && m_viewStamp >= 0 && m_viewStamp == dataStamp()
        && m_viewDb == m_conn->handle()) {
        // The view holds every row in SQLite's order: the first hit in that
        // order that is in the view is the answer (an index gives the order).
        const auto ordered = prepared(sql + orderByClause());
        while (ordered->step()) {
            const int i = indexOfRow(ordered->int64(0));
            if (i >= 0) {
                locatedAt(i);
                return true;
            }
        }
        return false;
    }
    // Otherwise every hit is collected and the view is scanned in its own order for the first one.
    QSet<qint64> hits;
    const auto st = prepared(sql);
    while (st->step())
        hits.insert(st->int64(0));
    if (hits.isEmpty())
        return false;
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (hits.contains(m_view[size_t(i)])) {
            locatedAt(i);
            return true;
        }
    }
    return false;
}

// Finds a row as locate() would in `order` while keeping the current order, when that can be done
// without rebuilding. Otherwise it switches to `order`, locates, and switches back, and setOrder()
// keeps the found row current.
bool Dataset::locateInOrder(const QString &order, const QString &fieldName, const QVariant &value,
                            LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    const QString previous = m_orderText;
    const std::vector<SortKey> wanted = parsedOrder(order);
    bool same = wanted.size() == m_sort.size();
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = wanted[i].column == m_sort[i].column && wanted[i].descending == m_sort[i].descending;
    if (same)
        return locate(fieldName, value, options);
    const QString key = orderKeyOf(wanted);
    // A spare view of that order over the same rows answers by itself.
    const int fi = fieldIndex(fieldName);
    const qint64 stamp = dataStamp();
    const QByteArray k = value.toString().toUtf8();
    // A spare of the wanted order can answer only when it is ordered by the searched field, the
    // current view matches the data, and the key is well-formed.
    if (fi >= 0 && wanted.size() == 1 && wanted[0].column == fi && viewReusable() && stamp >= 0
        && m_viewStamp == stamp && m_viewDb == m_conn->handle()
        && textkeys::wellFormed(k.constData(), size_t(k.size()))) {
        for (const SpareView &sv : m_spares) {
            if (sv.order != key || !sv.textKeysOk || sv.stamp != stamp || sv.db != m_conn->handle()
                || sv.view.size() != m_view.size())
                continue;
            const int i = textkeys::firstMatch(sv.textKeys, std::string(k.constData(), size_t(k.size())),
                                               options.caseInsensitive, options.partialKey);
            // No match in the spare means no match at all, and the cursor stays where it was.
            if (i < 0)
                return false;
            const qint64 rowid = sv.view[size_t(i)];
            // The found row is already current and fresh, so nothing is read or moved.
            if (m_cur >= 0 && m_cur < int(m_view.size()) && m_view[size_t(m_cur)] == rowid && currentRowFresh()) {
                m_lastLoaded = -1;
                m_bof = m_eof = false;
                return true;
            }
            // The row is read once: its key in this view's order places it.
            Row row;
            const int placed = placedByOwnKey(rowid, row);
            if (placed >= 0) {
                m_cur = placed;
                m_lastLoaded = -1;
                loadCurrent(&row);
                emitRecord();
                m_bof = m_eof = false;
                return true;
            }
            // A row missing from the current view leaves the loop for the switching route.
            const int at = indexOfRowByKey(rowid);
            if (at < 0)
                break;
            locatedAt(at);
            return true;
        }
    }
    setOrder(order);
    const bool found = locate(fieldName, value, options);
    setOrder(previous);
    return found;
}

// -------------------------------------------------------------------- grid

QString Dataset::cutText(const QString &text, int width) const
{
    return cutToBytes(text, width * m_bytesPerChar);
}

// With the view's key bytes at hand, the row's own key finds it by binary
// search (the view is ordered by key, then row number).
// Where a row with these key bytes stands in the view: by the bytes, then the
// row number.
size_t Dataset::textKeyPosition(const std::string &key, qint64 rowid) const
{
    // Gives the first position whose key and rowid are not less than the given pair: the row's own
    // place when it is there, its insertion point otherwise. With keys [a, b, b] and rowids [4, 2,
    // 9], key b with rowid 5 gives 2.
    size_t lo = 0, hi = m_textKeys.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = m_textKeys[mid].compare(key);
        if (c < 0 || (c == 0 && m_view[mid] < rowid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Reads the row into `row`, which the caller then loads without reading it again, and finds its
// place by its own key bytes. Gives -1 when the view has no usable byte keys, has kept rows, is
// stale or lacks the row, or when the key is neither NULL nor a string.
int Dataset::placedByOwnKey(qint64 rowid, Row &row)
{
    if (!m_textKeysOk || m_sort.size() != 1 || !m_rowsRead.empty() || m_viewStamp < 0 || m_viewStamp != dataStamp()
        || m_viewDb != m_conn->handle() || !fetchRow(rowid, row))
        return -1;
    const QVariant &v = row[size_t(m_sort[0].column)];
    if (!v.isNull() && v.typeId() != QMetaType::QString)
        return -1;
    const QByteArray b = v.isNull() ? QByteArray() : v.toString().toUtf8();
    const size_t lo = textKeyPosition(std::string(b.constData(), size_t(b.size())), rowid);
    return lo < m_view.size() && m_view[lo] == rowid ? int(lo) : -1;
}

// Reads only the sort column of the row and binary-searches the byte keys; a NULL key reads as
// empty, like NULL keys in the view. When that fails or cannot be used, it falls back to a linear
// search.
int Dataset::indexOfRowByKey(qint64 rowid)
{
    if (m_textKeysOk && m_sort.size() == 1 && m_viewStamp >= 0 && m_viewStamp == dataStamp()) {
        Statement &st = m_conn->cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                           .arg(quoteId(m_defs[size_t(m_sort[0].column)].column), quoteId(m_realTable)));
        st.bind(1, rowid);
        std::string key;
        bool found = false;
        if (st.step()) {
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 0));
            if (p)
                key.assign(p, size_t(sqlite3_column_bytes(st.handle(), 0)));
            found = true;
        }
        st.reset();
        if (found) {
            const size_t lo = textKeyPosition(key, rowid);
            if (lo < m_view.size() && m_view[lo] == rowid)
                return int(lo);
        }
    }
    return indexOfRow(rowid);
}

// Gives the view index of the rowid, or -1.
int Dataset::indexOfRow(qint64 rowid) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), rowid);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// `row` must lie within the view.
qint64 Dataset::viewRowKey(int row) const { return m_view[size_t(row)]; }

void Dataset::readViewRow(int row, Row &out)
{
    // Painting never waits for another program's lock: the window would
    // stand blank behind any message until the wait ran out.
    Connection::NoWait now(m_conn.data());
    // The grid keeps the row it reads: the copy read with the view can go.
    fetchRow(m_view[size_t(row)], out, row, true);
    // The calculated fields are computed on the row as read.
    runCalc(out);
}

// Deletes the row at a view index and takes it out of the view. When this delete was the only
// change since the view was built, the view's stamp moves with it, so the view still counts as
// matching the data.
void Dataset::deleteViewRow(int index)
{
    const qint64 rowid = m_view[size_t(index)];
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(m_realTable));
    m_conn->checkFailure(sql);
    const qint64 before = dataStamp();
    Statement st(*m_conn, sql);
    st.bind(1, rowid);
    st.run();
    removeFromView(rowid);
    if (before >= 0 && m_viewStamp == before && dataStamp() == before + 1)
        m_viewStamp = before + 1;
}

// The detail field takes the master's link value, converted by storageValue() for that field.
void Dataset::newRow()
{
    // A detail's new row belongs to the master's current row.
    if (m_master) {
        const int di = fieldIndex(m_detailField);
        if (di >= 0)
            m_buf[size_t(di)] = storageValue(di, m_linkValue);
    }
}

QList<DeclaredTable> declaredTables(const QList<QByteArray> &scripts)
{
    QList<DeclaredTable> tables;
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    for (const QByteArray &script : scripts)
        sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    // Names starting with sqlite_ belong to SQLite itself and are left out.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))), {}});
    sqlite3_finalize(st);
    for (DeclaredTable &t : tables) {
        const QByteArray q = QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name).toUtf8();
        sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            DeclaredColumn c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            c.kind = Dataset::kindFromDeclaredType(type, &c.width);
            t.columns << c;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return tables;
}
