#include "konverzio.h"

#include "connection.h"
#include "dataset.h"
#include "dbftable.h"
#include "errors.h"
#include "schema.h"
#include "szamlaadat.h"
#include "torzsoszlopok.h"
#include "uforras.h"
#include "uforras_fp_200.h"
#include "urendszeradatok.h"
#include "uszamla.h"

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

// A target column of ours and the older edition's source field it is
// filled from.
struct Lekepezes {
    const QString &cel;
    const char *forras;
    Mod mod;
};

QStringList celOszlopok(const std::vector<Lekepezes> &m)
{
    QStringList out;
    for (const Lekepezes &l : m)
        out << l.cel;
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
        out.push_back({forras.fieldByName(QString::fromLatin1(l.forras)), cel.fieldByName(l.cel), l.mod});
    return out;
}

// Copies the source's current record into the target's new row. A value
// that cannot be read as what its field holds (a number that is none, a
// day that is none, a memo not read whole) stops the import: it is never
// stored as 0, as an empty date or cut.
void atir(const DbfTable &forras, const std::vector<Par> &p)
{
    for (const Par &l : p) {
        Field f = l.f;
        Field t = l.t;
        if (const QString hiba = forras.valueError(f.index()); !hiba.isEmpty())
            throw DatabaseError(hiba);
        switch (l.mod) {
        case Mod::Szoveg:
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

// A header that counts fewer records than the file holds would import only
// those it counts (none for a count of 0): the file is refused.
void egesz_e(const DbfTable &forras)
{
    if (const QString hiba = forras.countError(); !hiba.isEmpty())
        throw DatabaseError(hiba);
}

// One table's pass: the target is emptied and filled from the open source.
int atvisz(Connection &c, DbfTable &forras, const QString &tabla, const std::vector<Lekepezes> &m,
           const char *nevmezo, const Kijelzo &k)
{
    egesz_e(forras);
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
    egesz_e(forras);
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
    namespace o = ugyfel_oszlop;
    static const std::vector<Lekepezes> m = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::NEV1, "NEV1", Mod::Szoveg}, {o::NEV2, "NEV2", Mod::Szoveg},
        {o::IRSZAM, "IRSZAM", Mod::Szoveg}, {o::TAVOLSAG, "TAVOLSAG", Mod::Egesz}, {o::VAROS, "VAROS", Mod::Szoveg},
        // The street address comes over too: the customer address fill and
        // the invoices need it, and the source has it.
        {o::CIM, "CIM", Mod::Szoveg},
        {o::BANK, "SZAMLASZAM", Mod::Szoveg}, {o::TELEFON, "TELEFON", Mod::Szoveg},
        {o::TELEFAX, "TELEFAX", Mod::Szoveg}, {o::INFORMACIO, "INFORMACIO", Mod::Szoveg},
        {o::FIZMOD, "FIZMOD", Mod::Szoveg}, {o::ATUT_HAT, "ATUT_HAT", Mod::Egesz},
        {o::KEDVEZMENY, "KEDVEZMENY", Mod::Szoveg},
        // The edition had no tax-number field; its users kept the number in the fax field.
        {o::ADOSZAM, "TELEFAX", Mod::Szoveg},
    };
    return m;
}

}

double kerekit(double v) { return std::nearbyint(v); }

// ================================================================ single-line

