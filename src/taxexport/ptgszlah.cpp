/*
 * Builds the PTGSZLAH supply. It declares and rebuilds the work table and two settings tables,
 * copies the chosen invoice headers of mszkifej and mszkifej_deviza into bizfej_work, reads them
 * back by date and number, and writes them as form-filler XML. elfogad() decides for each header;
 * the same bounds also narrow the SQL when the payment-mode text keeps to the period. Paging is
 * worked out twice by one rule: szamoldmeg() counts the pages for the cover, and iras() opens them
 * while writing, so the two loops must stay in step. futtatas() opens the target file before it
 * touches the work table and puts the file in place only after a complete write.
 */
#include "ptgszlah.h"

#include "connection.h"
#include "datasetbase.h"
#include "diskio.h"
#include "errors.h"
#include "formats.h"
#include "idoszak.h"
#include "oszloplista.h"
#include "szamlaadat.h"
#include "urutinok.h"
#include "xmliras.h"

#include <QSet>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace ptgszlah {

// ---------------------------------------------------------------- tables

const std::vector<Oszlop> &munkaOszlopok()
{
    // This order is the column order of CREATE TABLE bizfej_work. szelesseg() reads the copy's
    // cutting widths from these type texts, so changing a varchar width here changes where copied
    // text is cut.
    static const std::vector<Oszlop> o = {
        {"kod", "varchar(10)"},        {"nev", "varchar(1)"},         {"avkod", "varchar(5)"},
        {"uikod", "varchar(3)"},       {"egyedivevo", "tinyint(1)"},  {"bizszam", "varchar(10)"},
        {"afa_ertek", "double"},       {"szamlft", "double"},         {"kedvezmeny", "smallint(6)"},
        {"potl_ft", "double"},         {"potl_nkell", "tinyint(1)"},  {"potl_datum", "date"},
        {"datum", "date"},             {"telj_dat", "date"},          {"fiz_hat", "date"},
        {"fizmod", "varchar(10)"},     {"rendmod", "varchar(25)"},    {"drendnev", "varchar(10)"},
        {"dcsekkszam", "varchar(15)"}, {"szlszam", "varchar(10)"},    {"f_kod", "tinyint(1)"},
        {"szuro", "tinyint(1)"},       {"teljesitve", "date"},        {"lezarva", "varchar(1)"},
        {"storno", "varchar(25)"},     {"avnev", "varchar(30)"},      {"avcim", "varchar(25)"},
        {"avirszam", "varchar(4)"},    {"megjegyzes", "longtext"},    {"ny_peldany", "smallint(6)"},
        {"devizakod", "varchar(5)"},   {"arfolyam", "double"},        {"kod_hosszu", "varchar(25)"},
        {"r_irszam", "varchar(4)"},    {"r_varos", "varchar(45)"},    {"r_kerulet", "varchar(8)"},
        {"r_cimnev", "varchar(45)"},   {"r_jelleg", "varchar(20)"},   {"r_hazszam", "varchar(20)"},
        {"r_epulet", "varchar(5)"},    {"r_lepcsoha", "varchar(5)"},  {"r_szint", "varchar(5)"},
        {"r_ajto", "varchar(5)"},      {"datumkod", "varchar(25)"},
        {"id", "integer"},
    };
    return o;
}

