#include "dataset.h"

#include "errors.h"
#include "formats.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace {
QString quoteId(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
}

// =================================================================== Dataset

Dataset::Dataset(Connection *connection, const QString &tableName, QObject *parent)
    : DatasetBase(parent), m_conn(connection), m_table(tableName)
{
}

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

void Dataset::setConnection(Connection *c)
{
    if (active())
        close();
    if (m_conn)
        m_conn->detach(this);
    m_conn = c;
}

void Dataset::setTableName(const QString &name)
{
    if (active())
        close();
    m_table = name;
}

FieldKind Dataset::kindFromDeclaredType(const QString &declared, int *width)
{
    const QString t = declared.trimmed().toUpper();
    static const QRegularExpression num(QStringLiteral("\\((\\d+)"));
    const auto m = num.match(t);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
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
    return FieldKind::Memo;
}

// ------------------------------------------------------------------- open

void Dataset::open()
{
    if (active())
        return;
    if (!m_conn)
        throw DatabaseError(QStringLiteral("Nincs adatbázis kapcsolat (%1).").arg(m_table));
    if (BeforeOpen)
        BeforeOpen(*this);
    if (!m_conn->connected())
        m_conn->connect();

    const QVariant real = m_conn->scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"),
        {m_table});
    if (!real.isValid())
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla nem létezik az adatbázisban.").arg(m_table));
    m_realTable = real.toString();

    std::vector<std::pair<QString, QString>> columns;   // name, declared type
    {
        Statement st(*m_conn, QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(m_realTable)));
        while (st.step())
            columns.emplace_back(st.text(1), st.text(2));
    }
    auto findColumn = [&](const QString &name) -> QString {
        for (const auto &c : columns)
            if (c.first.compare(name, Qt::CaseInsensitive) == 0)
                return c.first;
        return {};
    };
    for (FieldDef &def : m_defs) {
        if (def.calculated)
            continue;
        def.column = findColumn(def.name);
        if (def.column.isEmpty())
            throw DatabaseError(QStringLiteral("A(z) „%1” táblából hiányzik a(z) „%2” mező.").arg(m_table, def.name));
    }
    if (m_allColumns) {
        for (const auto &c : columns) {
            if (fieldIndex(c.first) >= 0)
                continue;
            FieldDef def;
            def.name = c.first;
            def.column = c.first;
            def.kind = kindFromDeclaredType(c.second, &def.width);
            m_defs.push_back(def);
        }
    }
    m_stored.clear();
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (!m_defs[i].calculated)
            m_stored.push_back(int(i));
    m_loadSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(selectList(), quoteId(m_realTable));
    if (m_stored.empty())
        m_loadSql = QStringLiteral("SELECT rowid FROM %1 WHERE rowid = ?").arg(quoteId(m_realTable));

    m_sort.clear();
    parseOrder();
    m_conn->attach(this);
    m_state = Browse;
    m_linkSet = false;
    if (m_master) {
        m_linkValue = masterValue();
        m_linkSet = true;
    }
    try {
        rebuildView();
    } catch (...) {
        m_state = Inactive;
        throw;
    }
    showFirstRow();
    emitState();
    emitLayout();
    emitRecord();
}

void Dataset::close()
{
    if (!active())
        return;
    m_state = Inactive;
    m_view.clear();
    m_viewKeys.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_buf.assign(m_defs.size(), QVariant());
    m_orig = m_buf;
    invalidateCache();
    if (m_conn)
        m_conn->detach(this);
    emitState();
    emitLayout();
    emitRecord();
}

QString Dataset::selectList() const
{
    QStringList cols;
    for (int i : m_stored)
        cols << quoteId(m_defs[size_t(i)].column);
    return cols.join(QLatin1String(", "));
}

// ------------------------------------------------------------ master-detail

void Dataset::setMaster(DatasetBase *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        m_master->m_details.erase(std::remove(m_master->m_details.begin(), m_master->m_details.end(), this),
                                  m_master->m_details.end());
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    m_linkSet = false;
    if (master)
        master->m_details.push_back(this);
    if (active())
        masterChanged();
}

bool Dataset::masterEmpty() const
{
    return !m_master || !m_master->active() || (m_master->isEmpty() && m_master->state() != Insert);
}

QVariant Dataset::masterValue() const
{
    if (masterEmpty())
        return QVariant();
    const int i = m_master->fieldIndex(m_masterField);
    if (i < 0)
        return QVariant();
    return m_master->m_buf[size_t(i)];
}

QString Dataset::masterWhere() const
{
    if (!m_master)
        return {};
    const int i = fieldIndex(m_detailField);
    const QString col = i >= 0 && !m_defs[size_t(i)].column.isEmpty() ? m_defs[size_t(i)].column : m_detailField;
    return quoteId(col) + QStringLiteral(" = ?");
}