int egysoros_rendszeradatok(Connection &c)
{
    namespace o = rendszer_oszlop;
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {
        {o::AKTEV, "AKTEV", Mod::Szoveg}, {o::AKTHO, "AKTHO", Mod::Szoveg},
        {o::TULAJDONOS, "TULAJDONOS", Mod::Szoveg}, {o::ADOSZAM, "ADOSZAM", Mod::Szoveg},
        {o::CIM, "CIM", Mod::Szoveg}, {o::BANK, "BANK", Mod::Szoveg}, {o::VAROS, "VAROS", Mod::Szoveg},
        {o::IRSZAM, "IRSZAM", Mod::Szoveg}, {o::BDENEV, "BDENEV", Mod::Szoveg},
        {o::BDEUTVONAL, "BDEUTVONAL", Mod::Szoveg}, {o::ALAIRAS, "ALAIRAS", Mod::Szoveg},
        {o::kelljelszo, "KELLJELSZO", Mod::Jelzo}, {o::kellkeses, "KELLKESES", Mod::Jelzo},
        {o::SZ_SZOVEG, "SZ_SZOVEG", Mod::Szoveg}, {o::K_SZOVEG, "K_SZOVEG", Mod::Szoveg},
        {o::JELSZO, "JELSZO", Mod::Szoveg}, {o::kellszoveg, "KELLSZOVEG", Mod::Jelzo},
        {o::TULAJDON1, "TULAJDON1", Mod::Szoveg}, {o::leporello, "LEPORELLO", Mod::Jelzo},
        {o::PELDANYSZ, "PELDANYSZ", Mod::Egesz},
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
    namespace o = cikk_oszlop;
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::NEV, "NEV", Mod::Szoveg}, {o::INFORMACIO, "INFORMACIO", Mod::Szoveg},
        {o::AFA, "AFA", Mod::Szoveg}, {o::KESZLET, "KESZLET", Mod::Kerek}, {o::BESZAR, "BESZAR", Mod::Valos},
        {o::ELADAR, "ELADAR", Mod::Kerek}, {o::ITJSZTJ, "ITJSZTJ", Mod::Szoveg},
        {o::MEGYSEG, "MEGYSEG", Mod::Szoveg}, {o::OKESZLET, "OKESZLET", Mod::Kerek},
        {o::SZAM, "SZAM", Mod::Egesz}, {o::ERTEK, "ERTEK", Mod::Valos}, {o::OERTEK, "OERTEK", Mod::Valos},
        {o::EGYSEGAR, "EGYSEGAR", Mod::Valos}, {o::MAXBESZAR, "MAXBESZAR", Mod::Valos},
        {o::UTBESZAR, "UTBESZAR", Mod::Valos},
    };
    return tablat(c, fforras.fcikktorzs, QStringLiteral("cikktorzs"), m, "NEV", k);
}

int egysoros_naptar(Connection &c, const Kijelzo &k)
{
    namespace o = naptar_oszlop;
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {{o::KOD, "KOD", Mod::Szoveg}, {o::NEV, "NEV", Mod::Szoveg}};
    return tablat(c, fforras.fnaptar, QStringLiteral("naptar1"), m, "NEV", k);
}

int egysoros_telepulesek(Connection &c, const Kijelzo &k)
{
    namespace o = varos_oszlop;
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {{o::KOD, "KOD", Mod::Szoveg}, {o::NEV, "NEV", Mod::Szoveg}};
    return tablat(c, fforras.fvarosok, QStringLiteral("varosok"), m, "NEV", k);
}

int egysoros_szamlak(Connection &c, const Kijelzo &k)
{
    namespace o = szamlaadat::oszlop;
    Tfforras fforras;
    static const std::vector<Lekepezes> fej = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::AVKOD, "AVKOD", Mod::Szoveg}, {o::AVIRSZAM, "AVIRSZAM", Mod::Szoveg},
        {o::AVCIM, "AVCIM", Mod::Szoveg}, {o::POTL_FT, "POTL_FT", Mod::Valos},
        {o::NY_PELDANY, "NY_PELDANY", Mod::Egesz}, {o::FIZMOD, "FIZMOD", Mod::Szoveg},
        {o::SZAMLFT, "SZAMLFT", Mod::Egesz}, {o::DATUM, "DATUM", Mod::Datum}, {o::FIZ_HAT, "FIZ_HAT", Mod::Datum},
        {o::TELJ_DAT, "TELJ_DAT", Mod::Datum},
    };
    static const std::vector<Lekepezes> tetel = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::CIKKSZAM, "CIKKSZAM", Mod::Szoveg}, {o::NEV, "NEV", Mod::Szoveg},
        {o::ITJ, "ITJ", Mod::Szoveg}, {o::AVKOD, "AVKOD", Mod::Szoveg}, {o::KESZLET, "KESZLET", Mod::Valos},
        {o::EGYSEGAR, "EGYSEGAR", Mod::Valos}, {o::AFA, "AFA", Mod::Valos}, {o::MEGYSEG, "MEGYSEG", Mod::Szoveg},
        {o::DATUM, "DATUM", Mod::Datum}, {szamla::szamitott::ertek, "ERTEK", Mod::Egesz}, {o::AFAERTEK, "AFAERTEK", Mod::Valos},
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
    namespace o = hang_oszlop;
    Tfforras fforras;
    static const std::vector<Lekepezes> m = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::NEV, "NEV", Mod::Szoveg}, {o::HANGFILE, "HANGFILE", Mod::Szoveg}};
    return tablat(c, fforras.thang, QStringLiteral("hang"), m, "NEV", k);
}

// ===================================================================== 2.0.0