const std::vector<Oszlop> &beallitasOszlopok()
{
    // Built once by a lambda that runs at once; tobb() gives several names one type and keeps the
    // declared order.
    static const std::vector<Oszlop> o = [] {
        std::vector<Oszlop> v;
        auto tobb = [&v](std::initializer_list<const char *> nevek, const char *tipus) {
            for (const char *n : nevek)
                v.push_back({n, tipus});
        };
        tobb({"aktev"}, "varchar(4)");
        tobb({"aktho"}, "varchar(2)");
        tobb({"tulajdonos"}, "varchar(80)");
        tobb({"adoszam"}, "varchar(11)");
        tobb({"cim"}, "varchar(80)");
        tobb({"bank"}, "varchar(40)");
        tobb({"szamlaszam"}, "varchar(5)");
        tobb({"varos"}, "varchar(20)");
        tobb({"irszam"}, "varchar(4)");
        tobb({"bdenev"}, "varchar(20)");
        tobb({"bdeutvonal"}, "varchar(40)");
        tobb({"alairas"}, "varchar(40)");
        tobb({"kelllogo", "kellsound", "kelljelszo", "kellkeses"}, "tinyint(1)");
        tobb({"sz_szoveg", "k_szoveg"}, "longtext");
        tobb({"jelszo"}, "varchar(8)");
        tobb({"kellszoveg"}, "tinyint(1)");
        tobb({"tulajdon1"}, "varchar(50)");
        tobb({"leporello"}, "tinyint(1)");
        tobb({"peldanysz"}, "smallint(6)");
        tobb({"akk_tam"}, "varchar(3)");
        tobb({"kisadozo", "vallalkozo"}, "tinyint(1)");
        tobb({"nyilv_szam"}, "varchar(10)");
        tobb({"telephely", "belf_kod", "fad_kod", "eloleg_kod", "ajanl_kod", "deviz_kod", "alap_afa"}, "varchar(3)");
        tobb({"r_irszam"}, "varchar(4)");
        tobb({"r_varos"}, "varchar(45)");
        tobb({"r_kerulet"}, "varchar(8)");
        tobb({"r_cimnev"}, "varchar(45)");
        tobb({"r_jelleg", "r_hazszam"}, "varchar(20)");
        tobb({"r_epulet", "r_lepcsoha", "r_szint", "r_ajto"}, "varchar(5)");
        tobb({"ikon_x_h", "ikon_y_h"}, "smallint(6)");
        tobb({"kell_szigo"}, "tinyint(1)");
        tobb({"bsz_tsz", "fad_tsz", "aja_tsz", "elo_tsz", "dev_tsz", "szl_tsz", "gysz_tsz"}, "smallint(6)");
        tobb({"cegj_szam"}, "varchar(20)");
        tobb({"euadoszam"}, "varchar(13)");
        tobb({"dev_bank", "iban", "swift"}, "varchar(30)");
        tobb({"web", "mail"}, "varchar(40)");
        tobb({"mentesutv", "fadszoveg"}, "varchar(80)");
        tobb({"kellkedv", "kell_kerek", "graf_szaml", "v_olvaso", "nincs_min"}, "tinyint(1)");
        tobb({"szorzo"}, "double");
        tobb({"nullkulcs"}, "varchar(6)");
        tobb({"telefon"}, "varchar(20)");
        tobb({"atutszoveg"}, "longtext");
        tobb({"bank1", "bank2", "bank3", "bank4", "iban1", "iban2", "iban3", "iban4"}, "varchar(40)");
        tobb({"swift1", "swift2", "swift3", "swift4"}, "varchar(15)");
        tobb({"tnev", "tcim"}, "varchar(50)");
        tobb({"tvaros"}, "varchar(20)");
        tobb({"tirszam"}, "varchar(4)");
        tobb({"tnev1"}, "varchar(50)");
        tobb({"telefonsza"}, "varchar(20)");
        tobb({"ugyintezo"}, "varchar(40)");
        return v;
    }();
    return o;
}

namespace {
// A column's definition: flags take a bare NULL, long texts nothing, the
// key its own clause, everything else "default NULL".
QString oszlopDef(const Oszlop &o)
{
    const QString nev = QString::fromLatin1(o.nev);
    const QString tipus = QString::fromLatin1(o.tipus);
    // The id test comes first, so the key gets its own clause whatever type is listed. For example
    // {"potl_nkell","tinyint(1)"} gives "  potl_nkell tinyint(1) NULL", and {"kod","varchar(10)"}
    // gives "  kod varchar(10) default NULL".
    if (nev == QLatin1String("id"))
        return QStringLiteral("  id integer NOT NULL PRIMARY KEY AUTOINCREMENT");
    if (tipus == QLatin1String("tinyint(1)"))
        return QStringLiteral("  %1 %2 NULL").arg(nev, tipus);
    if (tipus == QLatin1String("longtext"))
        return QStringLiteral("  %1 %2").arg(nev, tipus);
    return QStringLiteral("  %1 %2 default NULL").arg(nev, tipus);
}

QString letrehozas(const QString &tabla, const std::vector<Oszlop> &oszlopok)
{
    QStringList defs;
    for (const Oszlop &o : oszlopok)
        defs << oszlopDef(o);
    return QStringLiteral("CREATE TABLE %1 (\n%2\n);").arg(tabla, defs.join(QStringLiteral(",\n")));
}

}

QStringList ujraepito_utasitasok()
{
    // Each table is dropped just before it is created again; the two settings tables are built
    // from the same column list.
    return {
        QStringLiteral("DROP TABLE IF EXISTS bizfej_work;"),
        letrehozas(QStringLiteral("bizfej_work"), munkaOszlopok()),
        QStringLiteral("DROP TABLE IF EXISTS system_penzatv;"),
        letrehozas(QStringLiteral("system_penzatv"), beallitasOszlopok()),
        QStringLiteral("DROP TABLE IF EXISTS system_ptgszla;"),
        letrehozas(QStringLiteral("system_ptgszla"), beallitasOszlopok()),
    };
}

