#include "ujkodok.h"

#include "connection.h"
#include "textkeys.h"
#include "formats.h"
#include "urutinok.h"

#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <array>

LegnagyobbKod legnagyobb_kod(Connection &kapcsolat, const QString &tabla)
{
    const QString t = quoteId(tabla);
    // max() skips NULLs and compares texts byte by byte (the column has no
    // collation of its own), so the code index answers it; all-NULL codes
    // give NULL, read as the empty text the browsers' order ends with then.
    Statement &st = kapcsolat.cached(
        QStringLiteral("SELECT (SELECT max(\"KOD\") FROM %1), EXISTS (SELECT 1 FROM %1)").arg(t));
    LegnagyobbKod l;
    try {
        if (st.step()) {
            l.kod = st.isNull(0) ? QString() : st.text(0);
            l.ures = st.int64(1) == 0;
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    return l;
}

namespace {
// Whether a code is taken, asked the way the browser's locate asks (partial
// key, case-insensitive by the settings). The candidates are a character and
// digits; only codes whose first character may equal that character are read,
// through the code index, so each question costs an index lookup.
class KodKeszlet {
public:
    KodKeszlet(Connection &kapcsolat, const QString &tabla, const LocateOptions &mod)
        : m_kapcsolat(kapcsolat), m_mod(mod)
    {
        m_tabla = quoteId(tabla);
    }

    bool foglalt(const QString &kod)
    {
        const auto it = m_valaszok.constFind(kod);
        if (it != m_valaszok.constEnd())
            return *it;
        const bool v = kerdes(kod);
        m_valaszok.insert(kod, v);
        return v;
    }

private:
    bool kerdes(const QString &kod)
    {
        const QString egyezes = QStringLiteral("szamla_match(\"KOD\", ?1, ?2, ?3)");
        bool szamjegyek = !kod.isEmpty();
        for (int i = 1; i < kod.size(); ++i)
            if (kod.at(i) < QLatin1Char('0') || kod.at(i) > QLatin1Char('9'))
                szamjegyek = false;
        if (!szamjegyek || kod.at(0).isSurrogate()) {
            Statement &st = m_kapcsolat.cached(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(m_tabla, egyezes));
            kotes(st, kod);
            return lepes(st);
        }
        // A match starts with a character that folds like the first one
        // (in ASCII: its two cases; else a multi-byte character), then the
        // same digits: those are index ranges.
        const char32_t elso = kod.at(0).unicode();
        const QString farok = kod.mid(1);
        QStringList tartomanyok;
        QVariantList hatarok;
        for (char32_t c = 1; c < 128; ++c) {
            const bool azonos = c == elso || (m_mod.caseInsensitive && QChar::toCaseFolded(c) == QChar::toCaseFolded(elso));
            if (!azonos)
                continue;
            const QString eleje = QString(QChar(c)) + farok;
            QString vege = eleje;
            vege[vege.size() - 1] = QChar(vege.at(vege.size() - 1).unicode() + 1);
            tartomanyok << QStringLiteral("(\"KOD\" >= ?%1 AND \"KOD\" < ?%2)")
                               .arg(4 + hatarok.size())
                               .arg(5 + hatarok.size());
            hatarok << eleje << vege;
        }
        if (elso >= 128 || (m_mod.caseInsensitive && idegen_parja(elso)))
            tartomanyok << QStringLiteral("\"KOD\" >= CAST(x'C280' AS TEXT)");
        if (tartomanyok.isEmpty())
            return false;
        QString sql;
        for (const QString &t : tartomanyok)
            sql += (sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL "))
                   + QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3").arg(m_tabla, t, egyezes);
        // The text depends on the first character only: the gap search
        // asks with one prepared statement.
        Statement &st = m_kapcsolat.cached(QStringLiteral("SELECT 1 FROM (%1) LIMIT 1").arg(sql));
        kotes(st, kod);
        for (int i = 0; i < hatarok.size(); ++i)
            st.bind(4 + i, hatarok.at(i));
        return lepes(st);
    }

    // Whether a character outside ASCII folds like this ASCII one (the
    // Kelvin sign like k): only then may a code of several bytes match it.
    static bool idegen_parja(char32_t c)
    {
        static const std::array<bool, 128> van = [] {
            std::array<bool, 128> t{};
            for (char32_t a = 0; a < 128; ++a)
                for (const char32_t b : textkeys::foldClass(a))
                    t[a] = t[a] || b >= 128;
            return t;
        }();
        return van[c];
    }

    static bool lepes(Statement &st)
    {
        const auto vissza = qScopeGuard([&st] { st.reset(); });
        return st.step();
    }

    void kotes(Statement &st, const QString &kod)
    {
        st.bind(1, kod);
        st.bind(2, m_mod.caseInsensitive ? 1 : 0);
        st.bind(3, m_mod.partialKey ? 1 : 0);
    }

    Connection &m_kapcsolat;
    QString m_tabla;
    LocateOptions m_mod;
    QHash<QString, bool> m_valaszok;
};
}

UjCikkszam uj_cikkszam(bool ures, const QString &legnagyobb, const std::function<bool(const QString &)> &foglalt)
{
    QString elotag = QStringLiteral("0");
    QString szam = QStringLiteral("0001");
    if (!ures) {
        elotag = legnagyobb.left(1);
        szam = legnagyobb.mid(1, 4);
    }
    qint64 n = Formats::strToInt(szam) + 1;

    UjCikkszam javaslat;
    // Upwards from the highest code; a taken number of "9990" or more, or a
    // number that would need a fifth digit, means the range is used up.
    for (;;) {
        if (n > 9999) {
            javaslat.hezagkereses = true;
            break;
        }
        const QString negyjegy = nullas_szam(std::int32_t(n), 4);
        const QString jelolt = elotag + negyjegy;
        if (!foglalt(jelolt)) {
            javaslat.kod = jelolt;
            return javaslat;
        }
        if (negyjegy >= QStringLiteral("9990")) {
            javaslat.hezagkereses = true;
            break;
        }
        ++n;
    }
    // The lowest free five-digit code, whatever the prefix.
    QString jelolt = QStringLiteral("00001");
    while (foglalt(jelolt) && jelolt < QStringLiteral("65000"))
        jelolt = nullas_szam(std::int32_t(jelolt.toInt() + 1), 5);
    if (!foglalt(jelolt))
        javaslat.kod = jelolt;
    return javaslat;
}

UjCikkszam kovetkezo_cikkszam(Connection &kapcsolat, const QString &tabla, const LocateOptions &mod)
{
    const LegnagyobbKod l = legnagyobb_kod(kapcsolat, tabla);
    KodKeszlet kodok(kapcsolat, tabla, mod);
    return uj_cikkszam(l.ures, l.kod, [&kodok](const QString &kod) { return kodok.foglalt(kod); });
}

QString uj_ugyfelkod(bool ures, const QString &legnagyobb)
{
    qint64 n = 0;
    if (!ures && !legnagyobb.isEmpty())
        n = Formats::strToInt(legnagyobb);
    ++n;
    // A sixth digit would sort below "99999" and the next code would repeat.
    if (n > 99999)
        return {};
    return nullas_szam(std::int32_t(n), 5);
}

QString kovetkezo_ugyfelkod(Connection &kapcsolat, const QString &tabla)
{
    const LegnagyobbKod l = legnagyobb_kod(kapcsolat, tabla);
    return uj_ugyfelkod(l.ures, l.kod);
}
