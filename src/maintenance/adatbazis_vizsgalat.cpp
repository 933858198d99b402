#include "adatbazis_vizsgalat.h"

#include "connection.h"
#include "dataset.h"
#include "errors.h"
#include "mentesek.h"
#include "schema.h"
#include "urendszeradatok.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cstdio>
#include <sqlite3.h>

namespace mentesek {

const char *const vizsgalat_valtozo = "SZAMLA_ADATBAZIS_VIZSGALAT";

namespace {

// SQLite's affinity of a declared column type, by its rules in their order:
// it decides how a value is stored, so a column of another affinity keeps
// the program's values differently ("0012" as 12).
enum class Affinitas { Integer, Text, Blob, Real, Numeric };

Affinitas affinitas(const QString &tipus)
{
    const QString t = tipus.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinitas::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Affinitas::Text;
    if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty())
        return Affinitas::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Affinitas::Real;
    return Affinitas::Numeric;
}

// A statement's text without blanks, quotes and case, to compare two
// statements SQLite keeps.
QString normal(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (QChar c : sql)
        if (!c.isSpace() && c != QLatin1Char('"') && c != QLatin1Char('`') && c != QLatin1Char('[')
            && c != QLatin1Char(']') && c != QLatin1Char(';'))
            out += c.toUpper();
    return out;
}

// The program's schema as SQLite keeps it: the shipped tables with their
// columns and declared types, the columns the start-up adds, and the
// indexes the program makes.
struct Minta {
    struct Oszlop {
        QString nev, tipus;
        bool potlas = false;   // added at start-up: an older file may lack it
    };
    QStringList tablak;
    QHash<QString, QList<Oszlop>> oszlopok;   // key: the table's name in lower case
    QSet<QString> indexek;                    // normal() of each CREATE INDEX
};

QList<QPair<QString, QString>> oszlopai(sqlite3 *db, const QString &tabla)
{
    QList<QPair<QString, QString>> out;
    sqlite3_stmt *st = nullptr;
    const QByteArray q = QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(tabla)).toUtf8();
    if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)))});
    sqlite3_finalize(st);
    return out;
}

const Minta &minta()
{
    static const Minta m = [] {
        Minta m;
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, Schema::sql().toUtf8().constData(), nullptr, nullptr, nullptr);
        QHash<QString, QSet<QString>> alap;
        for (const QString &t : Schema::tables())
            for (const auto &o : oszlopai(db, t))
                alap[t.toLower()].insert(o.first.toLower());
        for (const QString &s : Schema::startupAdditions())
            sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr);
        for (const QString &t : Schema::tables()) {
            m.tablak << t;
            for (const auto &o : oszlopai(db, t))
                m.oszlopok[t.toLower()].append({o.first, o.second, !alap.value(t.toLower()).contains(o.first.toLower())});
        }
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &st,
                               nullptr)
            == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                m.indexek.insert(normal(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return m;
    }();
    return m;
}

// ---- the words of a CREATE TABLE statement

struct Szo {
    enum Fajta { Nev, Szoveg, Szam, Jel } fajta;
    QString szoveg;
    bool idezett = false;   // a quoted name is never a keyword
};

// False when a quote or a comment is left open.
bool szavakra(const QString &sql, QList<Szo> &out)
{
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar kov = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && kov == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && kov == QLatin1Char('*')) {
            const int v = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (v < 0)
                return false;
            i = v + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('\'')) {
            const QChar zaro = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString s;
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (sql.at(i) == zaro) {
                    // A doubled closing quote stands for itself.
                    if (zaro != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == zaro) {
                        s += zaro;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += sql.at(i++);
            }
            if (c == QLatin1Char('\''))
                out.append({Szo::Szoveg, s});
            else
                out.append({Szo::Nev, s, true});
        } else if (c.isDigit() || (c == QLatin1Char('.') && kov.isDigit())) {
            QString s;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('.')))
                s += sql.at(i++);
            out.append({Szo::Szam, s});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            QString s;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_') || sql.at(i) == QLatin1Char('$')))
                s += sql.at(i++);
            out.append({Szo::Nev, s});
        } else {
            out.append({Szo::Jel, QString(c)});
            ++i;
        }
    }
    return true;
}