void tablak_elkeszitese(Connection &c)
{
    const QStringList u = ujraepito_utasitasok();
    c.transaction([&] {
        for (const QString &s : u)
            c.executeDirect(s);
    });
}

bool tablak_leteznek(Connection &c)
{
    // One cached statement serves all three names. It is reset before each bind so it never starts
    // mid-step, and reset after each step so the cache gets it back idle.
    Statement &s = c.cached(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    for (const char *t : {"bizfej_work", "system_ptgszla", "system_penzatv"}) {
        s.reset();
        s.bindText(1, QByteArray(t));
        const bool van = s.step();
        s.reset();
        if (!van)
            return false;
    }
    return true;
}

void tablak_ellenorzese(Connection &c)
{
    if (!tablak_leteznek(c))
        throw DatabaseError(QStringLiteral("A havi adatszolgáltatás táblái hiányoznak az adatbázisból.\r"
                                           "Előbb futtassa a „Special” menü „PTGSZLA adatbázis előállitása” pontját."));
}

// ---------------------------------------------------------------- choice

bool idoszakos(const Szuro &sz)
{
    const QString &m = sz.fizmod;
    // Tests the same three prefixes, in the same order, as elfogad(). The third looks at
    // characters 1 to 3, so "Átutalás" matches "tut" whatever its first letter is.
    return m.startsWith(QLatin1String("Nem")) || m.startsWith(QLatin1Char('K')) || m.mid(1, 3) == QLatin1String("tut");
}

bool elfogad(const Szuro &sz, const QString &datum, const QString &fizmod)
{
    // The comparison is bytewise on UTF-8. Zero-padded "yyyy.mm.dd" texts of fixed width therefore
    // sort in date order, and a stored value that is no date is compared as text all the same.
    const QByteArray d = datum.toUtf8();
    const bool idoszakban = d >= sz.kezdo.toUtf8() && d <= sz.zaro.toUtf8();
    const QString &m = sz.fizmod;
    if (m.startsWith(QLatin1String("Nem")))
        return idoszakban;
    if (m.startsWith(QLatin1Char('K')))
        return idoszakban && fizmod.startsWith(QLatin1Char('K'));
    if (m.mid(1, 3) == QLatin1String("tut"))
        return idoszakban && fizmod.mid(1, 3) == QLatin1String("tut");
    // Any other box text takes the header whatever its date or mode. This agrees with idoszakos()
    // returning false, which keeps the SQL free of a period filter.
    return true;
}

QString vag(const QString &szoveg, int hossz)
{
    // Counts code points: a valid surrogate pair advances two QChars but counts as one, and a lone
    // surrogate counts alone. With hossz 2 on "a", a pair and "b", the loop stops at i = 3 and
    // keeps "a" and the pair.
    qsizetype i = 0;
    int db = 0;
    while (i < szoveg.size() && db < hossz) {
        i += (szoveg.at(i).isHighSurrogate() && i + 1 < szoveg.size() && szoveg.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++db;
    }
    // Combining marks belong to the letter before them.
    while (i < szoveg.size() && szoveg.at(i).category() == QChar::Mark_NonSpacing)
        ++i;
    // The text is returned whole when nothing is cut. A hossz of 0 gives an empty text unless the
    // text starts with combining marks, which are then kept.
    return i >= szoveg.size() ? szoveg : szoveg.left(i);
}

namespace {
// The "yyyy.mm.dd" text of a stored date, as a date field gives it; a date
// in its usual form straight from its bytes, which `nyers` then gets.
QString datumOszlop(const Statement &s, int i, const char **nyers = nullptr)
{
    // Fast path: a TEXT value that usualDateText() accepts has its separators at bytes 4 and 7,
    // and these are swapped for dots by position. Anything else goes through storedDateText().
    if (sqlite3_column_type(s.handle(), i) == SQLITE_TEXT) {
        const char *c = reinterpret_cast<const char *>(sqlite3_column_text(s.handle(), i));
        if (DatasetBase::usualDateText(c, sqlite3_column_bytes(s.handle(), i))) {
            if (nyers)
                *nyers = c;
            const char b[10] = {c[0], c[1], c[2], c[3], '.', c[5], c[6], '.', c[8], c[9]};
            return QString::fromLatin1(b, 10);
        }
    }
    return DatasetBase::storedDateText(s.value(i));
}
}

namespace {
// Widths of the work table's text columns that the copy fills.
int szelesseg(const char *oszlop)
{
    // Linear search by name. The width is the number between the parentheses, so "varchar(25)"
    // gives 25. A type without parentheses, or a name not in the list, gives 0, and Kotes then
    // binds an empty text.
    for (const Oszlop &o : munkaOszlopok())
        if (qstrcmp(o.nev, oszlop) == 0) {
            const QByteArray t(o.tipus);
            const int k = t.indexOf('(');
            return k < 0 ? 0 : t.mid(k + 1, t.indexOf(')') - k - 1).toInt();
        }
    return 0;
}

// The work table's copy of a stored date: "yyyy-mm-dd", NULL when unset;
// a value that is no date as the text it is.
QVariant taroltDatum(const QString &szoveg)
{
    // Only a text that parses as yyyy.MM.dd and formats back to itself through Formats::dateToStr
    // counts as a date. The unset date becomes NULL; every other text is bound unchanged.
    const QDate d = QDate::fromString(szoveg, QStringLiteral("yyyy.MM.dd"));
    if (d.isValid() && Formats::dateToStr(d) == szoveg)
        return Formats::isUnset(d) ? QVariant() : QVariant(DatasetBase::isoDate(d));
    return szoveg;
}

// Binds the values of a work-table row straight to the INSERT.
class Kotes {
public:
    explicit Kotes(Statement &be) : m_be(be), m_h(be.handle()) {}
    // A text cut to a width of characters as vag() cuts it: plain ASCII
    // by its bytes, anything else through QString.
    void szoveg(int i, const char *p, size_t n, int szel)
    {
        // A SQL NULL column arrives as a null pointer with length 0 and is bound as an empty text,
        // not as NULL.
        if (!p)
            p = "";
        bool ascii = true;
        // In ASCII each byte is one character, so cutting the byte count to `szel` is the same cut
        // vag() makes. For example, 30 ASCII bytes with szel 25 bind the first 25.
        for (size_t k = 0; k < n && ascii; ++k)
            ascii = static_cast<unsigned char>(p[k]) < 0x80;
        if (ascii) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes. `p` points into the row being read, or
            // into a local string that is gone before run().
            ok(sqlite3_bind_text(m_h, i, p, int(std::min(n, size_t(szel))), SQLITE_TRANSIENT));
            return;
        }
        // Non-ASCII text is decoded and cut by characters, then encoded again by the QString
        // overload; cutting there a second time leaves it unchanged.
        szoveg(i, vag(QString::fromUtf8(p, qsizetype(n)), szel), szel);
    }
    void szoveg(int i, const QString &s, int szel)
    {
        const QByteArray b = vag(s, szel).toUtf8();
        ok(sqlite3_bind_text(m_h, i, b.constData(), int(b.size()), SQLITE_TRANSIENT));
    }
    void szam(int i, double v) { ok(sqlite3_bind_double(m_h, i, v)); }
    void semmi(int i) { ok(sqlite3_bind_null(m_h, i)); }
    void ertek(int i, const QVariant &v) { m_be.bind(i, v); }

private:
    void ok(int rc)
    {
        // Every bind result is checked, and the message is taken from the database handle that
        // owns the statement.
        if (rc != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_h))));
    }
    Statement &m_be;
    sqlite3_stmt *m_h;
};

