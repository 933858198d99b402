#pragma once
// The audit data export: the invoice-data XML document of the tax
// authority's 2013 schema, written from plain data, and the run that reads
// the selected invoices of one document type from the database, writes the
// file and checks it against the schema. No widgets: the form only gathers
// the choices and shows the outcome.

#include "szamlaadat.h"
#include "uszamla.h"
#include "xmliras.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class Connection;
class Statement;

namespace navexport {

inline const QString kNevter = QStringLiteral("http://schemas.nav.gov.hu/2013/szamla");
inline const QString kXsiNevter = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// The authority's schema, shipped in the program's folder.
inline const QString kSemaFajl = QStringLiteral("23_2014_szamlasema.xsd");

struct Cim {
    QString iranyitoszam, telepules, kerulet, kozterulet_neve, kozterulet_jellege, hazszam, epulet, lepcsohaz,
        szint, ajto;
};

struct Kibocsato {
    QString adoszam;
    QString kozadoszam;
    bool kisadozo = false;
    QString tulajdonos, tulajdon1;   // the name's two parts as stored
    Cim cim;
    bool vallalkozo = false;
    QString nyilv_szam;
};

struct Vevo {
    QString adoszam;
    QString nev1, nev2;
    Cim cim;
};

// A line as every storage of lines gives it.
using Tetel = szamlaadat::Tetel;

// An invoice as its header table gives it, with the buyer the export
// writes. Dates are "yyyy.mm.dd" texts, as the program shows them.
struct Szamla : szamlaadat::Szamla {
    Vevo vevo;
};

struct Fej {
    QString export_datuma;
    qint64 darab = 0;
    QString kezdo_ido, zaro_ido;              // issue dates of the first and last invoice
    QString kezdo_szla_szam, zaro_szla_szam;  // their long numbers
};

// Net, VAT and gross of one invoice by rate, in forint, as its printout
// has them, and the totals: the sums of the rates.
struct Osszesites {
    struct Csoport {
        double kulcs = 0;
        double netto = 0, afa = 0, brutto = 0;
    };
    std::vector<Csoport> csoportok;   // every rate with lines, from the lowest
    double nettoOssz = 0, afaOssz = 0, bruttoOssz = 0;
};

// Room for the text of any double in fixed notation.
inline constexpr int kSzamHely = 400;

// Amount: two decimals and a point, right-aligned in nine characters.
QString nck(double ertek);
// "yyyy.mm.dd" to "yyyy-mm-dd".
QString dtc(const QString &datum);
// 0 and 1 leave amounts as they are; any other rate converts them.
double arfolyamSzorzo(double arfolyam);
// A domestic invoice's groups and totals, as its printout has them.
Osszesites osszesit(const Szamla &szamla);
// The groups and totals of an invoice's lines taken in full: a domestic
// invoice's figures, a foreign-currency invoice's printed rows in forint.
Osszesites osszesit(const szamla::BelfoldiTetelek &t);
Osszesites osszesit(szamla::ForintTetelek &ft);
// The buyer's name as the file carries it: the trimmed parts joined by a
// blank; trimmed again only when it holds "&".
QString vevoNeve(const Vevo &vevo);
QString kibocsatoNeve(const Kibocsato &k);

// Where each invoice's parts lie in the file, to trace the checker's
// complaints back to invoices.
struct SzamlaHely {
    QString szamla;     // long number, or the short one when that is empty
    qint64 kezdet = 0;  // line of <szamla>
    qint64 kibocsato = 0, vevo = 0, tetelek = 0, zaras = 0, vege = 0;
};

// A date column of a query's current row.
struct NyersDatum;

// A buyer's block as the file carries it, made once for each customer.
struct VevoBlokk {
    std::string bajtok;
    qint64 sorok = 0;
};

// Writes the document onto a device, one invoice at a time.
class Iro {
public:
    Iro(QIODevice *eszkoz, const QString &tipus, const Kibocsato &kibocsato);
    // Appends to the string: a piece of the document made apart.
    Iro(std::string *cel, const QString &tipus, const Kibocsato &kibocsato);
    // Keeps a run of invoices in its own buffer (see xmliras::BajtIro()).
    Iro(const QString &tipus, const Kibocsato &kibocsato);
    void fej_export(const Fej &fej);
    void szamla(const Szamla &szamla);
    void zaras();
    // Hands everything written so far to the device.
    void kiurit() { m_iro.kiurit(); }
    bool hibas() const { return m_iro.hibas(); }
    qint64 sor() const { return m_iro.sor(); }
    const std::vector<SzamlaHely> &helyek() const { return m_helyek; }
    std::vector<SzamlaHely> helyekAtadasa() { return std::move(m_helyek); }
    // A collecting writer's run, and its invoices' places counted from its
    // first line as line 1.
    std::string_view gyujtott() const { return m_iro.gyujtott(); }
    std::vector<SzamlaHely> &helyekHelyben() { return m_helyek; }
    // Ready for the next run: bytes and places dropped, buffers kept.
    void ujra()
    {
        m_iro.ujra();
        m_helyek.clear();
    }