// Why a table's definition holds more than the program's schema does. The
// program's tables are column names with types; the key column `id` may be
// "INTEGER PRIMARY KEY AUTOINCREMENT" (NOT NULL with it), any column may
// say NULL or DEFAULT NULL. Everything else (CHECK, DEFAULT with a value,
// COLLATE, UNIQUE, REFERENCES, a generated column, NOT NULL, a table
// constraint, WITHOUT ROWID, STRICT) would refuse or alter the program's
// writes.
QString tabla_hiba(const QString &tabla, const QString &sql)
{
    const QString ertelmetlen =
        QStringLiteral("a(z) „%1” tábla meghatározása nem értelmezhető, a program adatszerkezete nem ilyen").arg(tabla);
    auto kikotes = [&](const QString &mi) {
        return QStringLiteral("a(z) „%1” tábla meghatározásában olyan kikötés áll (%2), amelyet a program "
                              "adatszerkezete nem ismer")
            .arg(tabla, mi);
    };
    QList<Szo> s;
    if (!szavakra(sql, s))
        return ertelmetlen;
    const int n = int(s.size());
    int i = 0;
    auto kulcs = [&](const char *k) {
        return i < n && s.at(i).fajta == Szo::Nev && !s.at(i).idezett
               && s.at(i).szoveg.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    };
    auto jel = [&](char c) { return i < n && s.at(i).fajta == Szo::Jel && s.at(i).szoveg == QLatin1Char(c); };
    auto kulcsszo = [&](const Szo &w, std::initializer_list<const char *> kulcsok) {
        if (w.fajta != Szo::Nev || w.idezett)
            return false;
        for (const char *k : kulcsok)
            if (w.szoveg.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    if (!kulcs("CREATE"))
        return ertelmetlen;
    ++i;
    if (kulcs("VIRTUAL"))
        return kikotes(QStringLiteral("VIRTUAL"));
    if (!kulcs("TABLE"))
        return ertelmetlen;
    ++i;
    if (i >= n || s.at(i).fajta != Szo::Nev)
        return ertelmetlen;
    ++i;
    if (jel('.')) {
        i += 2;
        if (i > n)
            return ertelmetlen;
    }
    if (!jel('('))
        return ertelmetlen;
    ++i;
    for (;;) {
        if (i >= n || s.at(i).fajta != Szo::Nev)
            return ertelmetlen;
        const Szo nev = s.at(i);
        if (kulcsszo(nev, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"}))
            return kikotes(nev.szoveg.toUpper());
        ++i;
        // The type: words up to a clause, then an optional (n) or (n, m).
        QString tipus;
        while (i < n && s.at(i).fajta == Szo::Nev
               && !kulcsszo(s.at(i), {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT", "COLLATE",
                                      "REFERENCES", "GENERATED", "AS"})) {
            tipus += (tipus.isEmpty() ? QString() : QStringLiteral(" ")) + s.at(i).szoveg;
            ++i;
        }
        if (jel('(')) {
            ++i;
            while (!jel(')')) {
                if (i >= n || !(s.at(i).fajta == Szo::Szam || jel(',') || jel('+') || jel('-')))
                    return ertelmetlen;
                ++i;
            }
            ++i;
        }
        bool kulcsos = false;
        bool nemNull = false;
        while (!jel(',') && !jel(')')) {
            if (i >= n)
                return ertelmetlen;
            if (kulcs("PRIMARY")) {
                ++i;
                if (!kulcs("KEY"))
                    return ertelmetlen;
                ++i;
                if (kulcs("ASC") || kulcs("DESC"))
                    ++i;
                if (kulcs("AUTOINCREMENT"))
                    ++i;
                kulcsos = true;
            } else if (kulcs("NOT")) {
                ++i;
                if (!kulcs("NULL"))
                    return ertelmetlen;
                ++i;
                nemNull = true;
            } else if (kulcs("NULL")) {
                ++i;
            } else if (kulcs("DEFAULT")) {
                ++i;
                if (!kulcs("NULL"))
                    return kikotes(QStringLiteral("DEFAULT"));
                ++i;
            } else {
                return kikotes(s.at(i).fajta == Szo::Nev ? s.at(i).szoveg.toUpper() : s.at(i).szoveg);
            }
        }
        // Only the row key may be a key: INTEGER PRIMARY KEY is the row's own
        // number, any other key would demand unique values.
        if (kulcsos
            && (nev.szoveg.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0
                || tipus.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) != 0))
            return kikotes(QStringLiteral("PRIMARY KEY"));
        if (nemNull && !kulcsos)
            return kikotes(QStringLiteral("NOT NULL"));
        if (jel(')')) {
            ++i;
            break;
        }
        ++i;
    }
    if (jel(';'))
        ++i;
    if (i < n)
        return kikotes(s.at(i).fajta == Szo::Nev ? s.at(i).szoveg.toUpper() : s.at(i).szoveg);
    return {};
}

// Why an index does more than find rows: it demands unique values, covers
// only some rows, is built on an expression or an unknown collation. The
// program's own indexes are known by their statements.
QString index_hiba(Connection &c, const QString &nev, const QString &tabla, const QString &sql)
{
    // Made by a clause of its table, which the table's check judges.
    if (sql.isEmpty())
        return {};
    if (minta().indexek.contains(normal(sql)))
        return {};
    auto hiba = [&](const QString &mi) {
        return QStringLiteral("a(z) „%1” index (a(z) „%2” táblán) %3, ezt a program adatszerkezete nem ismeri")
            .arg(nev, tabla, mi);
    };
    Statement lista(c, QStringLiteral("PRAGMA index_list(%1)").arg(quoteId(tabla)));
    while (lista.step()) {
        if (lista.text(1) != nev)
            continue;
        if (lista.int64(2) != 0)
            return hiba(QStringLiteral("egyedi értékeket követel meg"));
        if (lista.int64(4) != 0)
            return hiba(QStringLiteral("csak a sorok egy részére vonatkozik"));
    }
    Statement oszlopok(c, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteId(nev)));
    while (oszlopok.step()) {
        if (oszlopok.int64(5) == 0)
            continue;
        if (oszlopok.int64(1) < 0)
            return hiba(QStringLiteral("kifejezésre épül"));
        const QString rend = oszlopok.text(4).toUpper();
        if (rend != QLatin1String("BINARY") && rend != QLatin1String("NOCASE") && rend != QLatin1String("RTRIM"))
            return hiba(QStringLiteral("ismeretlen rendezést használ (%1)").arg(oszlopok.text(4)));
    }
    return {};
}

QString semma_hiba(Connection &c)
{
    QHash<QString, QString> tablak;   // lower-case name -> name
    Statement st(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    while (st.step()) {
        const QString tipus = st.text(0);
        const QString nev = st.text(1);
        const QString sql = st.text(3);
        if (tipus == QLatin1String("trigger"))
            return QStringLiteral("az adatbázisban eseményindító (trigger) van („%1”), amelyet a program "
                                  "adatszerkezete nem ismer: az adatok mögött dolgozna")
                .arg(nev);
        if (tipus == QLatin1String("view"))
            return QStringLiteral("az adatbázisban nézet (view) van („%1”), amelyet a program adatszerkezete nem ismer")
                .arg(nev);
        if (tipus == QLatin1String("table")) {
            tablak.insert(nev.toLower(), nev);
            // SQLite's own tables (the counters of AUTOINCREMENT, statistics).
            if (nev.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            if (const QString ok = tabla_hiba(nev, sql); !ok.isEmpty())
                return ok;
        } else if (tipus == QLatin1String("index")) {
            if (const QString ok = index_hiba(c, nev, st.text(2), sql); !ok.isEmpty())
                return ok;
        }
    }
    const QString idegen = QStringLiteral("az adatbázis nem a számlázó programé: ");
    for (const QString &t : minta().tablak) {
        const QString valodi = tablak.value(t.toLower());
        if (valodi.isEmpty())
            return idegen + QStringLiteral("hiányzik belőle a(z) „%1” tábla").arg(t);
        QHash<QString, QString> vannak;   // lower-case column -> declared type
        Statement oszlopok(c, QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(valodi)));
        while (oszlopok.step())
            vannak.insert(oszlopok.text(1).toLower(), oszlopok.text(2));
        for (const Minta::Oszlop &o : minta().oszlopok.value(t.toLower())) {
            const auto it = vannak.constFind(o.nev.toLower());
            if (it == vannak.constEnd()) {
                if (o.potlas)
                    continue;   // the start-up adds it
                return idegen + QStringLiteral("a(z) „%1” táblából hiányzik a(z) „%2” mező").arg(t, o.nev);
            }
            if (affinitas(it.value()) != affinitas(o.tipus))
                return QStringLiteral("a(z) „%1” tábla „%2” mezőjének típusa (%3) más, mint a programé (%4)")
                    .arg(t, o.nev, it.value().isEmpty() ? QStringLiteral("nincs megadva") : it.value(), o.tipus);
        }
    }
    return {};
}

// The settings load of the start-up: the `system` row through the main
// window's dataset into a settings record.
QString beallitasok_hiba(Connection &c)
{
    try {
        Dataset rendszer(&c, QStringLiteral("system"));
        Schema::declareAll(rendszer, QStringLiteral("system"));
        rendszer.open();
        if (!rendszer.isEmpty()) {
            Trendszeradatok r;
            r.sor_atvetele(rendszer);
        }
        rendszer.close();
    } catch (const PlatformError &e) {
        return QStringLiteral("a program beállításai (a „system” tábla sora) nem olvashatók be: %1")
            .arg(e.text().simplified());
    }
    return {};
}
}

QString futtathatosag_hiba(const QString &fajl)
{
    if (const QString ok = adatbazis_hiba(fajl); !ok.isEmpty())
        return ok;
    return olvasva(fajl, [](Connection &c) {
        const QString ok = semma_hiba(c);
        return ok.isEmpty() ? beallitasok_hiba(c) : ok;
    });
}

int vizsgalat_parancs(const QString &fajl)
{
    const QString ok = futtathatosag_hiba(fajl).simplified();
    if (ok.isEmpty())
        return 0;
    std::fputs((ok + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 1;
}
}