// The widths are looked up once, when the static instance in tabla_atvetel is built, not for every
// row.
struct Szelessegek {
    int kod = szelesseg("kod"), datumkod = szelesseg("datumkod"), avkod = szelesseg("avkod"),
        devizakod = szelesseg("devizakod"), kod_hosszu = szelesseg("kod_hosszu"), storno = szelesseg("storno"),
        avnev = szelesseg("avnev"), avirszam = szelesseg("avirszam"), avcim = szelesseg("avcim"),
        r_varos = szelesseg("r_varos");
};

void tabla_atvetel(Connection &c, const QString &tabla, const Szuro &sz, Statement &be,
                   const std::function<void(const QString &)> &soronkent, int &db)
{
    namespace o = szamlaadat::oszlop;
    static const Szelessegek w;
    // This order fixes the result indexes the loop reads: 0 kod, 1 date, 2 payment mode, 3 avkod,
    // 4 currency, 5 rate, 8 and 9 the amounts, 10 and 11 the two name parts.
    static const QStringList kell = {o::KOD,      o::DATUM,      o::FIZMOD, o::AVKOD,   o::DEVIZAKOD,
                                     o::ARFOLYAM, o::kod_hosszu, o::STORNO, o::SZAMLFT, o::AFA_ERTEK,
                                     o::AVNEV1,   o::AVNEV2,     o::AVIRSZAM, o::AVCIM, o::r_varos};
    // A period's headers are found by the index on the issue date; the
    // rows it gives are checked below all the same.
    QVariantList ertekek;
    // The lambda may run twice: once with `van` null for the cached full list, and again with the
    // table's columns if that fails. `ertekek` is cleared each time so it holds only the values of
    // the text actually prepared.
    oszloplista::Lekerdezes s(c, tabla, kell, [&](const QString &lista, const QSet<QString> *van) {
        QString hol;
        ertekek.clear();
        // A period filter goes into the SQL only when the mode keeps to the period and the table
        // has the date column. Without that column every row is read, and elfogad() still decides.
        if (idoszakos(sz) && (!van || van->contains(o::DATUM.toUpper())))
            hol = QStringLiteral(" WHERE ") + idoszak::feltetel(tabla, o::DATUM, sz.kezdo, sz.zaro, &ertekek);
        return QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM ") + quoteId(tabla) + hol
               + QStringLiteral(" ORDER BY ") + (!van || van->contains(o::KOD) ? quoteId(o::KOD) : QStringLiteral("rowid"))
               + QStringLiteral(", rowid");
    });
    // Binds the values idoszak::feltetel() collected; the list is empty when no WHERE was added.
    s->bindAll(ertekek);

    Kotes k(be);
    auto szoveg = [&](int i) {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s->handle(), i));
        return std::pair<const char *, size_t>(p, p ? size_t(sqlite3_column_bytes(s->handle(), i)) : 0);
    };
    while (s->step()) {
        // nyersDatum points into SQLite's buffer for column 1 and is used before the next step,
        // while that buffer is still valid.
        const char *nyersDatum = nullptr;
        const QString datum = datumOszlop(*s, 1, &nyersDatum);
        const auto [fp, fn] = szoveg(2);
        // A header that elfogad() rejects is skipped before anything is reported, bound or
        // counted.
        if (!elfogad(sz, datum, QString::fromUtf8(fp, qsizetype(fn))))
            continue;
        const auto [kodP, kodN] = szoveg(0);
        if (soronkent)
            soronkent(QString::fromUtf8(kodP, qsizetype(kodN)));
        const bool vanArfolyam = !s->isNull(5);
        const double arfolyam = vanArfolyam ? s->real(5) : 0;
        // No rate, or a rate of 0 or 1, leaves the amounts as they are; any other rate multiplies
        // net and VAT. For example, rate 400 and szamlft 12.5 give 5000.
        const double szorzo = (arfolyam == 0 || arfolyam == 1) ? 1.0 : arfolyam;
        // Resets the cached INSERT so that it takes new values after the previous row's run().
        be.reset();
        k.szoveg(1, kodP, kodN, w.kod);
        const QByteArray datum8 = datum.toUtf8();
        {
            // datumkod is the dotted date followed by the number, cut to the column's width; kod
            // "A12" gives "yyyy.mm.ddA12". munkaSorok() orders by it.
            std::string dk(datum8.constData(), size_t(datum8.size()));
            dk.append(kodP ? kodP : "", kodN);
            k.szoveg(2, dk.data(), dk.size(), w.datumkod);
        }
        // A date of its usual form is kept as it is stored, but the unset one.
        if (nyersDatum && std::memcmp(nyersDatum, "1899-12-30", 10) != 0)
            k.szoveg(3, nyersDatum, 10, 10);
        else
            k.ertek(3, taroltDatum(datum));
        const auto [avkodP, avkodN] = szoveg(3);
        k.szoveg(4, avkodP, avkodN, w.avkod);
        const auto [devP, devN] = szoveg(4);
        // An empty or NULL currency code is written as HUF.
        if (devN == 0)
            k.szoveg(5, "HUF", 3, w.devizakod);
        else
            k.szoveg(5, devP, devN, w.devizakod);
        // A missing rate stays NULL in the work table, while the amounts above used a multiplier
        // of 1.
        if (vanArfolyam)
            k.szam(6, arfolyam);
        else
            k.semmi(6);
        const auto [khP, khN] = szoveg(6);
        k.szoveg(7, khP, khN, w.kod_hosszu);
        const auto [stP, stN] = szoveg(7);
        k.szoveg(8, stP, stN, w.storno);
        k.szam(9, s->real(8) * szorzo);
        k.szam(10, s->real(9) * szorzo);
        {
            const auto [n1P, n1N] = szoveg(10);
            // The two name parts are joined by one space, even when the second part is empty, and
            // the result is cut to avnev's width.
            std::string nev(n1P ? n1P : "", n1N);
            nev.push_back(' ');
            const auto [n2P, n2N] = szoveg(11);
            nev.append(n2P ? n2P : "", n2N);
            k.szoveg(11, nev.data(), nev.size(), w.avnev);
        }
        const auto [irP, irN] = szoveg(12);
        k.szoveg(12, irP, irN, w.avirszam);
        const auto [cimP, cimN] = szoveg(13);
        k.szoveg(13, cimP, cimN, w.avcim);
        const auto [vP, vN] = szoveg(14);
        k.szoveg(14, vP, vN, w.r_varos);
        // db is shared by reference, so it counts the inserted rows of both source tables
        // together.
        be.run();
        ++db;
    }
}
}