    static VevoBlokk vevoBlokk(const Vevo &v);
    // From a customer's row: code, ADOSZAM, NEV1, NEV2 and the address.
    static VevoBlokk vevoBlokk(const Statement &s);
    // An invoice straight from the rows of a query (see navexport.cpp).
    template <class F, class T> void szamlaSorokbol(const F &fej, const VevoBlokk &vevo, T &tetelek);

private:
    template <class F> void szamlafej(const F &f, const VevoBlokk &vevo);
    template <class T> void szamlatetelek(const T &t, const szamla::ForintTetelek::Sor &ft);
    void szamlatetelek(const Tetel &t, const szamla::ForintTetelek::Sor &ft);
    template <class F> void szamlafejpenzugy(const F &f, const Osszesites &o);
    template <class E> void opcionalis(const xmliras::Cimke &c, const E &ertek);
    void datum(const xmliras::Cimke &c, const QString &d);
    void datum(const xmliras::Cimke &c, const NyersDatum &d);
    void nck(const xmliras::Cimke &c, double ertek);
    static void cim(xmliras::BajtIro &iro, const Cim &c);
    void kezdet(const QString &nev);
    void kibocsatoBlokk();

    xmliras::BajtIro m_iro;
    QString m_tipus;
    bool m_fad = false, m_dev = false;
    Kibocsato m_kibocsato;
    VevoBlokk m_kibocsatoBlokk;
    std::vector<SzamlaHely> m_helyek;
};

// ---------------------------------------------------------------- the run

struct Tablak {
    QString fej, tetel;
};
// The header and line tables of a type code (BSZ, DEV, FAD, ESZ); false for
// any other code.
bool tablak(const QString &tipus, Tablak *ki);

enum class Mod { Datum, Sorszam };

struct Parameterek {
    QString tipus = QStringLiteral("BSZ");
    Tablak tablak{QStringLiteral("mszkifej"), QStringLiteral("mktet")};
    Mod mod = Mod::Datum;
    QString kezdo, zaro;      // bounds, both included, compared as texts
    QString utvonal;          // the file
    QString exportDatum;      // "yyyy.mm.dd"
    bool kisadozo = false, vallalkozo = false;
    QString nyilv_szam;
    QString sema;             // schema file; empty: not checked
    // Headers read before the file's head is written: a selection that
    // ends within them is counted by them, a larger one by a query of its
    // own (tests make it small to cover that way).
    int elore = 1 << 14;
    // Invoices written as one piece; the pieces go into the file in order.
    // A piece of some hundred invoices passes a megabyte, which the file
    // takes without copying it.
    int csomagMeret = 256;
};

struct Eredmeny {
    qint64 darab = 0;
    std::vector<xmliras::XmlHiba> hibak;
    QString semaHiba;
    std::vector<SzamlaHely> helyek;
};

// Counts the selected headers (before anything is written).
qint64 szamoldmeg(Connection &c, const Parameterek &p);

// Writes the file under a temporary name, renames it in place and checks it.
// `halad` gets the progress in per cent before each invoice. Throws on a
// database or file error; the target is then left as it was.
Eredmeny futtatas(Connection &c, const Parameterek &p, const std::function<void(int)> &halad = {});

// One Hungarian message naming every invoice and value the schema refuses
// (empty when there is nothing to say).
QString hibaUzenet(const Eredmeny &e, int legfeljebb = 30);

}