int fp200_rendszeradatok(Connection &c)
{
    namespace o = rendszer_oszlop;
    Tforras_fp_200 forras;
    static const std::vector<Lekepezes> m = {
        {o::AKTEV, "AKTEV", Mod::Szoveg}, {o::AKTHO, "AKTHO", Mod::Szoveg},
        {o::TULAJDONOS, "TULAJDONOS", Mod::Szoveg}, {o::ADOSZAM, "ADOSZAM", Mod::Szoveg},
        {o::CIM, "CIM", Mod::Szoveg}, {o::BANK, "BANK", Mod::Szoveg}, {o::VAROS, "VAROS", Mod::Szoveg},
        {o::IRSZAM, "IRSZAM", Mod::Szoveg}, {o::BDENEV, "BDENEV", Mod::Szoveg},
        {o::BDEUTVONAL, "BDEUTVONAL", Mod::Szoveg}, {o::ALAIRAS, "ALAIRAS", Mod::Szoveg},
        // The edition has both KELLOGO and KELLLOGO; the logo switch is KELLOGO.
        {o::kelllogo, "KELLOGO", Mod::Jelzo},
        {o::kelljelszo, "KELLJELSZO", Mod::Jelzo}, {o::kellkeses, "KELLKESES", Mod::Jelzo},
        {o::SZ_SZOVEG, "SZ_SZOVEG", Mod::Szoveg}, {o::K_SZOVEG, "K_SZOVEG", Mod::Szoveg},
        {o::JELSZO, "JELSZO", Mod::Szoveg}, {o::kellszoveg, "KELLSZOVEG", Mod::Jelzo},
        {o::TULAJDON1, "TULAJDON1", Mod::Szoveg}, {o::leporello, "LEPORELLO", Mod::Jelzo},
        {o::PELDANYSZ, "PELDANYSZ", Mod::Egesz}, {o::telefon, "TELEFON", Mod::Szoveg},
        {o::fax, "FAX", Mod::Szoveg}, {o::email, "EMAIL", Mod::Szoveg},
    };
    return rendszersor(c, forras.fsystemfp, m);
}

int fp200_ugyfelek(Connection &c, const Kijelzo &k)
{
    namespace o = ugyfel_oszlop;
    Tforras_fp_200 forras;
    static const std::vector<Lekepezes> m = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::NEV1, "NEV1", Mod::Szoveg}, {o::NEV2, "NEV2", Mod::Szoveg},
        {o::IRSZAM, "IRSZAM", Mod::Szoveg}, {o::TAVOLSAG, "TAVOLSAG", Mod::Egesz}, {o::VAROS, "VAROS", Mod::Szoveg},
        {o::CIM, "CIM", Mod::Szoveg},
        {o::BANK, "BANK", Mod::Szoveg}, {o::TELEFON, "TELEFON", Mod::Szoveg}, {o::TELEFAX, "TELEFAX", Mod::Szoveg},
        {o::INFORMACIO, "INFORMACIO", Mod::Szoveg}, {o::FIZMOD, "FIZMOD", Mod::Szoveg},
        {o::ATUT_HAT, "ATUT_HAT", Mod::Valos}, {o::ADOSZAM, "ADOSZAM", Mod::Szoveg},
    };
    return tablat(c, forras.fugyfelekfp, QStringLiteral("ugyfelek"), m, "NEV1", k);
}

int fp200_cikktorzs(Connection &c, const Kijelzo &k)
{
    namespace o = cikk_oszlop;
    Tforras_fp_200 forras;
    static const std::vector<Lekepezes> m = {
        {o::KOD, "KOD", Mod::Szoveg}, {o::NEV, "NEV", Mod::Szoveg}, {o::INFORMACIO, "INFORMACIO", Mod::Szoveg},
        {o::AFA, "AFA", Mod::EgeszSzoveg}, {o::KESZLET, "KESZLET", Mod::Kerek}, {o::BESZAR, "BESZAR", Mod::Valos},
        {o::ELADAR, "ELADAR", Mod::Kerek}, {o::ITJSZTJ, "ITJSZTJ", Mod::Szoveg},
        {o::MEGYSEG, "MEGYSEG", Mod::Szoveg}, {o::OKESZLET, "OKESZLET", Mod::Kerek},
        {o::SZAM, "SZAM", Mod::Kerek}, {o::ERTEK, "ERTEK", Mod::Valos}, {o::OERTEK, "OERTEK", Mod::Valos},
        {o::EGYSEGAR, "EGYSEGAR", Mod::Valos}, {o::MAXBESZAR, "MAXBESZAR", Mod::Valos},
        {o::UTBESZAR, "UTBESZAR", Mod::Valos},
    };
    // The holder has the table open already.
    int db = 0;
    c.transaction([&] { db = atvisz(c, forras.fcikktorzsfp, QStringLiteral("cikktorzs"), m, "NEV", k); });
    return db;
}

}