int beolvasas(Connection &c, const Szuro &sz, const std::function<void(const QString &)> &soronkent)
{
    int db = 0;
    c.transaction([&] {
        c.executeDirect(QStringLiteral("DELETE FROM bizfej_work;"));
        Statement &be = c.cached(QStringLiteral(
            "INSERT INTO bizfej_work (kod, datumkod, datum, avkod, devizakod, arfolyam, kod_hosszu, storno,"
            " szamlft, afa_ertek, avnev, avirszam, avcim, r_varos, egyedivevo, potl_nkell, f_kod, szuro)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"));
        // mszkifej is copied before mszkifej_deviza, so its rows get the lower ids; munkaSorok()
        // breaks ties by id.
        tabla_atvetel(c, QStringLiteral("mszkifej"), sz, be, soronkent, db);
        tabla_atvetel(c, QStringLiteral("mszkifej_deviza"), sz, be, soronkent, db);
        // Leaves the cached INSERT idle before the transaction ends.
        be.reset();
    });
    return db;
}

std::vector<Sor> munkaSorok(Connection &c)
{
    // datumkod orders by date and then by number, so rows of one date come together, as the paging
    // needs.
    Statement &s = c.cached(QStringLiteral("SELECT datum, kod_hosszu, storno, avnev, avirszam, r_varos, avcim, szamlft,"
                                           " afa_ertek FROM bizfej_work ORDER BY datumkod, id"));
    std::vector<Sor> v;
    while (s.step()) {
        Sor r;
        r.datum = datumOszlop(s, 0);
        r.kod_hosszu = s.text(1);
        r.storno = s.text(2);
        r.avnev = s.text(3);
        r.avirszam = s.text(4);
        r.r_varos = s.text(5);
        r.avcim = s.text(6);
        r.szamlft = s.real(7);
        r.afa_ertek = s.real(8);
        v.push_back(std::move(r));
    }
    // Resets the cached statement so its next user starts afresh.
    s.reset();
    return v;
}

