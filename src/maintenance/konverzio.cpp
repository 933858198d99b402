#include "konverzio.h"

#include "connection.h"
#include "dataset.h"
#include "dbftable.h"
#include "errors.h"
#include "schema.h"
#include "uforras.h"
#include "uforras_fp_200.h"

#include <cmath>
#include <vector>

namespace konverzio {

namespace {

// How a source field becomes a target column.
enum class Mod {
    Szoveg,   // text or memo, as the holder read it
    Egesz,    // whole number (stored as real where the column is real)
    Kerek,    // real rounded to a whole number, halves to even
    Valos,    // real as read
    Jelzo,    // flag
    Datum,    // date; an empty date stays empty
    EgeszSzoveg,   // whole number written as decimal text ("27")
};

struct Lekepezes {
    const char *cel;
    const char *forras;
    Mod mod;
};

QStringList celOszlopok(const std::vector<Lekepezes> &m)
{
    QStringList out;
    for (const Lekepezes &l : m)
        out << QString::fromLatin1(l.cel);
    return out;
}

// The mapping's fields of an open source and target, looked up once a pass.
struct Par {
    Field f, t;
    Mod mod;
};
std::vector<Par> parok(DbfTable &forras, Dataset &cel, const std::vector<Lekepezes> &m)
{
    std::vector<Par> out;
    for (const Lekepezes &l : m)
        out.push_back({forras.fieldByName(QString::fromLatin1(l.forras)), cel.fieldByName(QString::fromLatin1(l.cel)), l.mod});
    return out;
}

// Copies the source's current record into the target's new row. A memo
// whose text cannot be read whole stops the import: it is never stored
// empty or cut.
void atir(const DbfTable &forras, const std::vector<Par> &p)
{
    for (const Par &l : p) {
        Field f = l.f;
        Field t = l.t;
        switch (l.mod) {
        case Mod::Szoveg:
            if (const QString hiba = forras.memoHiba(f.fieldName()); !hiba.isEmpty())
                throw DatabaseError(hiba);
            t.setAsString(f.asString());
            break;
        case Mod::Egesz:
            t.setAsFloat(double(f.asInteger()));
            break;
        case Mod::Kerek:
            t.setAsFloat(kerekit(f.asFloat()));
            break;
        case Mod::Valos:
            t.setAsFloat(f.asFloat());
            break;
        case Mod::Jelzo:
            t.setAsBoolean(f.asBoolean());
            break;
        case Mod::Datum:
            if (!f.isNull())
                t.setAsDate(f.asDate());
            break;
        case Mod::EgeszSzoveg:
            t.setAsString(QString::number(f.asInteger()));
            break;
        }
    }
}

// One table's pass: the target is emptied and filled from the open source.
int atvisz(Connection &c, DbfTable &forras, const QString &tabla, const std::vector<Lekepezes> &m,
           const char *nevmezo, const Kijelzo &k)
{
    c.exec(QStringLiteral("DELETE FROM %1;").arg(tabla));
    Dataset cel(&c, tabla);
    Schema::declare(cel, tabla, celOszlopok(m));
    cel.open();
    const int db = forras.recordCount();
    if (k.indul)
        k.indul(db);
    Field kod = forras.fieldByName(QStringLiteral("KOD"));
    Field nev = forras.fieldByName(QString::fromLatin1(nevmezo));
    const std::vector<Par> p = parok(forras, cel, m);
    int irt = 0;
    for (forras.first(); !forras.eof(); forras.next()) {
        if (k.sor)
            k.sor(forras.recNo(), kod.asString(), nev.asString());
        cel.append();
        atir(forras, p);
        cel.post();
        ++irt;
    }
    cel.close();
    return irt;
}

int tablat(Connection &c, DbfTable &forras, const QString &tabla, const std::vector<Lekepezes> &m,
           const char *nevmezo, const Kijelzo &k)
{
    forras.open();   // before anything is emptied
    int db = 0;
    c.transaction([&] { db = atvisz(c, forras, tabla, m, nevmezo, k); });
    forras.close();
    return db;
}

// The settings row: every row of `system` goes, one new row takes the
// source's first record (an empty source gives a row of empty values).
int rendszersor(Connection &c, DbfTable &forras, const std::vector<Lekepezes> &m)
{
    forras.open();
    forras.first();
    c.transaction([&] {
        c.exec(QStringLiteral("DELETE FROM system;"));
        Dataset cel(&c, QStringLiteral("system"));
        Schema::declare(cel, QStringLiteral("system"), celOszlopok(m));
        cel.open();
        cel.append();
        atir(forras, parok(forras, cel, m));
        cel.post();
        cel.close();
    });
    forras.close();
    return 1;
}

const std::vector<Lekepezes> &egysorosUgyfel()
{
    static const std::vector<Lekepezes> m = {
        {"KOD", "KOD", Mod::Szoveg}, {"NEV1", "NEV1", Mod::Szoveg}, {"NEV2", "NEV2", Mod::Szoveg},
        {"IRSZAM", "IRSZAM", Mod::Szoveg}, {"TAVOLSAG", "TAVOLSAG", Mod::Egesz}, {"VAROS", "VAROS", Mod::Szoveg},
        // The street address comes over too: the customer address fill and
        // the invoices need it, and the source has it.
        {"CIM", "CIM", Mod::Szoveg},
        {"BANK", "SZAMLASZAM", Mod::Szoveg}, {"TELEFON", "TELEFON", Mod::Szoveg},
        {"TELEFAX", "TELEFAX", Mod::Szoveg}, {"INFORMACIO", "INFORMACIO", Mod::Szoveg},
        {"FIZMOD", "FIZMOD", Mod::Szoveg}, {"ATUT_HAT", "ATUT_HAT", Mod::Egesz},
        {"KEDVEZMENY", "KEDVEZMENY", Mod::Szoveg},
        // The edition had no tax-number field; its users kept the number in the fax field.
        {"ADOSZAM", "TELEFAX", Mod::Szoveg},
    };
    return m;
}

}

double kerekit(double v) { return std::nearbyint(v); }

// ================================================================ single-line

int egysoros_rendszeradatok(Connection &c)
{
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {
        {"AKTEV", "AKTEV", Mod::Szoveg}, {"AKTHO", "AKTHO", Mod::Szoveg},
        {"TULAJDONOS", "TULAJDONOS", Mod::Szoveg}, {"ADOSZAM", "ADOSZAM", Mod::Szoveg},
        {"CIM", "CIM", Mod::Szoveg}, {"BANK", "BANK", Mod::Szoveg}, {"VAROS", "VAROS", Mod::Szoveg},
        {"IRSZAM", "IRSZAM", Mod::Szoveg}, {"BDENEV", "BDENEV", Mod::Szoveg},
        {"BDEUTVONAL", "BDEUTVONAL", Mod::Szoveg}, {"ALAIRAS", "ALAIRAS", Mod::Szoveg},
        {"kelljelszo", "KELLJELSZO", Mod::Jelzo}, {"kellkeses", "KELLKESES", Mod::Jelzo},
        {"SZ_SZOVEG", "SZ_SZOVEG", Mod::Szoveg}, {"K_SZOVEG", "K_SZOVEG", Mod::Szoveg},
        {"JELSZO", "JELSZO", Mod::Szoveg}, {"kellszoveg", "KELLSZOVEG", Mod::Jelzo},
        {"TULAJDON1", "TULAJDON1", Mod::Szoveg}, {"leporello", "LEPORELLO", Mod::Jelzo},
        {"PELDANYSZ", "PELDANYSZ", Mod::Egesz},
    };
    return rendszersor(c, fforras.fsystem, m);
}

int egysoros_ugyfelek(Connection &c, const Kijelzo &k)
{
    Tfforras fforras;
    return tablat(c, fforras.fvevok, QStringLiteral("ugyfelek"), egysorosUgyfel(), "NEV1", k);
}

int egysoros_cikktorzs(Connection &c, const Kijelzo &k)
{
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {
        {"KOD", "KOD", Mod::Szoveg}, {"NEV", "NEV", Mod::Szoveg}, {"INFORMACIO", "INFORMACIO", Mod::Szoveg},
        {"AFA", "AFA", Mod::Szoveg}, {"KESZLET", "KESZLET", Mod::Kerek}, {"BESZAR", "BESZAR", Mod::Valos},
        {"ELADAR", "ELADAR", Mod::Kerek}, {"ITJSZTJ", "ITJSZTJ", Mod::Szoveg},
        {"MEGYSEG", "MEGYSEG", Mod::Szoveg}, {"OKESZLET", "OKESZLET", Mod::Kerek},
        {"SZAM", "SZAM", Mod::Egesz}, {"ERTEK", "ERTEK", Mod::Valos}, {"OERTEK", "OERTEK", Mod::Valos},
        {"EGYSEGAR", "EGYSEGAR", Mod::Valos}, {"MAXBESZAR", "MAXBESZAR", Mod::Valos},
        {"UTBESZAR", "UTBESZAR", Mod::Valos},
    };
    return tablat(c, fforras.fcikktorzs, QStringLiteral("cikktorzs"), m, "NEV", k);
}

int egysoros_naptar(Connection &c, const Kijelzo &k)
{
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {{"KOD", "KOD", Mod::Szoveg}, {"NEV", "NEV", Mod::Szoveg}};
    return tablat(c, fforras.fnaptar, QStringLiteral("naptar1"), m, "NEV", k);
}

int egysoros_telepulesek(Connection &c, const Kijelzo &k)
{
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {{"KOD", "KOD", Mod::Szoveg}, {"NEV", "NEV", Mod::Szoveg}};
    return tablat(c, fforras.fvarosok, QStringLiteral("varosok"), m, "NEV", k);
}

int egysoros_szamlak(Connection &c, const Kijelzo &k)
{
    Tfforras fforras;
    static const std::vector<Lekepezes> fej = {
        {"KOD", "KOD", Mod::Szoveg}, {"AVKOD", "AVKOD", Mod::Szoveg}, {"AVIRSZAM", "AVIRSZAM", Mod::Szoveg},
        {"AVCIM", "AVCIM", Mod::Szoveg}, {"POTL_FT", "POTL_FT", Mod::Valos},
        {"NY_PELDANY", "NY_PELDANY", Mod::Egesz}, {"FIZMOD", "FIZMOD", Mod::Szoveg},
        {"SZAMLFT", "SZAMLFT", Mod::Egesz}, {"DATUM", "DATUM", Mod::Datum}, {"FIZ_HAT", "FIZ_HAT", Mod::Datum},
        {"TELJ_DAT", "TELJ_DAT", Mod::Datum},
    };
    static const std::vector<Lekepezes> tetel = {
        {"KOD", "KOD", Mod::Szoveg}, {"CIKKSZAM", "CIKKSZAM", Mod::Szoveg}, {"NEV", "NEV", Mod::Szoveg},
        {"ITJ", "ITJ", Mod::Szoveg}, {"AVKOD", "AVKOD", Mod::Szoveg}, {"KESZLET", "KESZLET", Mod::Valos},
        {"EGYSEGAR", "EGYSEGAR", Mod::Valos}, {"AFA", "AFA", Mod::Valos}, {"MEGYSEG", "MEGYSEG", Mod::Szoveg},
        {"DATUM", "DATUM", Mod::Datum}, {"ertek", "ERTEK", Mod::Egesz}, {"AFAERTEK", "AFAERTEK", Mod::Valos},
    };
    fforras.fmszkifej.open();
    fforras.fmktet.open();
    int db = 0;
    c.transaction([&] {
        db = atvisz(c, fforras.fmszkifej, QStringLiteral("mszkifej"), fej, "NEV", k);
        db += atvisz(c, fforras.fmktet, QStringLiteral("mktet"), tetel, "NEV", k);
    });
    return db;
}

int egysoros_hang(Connection &c, const Kijelzo &k)
{
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {
        {"KOD", "KOD", Mod::Szoveg}, {"NEV", "NEV", Mod::Szoveg}, {"HANGFILE", "HANGFILE", Mod::Szoveg}};
    return tablat(c, fforras.thang, QStringLiteral("hang"), m, "NEV", k);
}

// ===================================================================== 2.0.0

int fp200_rendszeradatok(Connection &c)
{
    Tforras_fp_200 forras;
    static const std::vector<Lekepezes> m = {
        {"AKTEV", "AKTEV", Mod::Szoveg}, {"AKTHO", "AKTHO", Mod::Szoveg},
        {"TULAJDONOS", "TULAJDONOS", Mod::Szoveg}, {"ADOSZAM", "ADOSZAM", Mod::Szoveg},
        {"CIM", "CIM", Mod::Szoveg}, {"BANK", "BANK", Mod::Szoveg}, {"VAROS", "VAROS", Mod::Szoveg},
        {"IRSZAM", "IRSZAM", Mod::Szoveg}, {"BDENEV", "BDENEV", Mod::Szoveg},
        {"BDEUTVONAL", "BDEUTVONAL", Mod::Szoveg}, {"ALAIRAS", "ALAIRAS", Mod::Szoveg},
        // The edition has both KELLOGO and KELLLOGO; the logo switch is KELLOGO.
        {"kelllogo", "KELLOGO", Mod::Jelzo},
        {"kelljelszo", "KELLJELSZO", Mod::Jelzo}, {"kellkeses", "KELLKESES", Mod::Jelzo},
        {"SZ_SZOVEG", "SZ_SZOVEG", Mod::Szoveg}, {"K_SZOVEG", "K_SZOVEG", Mod::Szoveg},
        {"JELSZO", "JELSZO", Mod::Szoveg}, {"kellszoveg", "KELLSZOVEG", Mod::Jelzo},
        {"TULAJDON1", "TULAJDON1", Mod::Szoveg}, {"leporello", "LEPORELLO", Mod::Jelzo},
        {"PELDANYSZ", "PELDANYSZ", Mod::Egesz}, {"telefon", "TELEFON", Mod::Szoveg},
        {"fax", "FAX", Mod::Szoveg}, {"email", "EMAIL", Mod::Szoveg},
    };
    return rendszersor(c, forras.fsystemfp, m);
}

int fp200_ugyfelek(Connection &c, const Kijelzo &k)
{
    Tforras_fp_200 forras;
    static const std::vector<Lekepezes> m = {
        {"KOD", "KOD", Mod::Szoveg}, {"NEV1", "NEV1", Mod::Szoveg}, {"NEV2", "NEV2", Mod::Szoveg},
        {"IRSZAM", "IRSZAM", Mod::Szoveg}, {"TAVOLSAG", "TAVOLSAG", Mod::Egesz}, {"VAROS", "VAROS", Mod::Szoveg},
        {"CIM", "CIM", Mod::Szoveg},
        {"BANK", "BANK", Mod::Szoveg}, {"TELEFON", "TELEFON", Mod::Szoveg}, {"TELEFAX", "TELEFAX", Mod::Szoveg},
        {"INFORMACIO", "INFORMACIO", Mod::Szoveg}, {"FIZMOD", "FIZMOD", Mod::Szoveg},
        {"ATUT_HAT", "ATUT_HAT", Mod::Valos}, {"ADOSZAM", "ADOSZAM", Mod::Szoveg},
    };
    return tablat(c, forras.fugyfelekfp, QStringLiteral("ugyfelek"), m, "NEV1", k);
}

int fp200_cikktorzs(Connection &c, const Kijelzo &k)
{
    Tforras_fp_200 forras;
    static const std::vector<Lekepezes> m = {
        {"KOD", "KOD", Mod::Szoveg}, {"NEV", "NEV", Mod::Szoveg}, {"INFORMACIO", "INFORMACIO", Mod::Szoveg},
        {"AFA", "AFA", Mod::EgeszSzoveg}, {"KESZLET", "KESZLET", Mod::Kerek}, {"BESZAR", "BESZAR", Mod::Valos},
        {"ELADAR", "ELADAR", Mod::Kerek}, {"ITJSZTJ", "ITJSZTJ", Mod::Szoveg},
        {"MEGYSEG", "MEGYSEG", Mod::Szoveg}, {"OKESZLET", "OKESZLET", Mod::Kerek},
        {"SZAM", "SZAM", Mod::Kerek}, {"ERTEK", "ERTEK", Mod::Valos}, {"OERTEK", "OERTEK", Mod::Valos},
        {"EGYSEGAR", "EGYSEGAR", Mod::Valos}, {"MAXBESZAR", "MAXBESZAR", Mod::Valos},
        {"UTBESZAR", "UTBESZAR", Mod::Valos},
    };
    // The holder has the table open already.
    int db = 0;
    c.transaction([&] { db = atvisz(c, forras.fcikktorzsfp, QStringLiteral("cikktorzs"), m, "NEV", k); });
    return db;
}

}