void Dataset::masterChanged()
{
    if (!active() || m_state == CalcFields || m_state == Filter)
        return;
    const QVariant v = masterValue();
    if (m_linkSet && v == m_linkValue && v.isNull() == m_linkValue.isNull())
        return;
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
    m_sort.clear();
    if (m_orderText.trimmed().isEmpty())
        return;
    const QStringList parts = m_orderText.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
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
        m_sort.push_back(key);
    }
}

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

bool Dataset::keyLess(const Keys &a, const Keys &b) const
{
    for (size_t i = 0; i < m_sort.size(); ++i) {
        int c = 0;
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

void Dataset::rebuildView()
{
    m_view.clear();
    m_viewKeys.clear();
    invalidateCache();
    if (m_master && masterEmpty())
        return;
    const bool filtering = m_filtered && m_onFilter;
    QString sql = QStringLiteral("SELECT rowid");
    if (filtering && !m_stored.empty())
        sql += QStringLiteral(", ") + selectList();
    else
        for (const SortKey &k : m_sort)
            sql += QStringLiteral(", ") + quoteId(m_defs[size_t(k.column)].column);
    sql += QStringLiteral(" FROM ") + quoteId(m_realTable);
    if (m_master)
        sql += QStringLiteral(" WHERE ") + masterWhere();
    sql += QStringLiteral(" ORDER BY rowid");

    Statement st(*m_conn, sql);
    if (m_master)
        st.bind(1, m_linkValue);
    Row tmp(m_defs.size());
    while (st.step()) {
        const qint64 rowid = st.int64(0);
        if (filtering) {
            for (size_t j = 0; j < m_stored.size(); ++j)
                tmp[size_t(m_stored[j])] = st.value(int(j) + 1);
            for (size_t i = 0; i < m_defs.size(); ++i)
                if (m_defs[i].calculated)
                    tmp[i] = QVariant();
            bool accept = true;
            {
                Restore<State> keepState(m_state);
                Restore<Row *> keepActive(m_active);
                m_state = Filter;
                m_active = &tmp;
                accept = m_onFilter(*this);
            }
            if (!accept)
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
    }
}

bool Dataset::fetchRow(qint64 rowid, Row &row)
{
    row.assign(m_defs.size(), QVariant());
    Statement &st = m_conn->cached(m_loadSql);
    st.bind(1, rowid);
    const bool found = st.step();
    if (found && !m_stored.empty())
        for (size_t j = 0; j < m_stored.size(); ++j)
            row[size_t(m_stored[j])] = st.value(int(j));
    st.reset();
    return found;
}

void Dataset::loadCurrent()
{
    if (m_cur >= 0 && m_cur < int(m_view.size())) {
        if (!fetchRow(m_view[size_t(m_cur)], m_orig)) {
            // Shown as an empty row it would pass for real data.
            m_orig.assign(m_defs.size(), QVariant());
            m_buf = m_orig;
            throw DatabaseError(QStringLiteral("A(z) „%1” tábla egy sora nem olvasható: közben törölték, vagy az "
                                               "adatbázis sérült. Frissítse a listát; ha a hiba megmarad, állítsa "
                                               "vissza a legutóbbi mentést.").arg(m_table),
                                0, QStringLiteral("rowid %1").arg(m_view[size_t(m_cur)]));
        }
        m_buf = m_orig;
        runCalc(m_buf);
    } else {
        m_orig.assign(m_defs.size(), QVariant());
        m_buf = m_orig;
    }
}

// ----------------------------------------------------------------- editing

void Dataset::placeRow(qint64 rowid)
{
    if (m_sort.empty()) {
        m_view.push_back(rowid);
        return;
    }
    Row row;
    fetchRow(rowid, row);
    Keys keys = sortKeysOf(row);
    auto it = std::upper_bound(m_viewKeys.begin(), m_viewKeys.end(), keys,
                               [this](const Keys &a, const Keys &b) {
                                   return keyLess(a, b);
                               });
    const auto pos = it - m_viewKeys.begin();
    m_viewKeys.insert(it, std::move(keys));
    m_view.insert(m_view.begin() + pos, rowid);
}

void Dataset::removeFromView(qint64 rowid)
{
    const auto it = std::find(m_view.begin(), m_view.end(), rowid);
    if (it == m_view.end())
        return;
    const auto pos = it - m_view.begin();
    m_view.erase(it);
    if (!m_viewKeys.empty())
        m_viewKeys.erase(m_viewKeys.begin() + pos);
}

void Dataset::post()
{
    if (!postPending())
        return;
    const QString table = quoteId(m_realTable);
    if (m_state == Insert) {
        QStringList cols, marks;
        QVariantList values;
        for (int i : m_stored) {
            const QVariant &v = m_buf[size_t(i)];
            if (!v.isValid() || v.isNull())
                continue;
            cols << quoteId(m_defs[size_t(i)].column);
            marks << QStringLiteral("?");
            values << v;
        }
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        m_conn->checkFailure(sql);
        {
            Statement st(*m_conn, sql);
            st.bindAll(values);
            st.run();
        }
        const qint64 rowid = m_conn->lastInsertRowid();
        m_state = Browse;
        invalidateCache();
        placeRow(rowid);
        m_cur = int(std::find(m_view.begin(), m_view.end(), rowid) - m_view.begin());
    } else {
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
            for (const SortKey &k : m_sort)
                if (k.column == i)
                    keyChanged = true;
        }
        const qint64 rowid = m_view[size_t(m_cur)];
        if (!sets.isEmpty()) {
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QLatin1String(", ")));
            m_conn->checkFailure(sql);
            Statement st(*m_conn, sql);
            values << rowid;
            st.bindAll(values);
            st.run();
            // No row changed: it was deleted since it was read.
            if (m_conn->changes() == 0)
                throw DatabaseError(QStringLiteral("A módosítás nem menthető: a sort („%1” tábla) közben törölték. "
                                                   "Frissítse a listát, és vigye fel újra.").arg(m_table),
                                    0, sql);
        }
        m_state = Browse;
        invalidateCache();
        if (keyChanged) {
            removeFromView(rowid);
            placeRow(rowid);
            m_cur = int(std::find(m_view.begin(), m_view.end(), rowid) - m_view.begin());
        }
    }
    postDone();
}