// ---------------------------------------------------------------- document

QString datumvagas(const QString &datum) { return datum.mid(0, 4) + datum.mid(5, 2) + datum.mid(8, 2); }

qint64 brutto(double szamlft, double afa_ertek)
{
    // Rounds half to even at cents, then drops the fraction toward zero. 1000.4 plus 270.1 gives
    // 1270.50 and then 1270, and -10.7 gives -10. A NaN or infinite sum gives 0.
    const double ket = Formats::roundHalfEven((szamlft + afa_ertek) * 100.0) / 100.0;
    if (!std::isfinite(ket))
        return 0;
    return qint64(std::trunc(ket));
}

int szamoldmeg(const std::vector<Sor> &sorok)
{
    // One page is counted for the main sheet. `elozo` starts at the first date, so the first row
    // starts no page; the last open page is counted after the loop. For example, 31 rows of one
    // date give 1 + 1 + 1 = 3, and two dates of one row each also give 3.
    int lapok = 1;
    int db = 0;
    QString elozo = sorok.empty() ? QString() : sorok.front().datum;
    for (const Sor &r : sorok) {
        if (r.datum != elozo) {
            elozo = r.datum;
            ++lapok;
            db = 0;
        }
        if (db == kLapSorai) {
            ++lapok;
            db = 0;
        }
        ++db;
    }
    if (db != 0)
        ++lapok;
    return lapok;
}

namespace {
constexpr xmliras::Cimke kMezo{"mezo"};

// Writes the elements through a BajtIro: borito() first, then lapfejeles() and sor() as the pages
// need, then vege(). Each field is a mezo element whose eazon is a page prefix followed by a code.
class Iro {
public:
    explicit Iro(QIODevice *eszkoz) : m_iro(eszkoz) {}

    // A field: its identifier, the prefix of its page or row and its code,
    // is plain ASCII, so the start tag is made here whole.
    void mezo(std::string_view elotag, std::string_view kod, const QString &ertek)
    {
        // The fixed parts plus a usual prefix and code fit easily in 96 bytes: 13 + 11 + 2 + 2 =
        // 28 for a row field. On overflow nothing has been written yet, and mezoLassan() builds
        // the whole tag.
        char nyito[96];
        constexpr std::string_view eleje = "<mezo eazon=\"";
        size_t n = 0;
        for (std::string_view r : {eleje, elotag, kod, std::string_view("\">")}) {
            if (n + r.size() > sizeof nyito)
                return mezoLassan(elotag, kod, ertek);
            std::memcpy(nyito + n, r.data(), r.size());
            n += r.size();
        }
        m_iro.elem(std::string_view(nyito, n), kMezo, ertek);
    }
    void fo(const char *kod, const QString &ertek) { mezo("0A0001", kod, ertek); }
    static QByteArray lap(int lapszam) { return "0B" + nullas_szam(lapszam, 4).toLatin1(); }

    void borito(const Adatok &a, int lapok)
    {
        const Adozo &ad = a.adozo;
        // The declaration is written as it is; nyomtatvanyok, nyomtatvany and mezok stay open for
        // the page fields until vege() closes them.
        m_iro.nyersSor("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
        m_iro.nyit("nyomtatvanyok", {{"xmlns", kNevter}});
        m_iro.nyit("nyomtatvany");
        m_iro.nyit("nyomtatvanyinformacio");
        m_iro.elemNyers("nyomtatvanyazonosito", "PTGSZLAH");
        m_iro.elemNyers("nyomtatvanyverzio", "2.0");
        m_iro.nyit("adozo");
        // The name joins both owner lines, trimmed, with one space, while C004A below carries only
        // the first line as stored.
        m_iro.elem("nev", ad.tulajdonos.trimmed() + QLatin1Char(' ') + ad.tulajdon1.trimmed());
        m_iro.elem("adoszam", ad.adoszam);
        m_iro.zar("adozo");
        m_iro.nyit("idoszak");
        m_iro.elem("tol", datumvagas(a.tol));
        m_iro.elem("ig", datumvagas(a.ig));
        m_iro.zar("idoszak");
        m_iro.zar("nyomtatvanyinformacio");
        m_iro.nyit("mezok");
        fo("C001A", ad.adoszam);
        fo("C004A", ad.tulajdonos);
        // Fields with no source are written empty rather than left out.
        fo("C005A", QString());
        fo("C006A", QString());
        const Cim &c = ad.cim;
        fo("C007A", c.irszam);
        fo("C008A", c.varos);
        fo("C009A", c.r_cimnev);
        fo("C010A", c.r_jelleg);
        fo("C011A", c.r_hazszam);
        fo("C012A", c.r_epulet);
        fo("C013A", c.r_lepcsohaz);
        fo("C014A", c.r_szint);
        fo("C015A", c.r_ajto);
        fo("C016A", QString());
        fo("C017A", QString());
        const Cim &l = a.levelezes.cim;
        fo("C018A", l.irszam);
        fo("C019A", l.varos);
        fo("C020A", l.r_cimnev);
        fo("C021A", l.r_jelleg);
        fo("C022A", l.r_hazszam);
        fo("C023A", l.r_epulet);
        fo("C024A", l.r_lepcsohaz);
        fo("C025A", l.r_szint);
        fo("C026A", l.r_ajto);
        fo("C027A", a.levelezes.ugyintezo);
        fo("C028A", a.levelezes.telefon);
        fo("D001A", datumvagas(a.tol));
        fo("D002A", datumvagas(a.ig));
        // The page count from szamoldmeg() includes this main sheet.
        fo("D005A", QString::number(lapok));
    }

    void lapfejeles(const Adatok &a, int lapszam, const QString &datum)
    {
        const QByteArray p = lap(lapszam);
        const std::string_view e(p.constData(), size_t(p.size()));
        auto f = [&](const char *kod, const QString &ertek) { mezo(e, kod, ertek); };
        // Every page header repeats the taxpayer and the cash-receipt place; B001A is the page's
        // date as "yyyymmdd".
        f("B001A", datumvagas(datum));
        f("B002A", QString::number(lapszam));
        f("B003A", a.adozo.adoszam);
        f("B006A", a.adozo.tulajdonos);
        const Penzatvetel &pt = a.penzatvetel;
        f("B005A", pt.tulajdonos);
        f("B007A", pt.cim.irszam);
        f("B008A", pt.cim.varos);
        f("B009A", pt.cim.r_cimnev);
        f("B010A", pt.cim.r_jelleg);
        f("B011A", pt.cim.r_hazszam);
        f("B012A", pt.cim.r_epulet);
        f("B013A", pt.cim.r_lepcsohaz);
        f("B014A", pt.cim.r_szint);
        f("B015A", pt.cim.r_ajto);
    }

    void sor(int lapszam, int sorszam, const Sor &r)
    {
        // The row identifier is the page prefix, "C" and the row's number within its page, so
        // numbering restarts at 1 on each page.
        const QByteArray p = lap(lapszam) + "C" + nullas_szam(sorszam, 4).toLatin1();
        const std::string_view e(p.constData(), size_t(p.size()));
        auto f = [&](const char *betu, const QString &ertek) { mezo(e, betu, ertek); };
        QString nev = r.avnev;
        // Only names that contain & are trimmed; all others keep their stored spaces.
        if (nev.contains(QLatin1Char('&')))
            nev = nev.trimmed();
        f("AA", r.kod_hosszu);
        // NOR for a row with an empty storno text, MN otherwise; CA carries that text.
        f("BA", r.storno.isEmpty() ? QStringLiteral("NOR") : QStringLiteral("MN"));
        f("CA", r.storno);
        f("DA", nev);
        f("EA", r.avirszam + QLatin1Char(' ') + r.r_varos + QLatin1Char(' ') + r.avcim);
        f("FA", QStringLiteral("HUF"));
        f("GA", QString::number(brutto(r.szamlft, r.afa_ertek)));
    }

    void vege()
    {
        m_iro.zar("mezok");
        m_iro.zar("nyomtatvany");
        m_iro.zar("nyomtatvanyok");
        m_iro.kiurit();
    }

    bool hibas() const { return m_iro.hibas(); }

private:
    // An identifier too long for the buffer (page numbers of many digits).
    void mezoLassan(std::string_view elotag, std::string_view kod, const QString &ertek)
    {
        std::string nyito = "<mezo eazon=\"";
        nyito.append(elotag);
        nyito.append(kod);
        nyito.append("\">");
        m_iro.elem(nyito, kMezo, ertek);
    }

    xmliras::BajtIro m_iro;
};
}

bool iras(QIODevice *eszkoz, const Adatok &a)
{
    Iro iro(eszkoz);
    iro.borito(a, szamoldmeg(a.sorok));
    int lapszam = 1;
    int sorszam = 0;
    // With no rows the single page header gets the unset date's text; otherwise it gets the first
    // row's date, so the first row never counts as a change of date.
    QString elozo = a.sorok.empty() ? Formats::dateToStr(Formats::unsetDate()) : a.sorok.front().datum;
    iro.lapfejeles(a, lapszam, elozo);
    for (const Sor &r : a.sorok) {
        // The same rule as szamoldmeg(): a new date starts a page and restarts the row number, and
        // a full page starts another page of the same date. The cover already states the count, so
        // both places must change together.
        if (r.datum != elozo) {
            ++lapszam;
            iro.lapfejeles(a, lapszam, r.datum);
            elozo = r.datum;
            sorszam = 0;
        }
        if (sorszam == kLapSorai) {
            ++lapszam;
            iro.lapfejeles(a, lapszam, r.datum);
            sorszam = 0;
        }
        ++sorszam;
        iro.sor(lapszam, sorszam, r);
    }
    iro.vege();
    return !iro.hibas();
}

namespace {
void befejez(DiskIo::AtomicFile &f, const Adatok &a)
{
    // On a failed write the temporary file is discarded before the throw. The file's own failure
    // text is used when there is one, the generic message otherwise.
    if (!iras(&f, a)) {
        const QString hiba = f.writeFailure();
        f.discard();
        throw PlatformError(hiba.isEmpty() ? QStringLiteral("A(z) „%1” fájl írása nem sikerült.").arg(f.targetPath()) : hiba);
    }
    // The target is replaced only here, after the whole document was written.
    f.commit();
}
}

void fajlba(const QString &utvonal, const Adatok &a)
{
    DiskIo::AtomicFile f(utvonal);
    f.create();
    befejez(f, a);
}

int futtatas(Connection &c, const Futas &p, const std::function<void(const QString &)> &soronkent)
{
    // The tables are checked before the file is made, and the file is made before the work table
    // is emptied, so an early failure changes nothing.
    tablak_ellenorzese(c);
    DiskIo::AtomicFile f(p.utvonal);
    f.create();
    const int db = beolvasas(c, p.szuro, soronkent);
    Adatok a;
    a.adozo = p.adozo;
    a.levelezes = p.levelezes;
    a.penzatvetel = p.penzatvetel;
    a.tol = p.szuro.kezdo;
    a.ig = p.szuro.zaro;
    // The document rows are read back from the work table just filled, in datumkod order, and the
    // filter's bounds serve as the document's period.
    a.sorok = munkaSorok(c);
    befejez(f, a);
    return db;
}

}