void Dataset::refresh()
{
    requireActive();
    checkBrowseMode();
    const qint64 rowid = bookmark();
    const int oldIndex = m_cur;
    rebuildView();
    showRowAgain(rowid, oldIndex);
}

// ---------------------------------------------------------------- bookmarks

qint64 Dataset::bookmark() const
{
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        return -1;
    return m_view[size_t(m_cur)];
}

bool Dataset::bookmarkValid(qint64 bm) const
{
    return std::find(m_view.begin(), m_view.end(), bm) != m_view.end();
}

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

void Dataset::setOrder(const QString &order)
{
    m_orderText = order;
    if (!active())
        return;
    checkBrowseMode();
    parseOrder();
    const qint64 rowid = bookmark();
    rebuildView();
    const auto it = std::find(m_view.begin(), m_view.end(), rowid);
    m_cur = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
    loadCurrent();
    emitLayout();
    emitRecord();
}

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

void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (!active())
        return;
    checkBrowseMode();
    rebuildView();
    showFirstRow();
    emitLayout();
    emitRecord();
}

// ------------------------------------------------------------------ locate

bool Dataset::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        throw DatabaseError(QStringLiteral("A(z) „%1” mező nem található (%2).").arg(fieldName, m_table));
    const QString key = value.toString();
    if (m_defs[size_t(fi)].calculated) {
        for (int i = 0; i < int(m_view.size()); ++i) {
            const QString t = textOf(fi, gridValue(i, fi), false);
            const bool hit = options.partialKey
                                 ? t.startsWith(key, options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
                                 : t.compare(key, options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
            if (hit) {
                moveTo(i);
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE szamla_match(%2, ?, ?, ?)")
                      .arg(quoteId(m_realTable), quoteId(m_defs[size_t(fi)].column));
    if (m_master)
        sql += QStringLiteral(" AND ") + masterWhere();
    Statement st(*m_conn, m_sort.empty() ? sql + QStringLiteral(" ORDER BY rowid") : sql);
    st.bind(1, key);
    st.bind(2, options.caseInsensitive ? 1 : 0);
    st.bind(3, options.partialKey ? 1 : 0);
    if (m_master)
        st.bind(4, m_linkValue);
    if (m_sort.empty()) {
        // Without an order the view runs in rowid order: the first hit that
        // is in the view is the answer.
        while (st.step()) {
            const qint64 rowid = st.int64(0);
            const auto it = std::lower_bound(m_view.begin(), m_view.end(), rowid);
            if (it != m_view.end() && *it == rowid) {
                moveTo(int(it - m_view.begin()));
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    QSet<qint64> hits;
    while (st.step())
        hits.insert(st.int64(0));
    if (hits.isEmpty())
        return false;
    for (int i = 0; i < int(m_view.size()); ++i) {
        if (hits.contains(m_view[size_t(i)])) {
            moveTo(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// -------------------------------------------------------------------- grid

QString Dataset::cutText(const QString &text, int width) const
{
    return cutToBytes(text, width * m_bytesPerChar);
}

qint64 Dataset::viewRowKey(int row) const { return m_view[size_t(row)]; }

void Dataset::readViewRow(int row, Row &out)
{
    fetchRow(m_view[size_t(row)], out);
    runCalc(out);
}

void Dataset::deleteViewRow(int index)
{
    const qint64 rowid = m_view[size_t(index)];
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(m_realTable));
    m_conn->checkFailure(sql);
    Statement st(*m_conn, sql);
    st.bind(1, rowid);
    st.run();
    removeFromView(rowid);
}

void Dataset::newRow()
{
    // A detail's new row belongs to the master's current row.
    if (m_master) {
        const int di = fieldIndex(m_detailField);
        if (di >= 0)
            m_buf[size_t(di)] = storageValue(di, m_linkValue);
    }
}
