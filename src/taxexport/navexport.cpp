#include "navexport.h"

#include "connection.h"
#include "datasetbase.h"
#include "diskio.h"
#include "errors.h"
#include "formats.h"
#include "idoszak.h"
#include "oszloplista.h"
#include "penz.h"
#include "uszamla.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <libxml/parser.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <sqlite3.h>
#include <unordered_map>

namespace navexport {

namespace {
// The rate as the shortest decimal text, into a buffer of kSzamHely bytes.
const char *kulcsBe(double afa, char *buf)
{
    if (afa == std::floor(afa) && std::fabs(afa) < 1e9) {
        const auto r = std::to_chars(buf, buf + kSzamHely - 1, qint64(afa));
        *r.ptr = '\0';
        return buf;
    }
    const QByteArray b = QLocale::c().toString(afa, 'g', QLocale::FloatingPointShortest).toLatin1();
    std::memcpy(buf, b.constData(), size_t(qMin<qsizetype>(b.size() + 1, kSzamHely)));
    buf[kSzamHely - 1] = '\0';
    return buf;
}
}

namespace {
// The amount text into a buffer of kSzamHely bytes: fixed notation, two
// decimals, correctly rounded (as printf does), a decimal point whatever the
// locale, right-aligned in nine characters. Returns its length.
// A value of less than 2^52 hundredths is written from the whole number of
// hundredths. v × 100 is rounded once as a double; the exact product differs
// from it by less than half a unit in its last place, so only a product
// ending in exactly .5 can round the other way: the exact rest (fma) decides
// it, and an exact half goes to the even neighbour, as printf rounds. Gives
// what to_chars gives, at a fraction of its cost.
int nckBe(double ertek, char *buf)
{
    if (ertek == 0)
        ertek = 0;   // no "-0.00"
    if (std::fabs(ertek * 100.0) < 4503599627370496.0) {   // 2^52
        const double p = ertek * 100.0;
        const double egesz = std::floor(p);
        const double tort = p - egesz;
        double r;
        if (tort != 0.5) {
            r = tort < 0.5 ? egesz : egesz + 1;
        } else {
            const double maradek = std::fma(ertek, 100.0, -p);
            r = maradek > 0 ? egesz + 1 : maradek < 0 ? egesz : (std::fmod(egesz, 2.0) == 0 ? egesz : egesz + 1);
        }
        unsigned long long f = static_cast<unsigned long long>(std::fabs(r));
        char t[24];
        int n = 0;
        t[n++] = char('0' + f % 10);
        f /= 10;
        t[n++] = char('0' + f % 10);
        f /= 10;
        t[n++] = '.';
        do {
            t[n++] = char('0' + f % 10);
            f /= 10;
        } while (f);
        const bool negativ = std::signbit(ertek);
        const int hossz = n + (negativ ? 1 : 0);
        char *q = buf;
        for (int i = hossz; i < 9; ++i)
            *q++ = ' ';
        if (negativ)
            *q++ = '-';
        while (n)
            *q++ = t[--n];
        *q = '\0';
        return int(q - buf);
    }
    char szam[kSzamHely];
    const auto r = std::to_chars(szam, szam + sizeof szam - 1, ertek, std::chars_format::fixed, 2);
    const int n = r.ec == std::errc() ? int(r.ptr - szam) : 0;
    const int elotte = n < 9 ? 9 - n : 0;
    std::memset(buf, ' ', size_t(elotte));
    std::memcpy(buf + elotte, szam, size_t(n));
    buf[elotte + n] = '\0';
    return elotte + n;
}
}

QString nck(double ertek)
{
    char buf[kSzamHely];
    return QString::fromLatin1(buf, nckBe(ertek, buf));
}

QString dtc(const QString &datum)
{
    return datum.mid(0, 4) + QLatin1Char('-') + datum.mid(5, 2) + QLatin1Char('-') + datum.mid(8, 2);
}

double arfolyamSzorzo(double arfolyam) { return (arfolyam == 0 || arfolyam == 1) ? 1.0 : arfolyam; }

namespace {
// The groups from the lowest rate, and the totals as their sums.
template <class T> Osszesites osszesitve(T &t)
{
    Osszesites o;
    qint64 netto = 0, afa = 0;
    for (const double kulcs : t.kulcsok()) {
        const szamla::ForintTetelek::Kulcs k = t.kulcs(kulcs);
        o.csoportok.push_back({kulcs, k.netto, k.afa, k.brutto});
        netto += Penz::fillerek(k.netto);
        afa += Penz::fillerek(k.afa);
    }
    o.nettoOssz = Penz::osszegkent(netto);
    o.afaOssz = Penz::osszegkent(afa);
    o.bruttoOssz = Penz::osszegkent(netto + afa);
    return o;
}
}

Osszesites osszesit(const Szamla &szamla)
{
    szamla::BelfoldiTetelek t(arfolyamSzorzo(szamla.arfolyam.value_or(0)));
    for (const Tetel &sor : szamla.tetelek)
        t.tetel(sor.afa, sor.keszlet, sor.egysegar);
    return osszesitve(t);
}

Osszesites osszesit(const szamla::BelfoldiTetelek &t) { return osszesitve(t); }

Osszesites osszesit(szamla::ForintTetelek &ft) { return osszesitve(ft); }

QString vevoNeve(const Vevo &vevo)
{
    QString nev = vevo.nev1.trimmed() + QLatin1Char(' ') + vevo.nev2.trimmed();
    if (nev.contains(QLatin1Char('&')))
        nev = nev.trimmed();
    return nev;
}

QString kibocsatoNeve(const Kibocsato &k) { return k.tulajdonos.trimmed() + QLatin1Char(' ') + k.tulajdon1.trimmed(); }

// ------------------------------------------------------------------ Iro

namespace {
using xmliras::Utf8;

QString qs(const QString &s) { return s; }
QString qs(Utf8 s) { return QString::fromUtf8(s.p, qsizetype(s.n)); }

// A column of the current row as the database gives it.
Utf8 utf8(const Statement &s, int i)
{
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s.handle(), i));
    return {p, p ? size_t(sqlite3_column_bytes(s.handle(), i)) : 0};
}

// An invoice as the typed reader gives it.
struct TipusosFej {
    const Szamla &sz;
    const QString &kod() const { return sz.kod; }
    const QString &kodHosszu() const { return sz.kod_hosszu; }
    const QString &storno() const { return sz.storno; }
    const QString &datum() const { return sz.datum; }
    const QString &teljDat() const { return sz.telj_dat; }
    const QString &fizHat() const { return sz.fiz_hat; }
    QString fizmod() const { return sz.fizmod.value_or(QString()); }
    double arfolyam() const { return sz.arfolyam.value_or(0); }
};

// Lines as the typed reader gives them.
class TipusosTetelek {
public:
    explicit TipusosTetelek(const std::vector<Tetel> &v) : m_v(v) {}
    bool kovetkezo() { return ++m_i < m_v.size(); }
    const QString &nev() const { return m_v[m_i].nev; }
    const QString &megyseg() const { return m_v[m_i].megyseg; }
    double keszlet() const { return m_v[m_i].keszlet; }
    double egysegar() const { return m_v[m_i].egysegar; }
    double afa() const { return m_v[m_i].afa; }

private:
    const std::vector<Tetel> &m_v;
    size_t m_i = size_t(-1);
};
}

// A stored date as the database gives it: its type and value.
struct NyersDatum {
    int tipus = SQLITE_NULL;
    Utf8 t;           // text, or a blob's bytes
    double d = 0;     // a real
    qint64 i = 0;     // an integer
    static NyersDatum olvas(const Statement &s, int oszlop)
    {
        NyersDatum n;
        sqlite3_stmt *h = s.handle();
        n.tipus = sqlite3_column_type(h, oszlop);
        switch (n.tipus) {
        case SQLITE_INTEGER:
            n.i = sqlite3_column_int64(h, oszlop);
            break;
        case SQLITE_FLOAT:
            n.d = sqlite3_column_double(h, oszlop);
            break;
        case SQLITE_TEXT:
            n.t = utf8(s, oszlop);
            break;
        case SQLITE_BLOB: {
            const char *p = static_cast<const char *>(sqlite3_column_blob(h, oszlop));
            n.t = {p, p ? size_t(sqlite3_column_bytes(h, oszlop)) : 0};
            break;
        }
        default:
            break;
        }
        return n;
    }
    // The value as Statement::value() gives it.
    QVariant ertek() const
    {
        switch (tipus) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(i));
        case SQLITE_FLOAT:
            return QVariant(d);
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(t.p, qsizetype(t.n)));
        case SQLITE_BLOB:
            return QVariant(t.p ? QByteArray(t.p, qsizetype(t.n)) : QByteArray());
        default:
            return QVariant();
        }
    }
};

namespace {
// The first ten characters of a date in its usual stored form
// (DatasetBase::usualDateText()); nullptr for any other value.
const char *szokasosDatum(const NyersDatum &d)
{
    return d.tipus == SQLITE_TEXT && DatasetBase::usualDateText(d.t.p, qsizetype(d.t.n)) ? d.t.p : nullptr;
}

// The "yyyy.mm.dd" text of a stored date, as a date field gives it.
QString datumSzoveg(const NyersDatum &d)
{
    if (const char *c = szokasosDatum(d)) {
        const char b[10] = {c[0], c[1], c[2], c[3], '.', c[5], c[6], '.', c[8], c[9]};
        return QString::fromLatin1(b, 10);
    }
    return DatasetBase::storedDateText(d.ertek());
}
}

namespace {
// The tags of the elements written for every invoice.
#define CIMKE(nev) constexpr xmliras::Cimke k_##nev{#nev}
CIMKE(adoertek);
CIMKE(adokulcs);
CIMKE(afa_tartalom);
CIMKE(afaertekossz);
CIMKE(afarovat);
CIMKE(bruttoar);
CIMKE(bruttoarossz);
CIMKE(eredeti_sorszam);
CIMKE(export_datuma);
CIMKE(export_szla_db);
CIMKE(fejlec);
CIMKE(fiz_hatarido);
CIMKE(fiz_mod);
CIMKE(ford_ado);
CIMKE(kezdo_ido);
CIMKE(kezdo_szla_szam);
CIMKE(menny);
CIMKE(mertekegys);
CIMKE(modosito_szla);
CIMKE(nem_kotelezo);
CIMKE(nettoar);
CIMKE(nettoarossz);
CIMKE(nettoegysar);
CIMKE(osszesites);
CIMKE(penznem);
CIMKE(szamla);
CIMKE(szamlak);
CIMKE(szla_forma);
CIMKE(szladatum);
CIMKE(szlasorszam);
CIMKE(szlatipus);
CIMKE(teljdatum);
CIMKE(termek_szolgaltatas_tetelek);
CIMKE(termeknev);
CIMKE(vegosszeg);
CIMKE(zaradekok);
CIMKE(zaro_ido);
CIMKE(zaro_szla_szam);
#undef CIMKE
}

Iro::Iro(QIODevice *eszkoz, const QString &tipus, const Kibocsato &kibocsato)
    : m_iro(eszkoz), m_tipus(tipus), m_fad(tipus == QLatin1String("FAD")), m_dev(tipus == QLatin1String("DEV")),
      m_kibocsato(kibocsato)
{
    kibocsatoBlokk();
}

Iro::Iro(std::string *cel, const QString &tipus, const Kibocsato &kibocsato)
    : m_iro(cel), m_tipus(tipus), m_fad(tipus == QLatin1String("FAD")), m_dev(tipus == QLatin1String("DEV")),
      m_kibocsato(kibocsato)
{
    kibocsatoBlokk();
}

Iro::Iro(const QString &tipus, const Kibocsato &kibocsato)
    : m_tipus(tipus), m_fad(tipus == QLatin1String("FAD")), m_dev(tipus == QLatin1String("DEV")),
      m_kibocsato(kibocsato)
{
    kibocsatoBlokk();
}

// The issuer's block is the same in every invoice: made once.
void Iro::kibocsatoBlokk()
{
    xmliras::BajtIro b(&m_kibocsatoBlokk.bajtok);
    const Kibocsato &k = m_kibocsato;
    const QString nev = xmliras::tiszta(kibocsatoNeve(k));
    b.nyit("szamlakibocsato");
    b.elem("adoszam", k.adoszam);
    if (!xmliras::ures(k.kozadoszam))
        b.elem("kozadoszam", k.kozadoszam);
    b.elemNyers("kisadozo", k.kisadozo ? "true" : "false");
    b.elem("nev", nev);
    cim(b, k.cim);
    if (k.vallalkozo) {
        b.elemNyers("egyeni_vallalkozo", "true");
        if (!xmliras::ures(k.nyilv_szam))
            b.elem("ev_nyilv_tart_szam", k.nyilv_szam);
        if (!xmliras::ures(nev))
            b.elem("ev_neve", nev);
    }
    b.zar("szamlakibocsato");
    b.kiurit();
    m_kibocsatoBlokk.sorok = b.sor() - 1;
}

// Optional elements of the schema take no empty value: left out.
template <class E> void Iro::opcionalis(const xmliras::Cimke &c, const E &ertek)
{
    if (!xmliras::ures(ertek))
        m_iro.elem(c, ertek);
}

// dtc() of the cleaned text. The usual ten printable ASCII characters are
// cut in place, without a copy.
void Iro::datum(const xmliras::Cimke &nev, const QString &d)
{
    if (d.size() == 10) {
        const char16_t *u = reinterpret_cast<const char16_t *>(d.constData());
        bool egyszeru = true;
        for (int i = 0; i < 10; ++i)
            egyszeru = egyszeru && u[i] >= 0x20 && u[i] < 0x7F && u[i] != '<' && u[i] != '>' && u[i] != '&'
                       && u[i] != '"';
        if (egyszeru) {
            const char b[10] = {char(u[0]), char(u[1]), char(u[2]), char(u[3]), '-',
                                char(u[5]), char(u[6]), '-',        char(u[8]), char(u[9])};
            m_iro.elemNyers(nev, b, 10);
            return;
        }
    }
    m_iro.elem(nev, dtc(xmliras::tiszta(d)));
}

// A stored date in its usual form is written from its own bytes.
void Iro::datum(const xmliras::Cimke &nev, const NyersDatum &d)
{
    if (const char *c = szokasosDatum(d)) {
        m_iro.elemNyers(nev, c, 10);
        return;
    }
    datum(nev, DatasetBase::storedDateText(d.ertek()));
}

void Iro::nck(const xmliras::Cimke &c, double ertek)
{
    char *p = m_iro.kezd(c, kSzamHely);
    m_iro.vegez(c, p + nckBe(ertek, p));
}

void Iro::fej_export(const Fej &fej)
{
    m_iro.nyersSor("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    m_iro.nyit("szamlak", {{"xmlns", kNevter}, {"xmlns:xsi", kXsiNevter}});
    m_iro.elem(k_export_datuma, dtc(fej.export_datuma));
    m_iro.elem(k_export_szla_db, QString::number(fej.darab));
    datum(k_kezdo_ido, fej.kezdo_ido);
    datum(k_zaro_ido, fej.zaro_ido);
    m_iro.elem(k_kezdo_szla_szam, fej.kezdo_szla_szam);
    m_iro.elem(k_zaro_szla_szam, fej.zaro_szla_szam);
}

void Iro::cim(xmliras::BajtIro &b, const Cim &c)
{
    auto opc = [&b](const char *nev, const QString &e) {
        if (!xmliras::ures(e))
            b.elem(nev, e);
    };
    b.nyit("cim");
    b.elem("iranyitoszam", c.iranyitoszam);
    b.elem("telepules", c.telepules);
    opc("kerulet", c.kerulet);
    // Required by the schema: written even when empty, and then reported.
    b.elem("kozterulet_neve", c.kozterulet_neve);
    opc("kozterulet_jellege", c.kozterulet_jellege);
    opc("hazszam", c.hazszam);
    opc("epulet", c.epulet);
    opc("lepcsohaz", c.lepcsohaz);
    opc("szint", c.szint);
    opc("ajto", c.ajto);
    b.zar("cim");
}

VevoBlokk Iro::vevoBlokk(const Vevo &v)
{
    VevoBlokk vb;
    xmliras::BajtIro b(&vb.bajtok);
    b.nyit("vevo");
    if (!xmliras::ures(v.adoszam))
        b.elem("adoszam", v.adoszam);
    b.elem("nev", vevoNeve(v));
    cim(b, v.cim);
    b.zar("vevo");
    b.kiurit();
    vb.sorok = b.sor() - 1;
    return vb;
}

VevoBlokk Iro::vevoBlokk(const Statement &s)
{
    VevoBlokk vb;
    xmliras::BajtIro b(&vb.bajtok);
    b.nyit("vevo");
    const Utf8 adoszam = utf8(s, 1);
    if (!xmliras::ures(adoszam))
        b.elem("adoszam", adoszam);
    Vevo v;
    v.nev1 = s.text(2);
    v.nev2 = s.text(3);
    b.elem("nev", vevoNeve(v));
    auto opc = [&](const char *nev, int i) {
        const Utf8 e = utf8(s, i);
        if (!xmliras::ures(e))
            b.elem(nev, e);
    };
    b.nyit("cim");
    b.elem("iranyitoszam", utf8(s, 4));
    b.elem("telepules", utf8(s, 5));
    opc("kerulet", 6);
    b.elem("kozterulet_neve", utf8(s, 7));
    opc("kozterulet_jellege", 8);
    opc("hazszam", 9);
    opc("epulet", 10);
    opc("lepcsohaz", 11);
    opc("szint", 12);
    opc("ajto", 13);
    b.zar("cim");
    b.zar("vevo");
    b.kiurit();
    vb.sorok = b.sor() - 1;
    return vb;
}

// The invoice's place in the file, named by its long number, or by its
// number when that is empty.
void Iro::kezdet(const QString &nev)
{
    SzamlaHely h;
    h.szamla = nev;
    h.kezdet = m_iro.sor();
    m_helyek.push_back(std::move(h));
}

template <class F> void Iro::szamlafej(const F &f, const VevoBlokk &vevo)
{
    m_iro.nyit(k_szamla);
    m_iro.nyit(k_fejlec, " ");
    m_iro.elem(k_szlasorszam, f.kodHosszu());
    m_iro.elemNyers(k_szlatipus, xmliras::ures(f.storno()) ? "1" : "3", 1);
    datum(k_szladatum, f.datum());
    datum(k_teljdatum, f.teljDat());
    m_iro.zar(k_fejlec);

    m_helyek.back().kibocsato = m_iro.sor();
    m_iro.blokk(m_kibocsatoBlokk.bajtok, m_kibocsatoBlokk.sorok);

    m_helyek.back().vevo = m_iro.sor();
    m_iro.blokk(vevo.bajtok, vevo.sorok);
}

template <class T> void Iro::szamlatetelek(const T &t, const szamla::ForintTetelek::Sor &ft)
{
    char buf[kSzamHely];
    m_iro.nyit(k_termek_szolgaltatas_tetelek);
    m_iro.elem(k_termeknev, t.nev());
    nck(k_menny, t.keszlet());
    m_iro.elem(k_mertekegys, t.megyseg());
    nck(k_nettoar, ft.netto);
    nck(k_nettoegysar, ft.egysegar);
    m_iro.elemNyers(k_adokulcs, kulcsBe(t.afa(), buf));
    nck(k_adoertek, ft.afa);
    nck(k_bruttoar, ft.brutto);
    m_iro.zar(k_termek_szolgaltatas_tetelek);
}

void Iro::szamlatetelek(const Tetel &t, const szamla::ForintTetelek::Sor &ft)
{
    char buf[kSzamHely];
    m_iro.nyit(k_termek_szolgaltatas_tetelek);
    m_iro.elem(k_termeknev, t.nev);
    nck(k_menny, t.keszlet);
    m_iro.elem(k_mertekegys, t.megyseg);
    nck(k_nettoar, ft.netto);
    nck(k_nettoegysar, ft.egysegar);
    m_iro.elemNyers(k_adokulcs, kulcsBe(t.afa, buf));
    nck(k_adoertek, ft.afa);
    nck(k_bruttoar, ft.brutto);
    m_iro.zar(k_termek_szolgaltatas_tetelek);
}

template <class F> void Iro::szamlafejpenzugy(const F &f, const Osszesites &o)
{
    if (!xmliras::ures(f.storno())) {
        m_iro.uresSor();
        m_iro.nyit(k_modosito_szla);
        m_iro.elem(k_eredeti_sorszam, f.storno());
        m_iro.zar(k_modosito_szla);
    }
    m_iro.uresSor();
    m_iro.nyit(k_zaradekok);
    if (m_fad)
        m_iro.elemNyers(k_ford_ado, "true");
    m_iro.zar(k_zaradekok);
    m_iro.uresSor();
    m_iro.nyit(k_nem_kotelezo);
    datum(k_fiz_hatarido, f.fizHat());
    opcionalis(k_fiz_mod, f.fizmod());
    m_iro.elemNyers(k_penznem, "HUF");
    m_iro.elemNyers(k_szla_forma, "papír alapon továbbított számla");
    m_iro.zar(k_nem_kotelezo);
    m_iro.uresSor();
    m_iro.nyit(k_osszesites);
    m_iro.uresSor();
    char buf[kSzamHely];
    for (const Osszesites::Csoport &c : o.csoportok) {
        if (c.netto == 0)
            continue;
        if (c.kulcs != 0)
            m_iro.uresSor();
        m_iro.nyit(k_afarovat);
        nck(k_nettoar, c.netto);
        m_iro.elemNyers(k_adokulcs, kulcsBe(c.kulcs, buf));
        nck(k_adoertek, c.afa);
        nck(k_bruttoar, c.brutto);
        m_iro.zar(k_afarovat);
    }
    m_iro.uresSor();
    m_iro.nyit(k_vegosszeg);
    nck(k_nettoarossz, o.nettoOssz);
    nck(k_afaertekossz, o.afaOssz);
    nck(k_bruttoarossz, o.bruttoOssz);
    m_iro.elemNyers(k_afa_tartalom, "0");
    m_iro.zar(k_vegosszeg);
    m_iro.uresSor();
    m_iro.zar(k_osszesites);
    m_iro.zar(k_szamla);
}

template <class F, class T> void Iro::szamlaSorokbol(const F &f, const VevoBlokk &vevo, T &tetelek)
{
    kezdet(xmliras::ures(f.kodHosszu()) ? qs(f.kod()) : qs(f.kodHosszu()));
    szamlafej(f, vevo);
    // As the invoice prints them, from the same computation.
    szamla::BelfoldiTetelek t(arfolyamSzorzo(f.arfolyam()));
    m_helyek.back().tetelek = m_iro.sor();
    while (tetelek.kovetkezo())
        szamlatetelek(tetelek, t.tetel(tetelek.afa(), tetelek.keszlet(), tetelek.egysegar()));
    m_helyek.back().zaras = m_iro.sor();
    szamlafejpenzugy(f, osszesit(t));
    m_helyek.back().vege = m_iro.sor();
}

void Iro::szamla(const Szamla &sz)
{
    const TipusosFej f{sz};
    if (!m_dev) {
        TipusosTetelek t(sz.tetelek);
        szamlaSorokbol(f, vevoBlokk(sz.vevo), t);
        return;
    }
    // In forint, as the invoice prints them, from the same computation.
    kezdet(xmliras::ures(sz.kod_hosszu) ? sz.kod : sz.kod_hosszu);
    szamlafej(f, vevoBlokk(sz.vevo));
    m_helyek.back().tetelek = m_iro.sor();
    szamla::ForintTetelek ft(arfolyamSzorzo(sz.arfolyam.value_or(0)));
    for (const Tetel &t : sz.tetelek)
        ft.hozzaad(t.afa, t.keszlet, t.egysegar);
    for (const Tetel &t : sz.tetelek)
        szamlatetelek(t, ft.tetel(t.afa, t.keszlet, t.egysegar));
    m_helyek.back().zaras = m_iro.sor();
    szamlafejpenzugy(f, osszesit(ft));
    m_helyek.back().vege = m_iro.sor();
}

void Iro::zaras() { m_iro.zar(k_szamlak); }

// ------------------------------------------------------------------ the run

bool tablak(const QString &tipus, Tablak *ki)
{
    static const QHash<QString, Tablak> t = {
        {QStringLiteral("BSZ"), {QStringLiteral("mszkifej"), QStringLiteral("mktet")}},
        {QStringLiteral("DEV"), {QStringLiteral("mszkifej_deviza"), QStringLiteral("mktet_deviza")}},
        {QStringLiteral("FAD"), {QStringLiteral("mszkifej_fafa"), QStringLiteral("mktet_fafa")}},
        {QStringLiteral("ESZ"), {QStringLiteral("elolegfej"), QStringLiteral("elolegtet")}},
    };
    const auto it = t.constFind(tipus);
    if (it == t.constEnd())
        return false;
    if (ki)
        *ki = *it;
    return true;
}

namespace {

using oszloplista::oszlopok;
namespace o = szamlaadat::oszlop;

// What the export reads of a header, and of a line (FejTar and
// NyersTetelek below read them by these places).
const QStringList kFejOszlopok = {
    o::KOD,       o::kod_hosszu, o::STORNO,    o::DATUM,    o::TELJ_DAT,  o::FIZ_HAT,      o::FIZMOD,
    o::ARFOLYAM,  o::AVKOD,      o::AVNEV1,    o::AVNEV2,   o::AVIRSZAM,  o::AVVAROS,      o::AVADOSZAM,
    o::r_kerulet, o::r_cimnev,   o::r_jelleg,  o::r_hazszam, o::r_epulet, o::r_lepcsohaz, o::r_szint,
    o::r_ajto,
};
const QStringList kTetelOszlopok = {o::NEV, o::KESZLET, o::MEGYSEG, o::EGYSEGAR, o::AFA};
const QStringList kCimOszlopok = {
    QStringLiteral("IRSZAM"),   QStringLiteral("VAROS"),     QStringLiteral("r_kerulet"),
    QStringLiteral("r_cimnev"), QStringLiteral("r_jelleg"),  QStringLiteral("r_hazszam"),
    QStringLiteral("r_epulet"), QStringLiteral("r_lepcsohaz"), QStringLiteral("r_szint"),
    QStringLiteral("r_ajto"),
};

using oszloplista::Lekerdezes;

Cim cimOlvas(const Statement &s, int elso)
{
    Cim c;
    QString *mezok[] = {&c.iranyitoszam, &c.telepules, &c.kerulet,   &c.kozterulet_neve, &c.kozterulet_jellege,
                        &c.hazszam,      &c.epulet,    &c.lepcsohaz, &c.szint,           &c.ajto};
    for (int i = 0; i < 10; ++i)
        *mezok[i] = s.text(elso + i);
    return c;
}

Kibocsato kibocsatoOlvas(Connection &c, const Parameterek &p)
{
    static const QStringList kell = QStringList{QStringLiteral("ADOSZAM"), QStringLiteral("euadoszam"),
                                                QStringLiteral("TULAJDONOS"), QStringLiteral("TULAJDON1")}
                                    + kCimOszlopok;
    Lekerdezes s(c, QStringLiteral("system"), kell, [](const QString &lista, const QSet<QString> *) {
        return QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM system ORDER BY rowid LIMIT 1");
    });
    Kibocsato k;
    if (s->step()) {
        k.adoszam = s->text(0);
        k.kozadoszam = s->text(1);
        k.tulajdonos = s->text(2);
        k.tulajdon1 = s->text(3);
        k.cim = cimOlvas(*s, 4);
    }
    k.kisadozo = p.kisadozo;
    k.vallalkozo = p.vallalkozo;
    k.nyilv_szam = p.nyilv_szam;
    return k;
}

// The buyers by code, case ignored; the first of a code (in table order)
// wins. A code of digits is looked up by the index on the code, as each
// invoice asks for it, so that the cost follows the invoices exported; any
// other code has every customer read once.
class Vevok {
public:
    explicit Vevok(Connection &c) : m_c(c)
    {
        static const QStringList kell = QStringList{QStringLiteral("KOD"), QStringLiteral("ADOSZAM"),
                                                    QStringLiteral("NEV1"), QStringLiteral("NEV2")}
                                        + kCimOszlopok;
        m_kell = kell;
    }

    // nullptr when no customer has the code.
    const Vevo *keres(const QString &kod)
    {
        const QString kulcs = kod.toUpper();
        if (!m_mind && !csakSzamjegy(kulcs))
            mind();
        const auto it = m_index.constFind(kulcs);
        if (it != m_index.constEnd())
            return *it < 0 ? nullptr : &m_vevok[size_t(*it)];
        if (m_mind)
            return nullptr;
        // Only the code itself is upper-cased to a code of digits.
        if (!egyKesz())
            return keres(kod);
        Statement &s = **m_egy;
        s.reset();
        s.bind(1, kulcs);
        int hol = -1;
        if (s.step()) {
            hol = int(m_vevok.size());
            m_vevok.push_back(olvas(s));
        }
        s.reset();
        m_index.insert(kulcs, hol);
        return hol < 0 ? nullptr : &m_vevok[size_t(hol)];
    }

    // The block of the buyer of a code of digits, straight from the
    // customer's row, as keres() would find it; nullopt for any other code
    // (keres() then), false when no customer has the code.
    std::optional<bool> blokk(xmliras::Utf8 kod, VevoBlokk *ki)
    {
        if (m_mind || kod.n == 0)
            return std::nullopt;
        for (size_t i = 0; i < kod.n; ++i)
            if (kod.p[i] < '0' || kod.p[i] > '9')
                return std::nullopt;
        if (!egyKesz())
            return std::nullopt;
        Statement &s = **m_egy;
        s.reset();
        s.bindText(1, QByteArray::fromRawData(kod.p, qsizetype(kod.n)));
        const bool van = s.step();
        if (van)
            *ki = Iro::vevoBlokk(s);
        s.reset();
        return van;
    }

private:
    // The lookup by code, prepared once; false when the table has no code
    // column, and every customer has been read instead.
    bool egyKesz()
    {
        if (m_egy)
            return true;
        bool vanKod = true;
        m_egy = std::make_unique<Lekerdezes>(m_c, QStringLiteral("ugyfelek"), m_kell,
                                             [&](const QString &lista, const QSet<QString> *van) {
                                                 vanKod = !van || van->contains(QStringLiteral("KOD"));
                                                 return QStringLiteral("SELECT ") + lista
                                                        + QStringLiteral(" FROM ugyfelek WHERE \"KOD\" = ?"
                                                                         " ORDER BY rowid LIMIT 1");
                                             });
        if (!vanKod) {
            m_egy.reset();
            mind();
            return false;
        }
        return true;
    }

    static bool csakSzamjegy(const QString &s)
    {
        if (s.isEmpty())
            return false;
        for (const QChar ch : s)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        return true;
    }

    static Vevo olvas(const Statement &s)
    {
        Vevo v;
        v.adoszam = s.text(1);
        v.nev1 = s.text(2);
        v.nev2 = s.text(3);
        v.cim = cimOlvas(s, 4);
        return v;
    }

    void mind()
    {
        m_mind = true;
        m_index.clear();
        m_vevok.clear();
        Statement s(m_c, QStringLiteral("SELECT %1 FROM ugyfelek ORDER BY rowid")
                             .arg(oszloplista::lista(oszlopok(m_c, QStringLiteral("ugyfelek")), m_kell)));
        while (s.step()) {
            const QString kod = s.text(0).toUpper();
            if (!m_index.contains(kod)) {
                m_index.insert(kod, int(m_vevok.size()));
                m_vevok.push_back(olvas(s));
            }
        }
    }

    Connection &m_c;
    QStringList m_kell;
    bool m_mind = false;
    // Each customer once; the index gives its place, -1 for a code of none.
    std::deque<Vevo> m_vevok;
    QHash<QString, int> m_index;
    std::unique_ptr<Lekerdezes> m_egy;
};

// Byte by byte, as QByteArray compares.
int hasonlit(const char *a, size_t an, const QByteArray &b)
{
    const size_t bn = size_t(b.size());
    const int r = std::memcmp(a, b.constData(), std::min(an, bn));
    return r != 0 ? r : an < bn ? -1 : an > bn ? 1 : 0;
}

bool ascii(xmliras::Utf8 s)
{
    for (size_t i = 0; i < s.n; ++i)
        if (static_cast<unsigned char>(s.p[i]) >= 0x80)
            return false;
    return true;
}

// The headers of the selection, in table order: the period's by the index
// on the issue date, a number range's from the whole table. Each row is
// checked against the bounds exactly as the form compares its number or
// the "yyyy.mm.dd" text of its issue date.
class FejOlvaso {
public:
    FejOlvaso(Connection &c, const Parameterek &p, const QStringList &oszlopLista)
        : m_mod(p.mod), m_kezdo(p.kezdo.toUtf8()), m_zaro(p.zaro.toUtf8()),
          m_kulcs(int(oszlopLista.indexOf(p.mod == Mod::Sorszam ? o::KOD : o::DATUM))),
          m_q(c, p.tablak.fej, oszlopLista, [&](const QString &lista, const QSet<QString> *van) {
              QString hol;
              m_ertekek.clear();
              if (p.mod == Mod::Datum && (!van || van->contains(o::DATUM.toUpper())))
                  hol = QStringLiteral(" WHERE ")
                        + idoszak::feltetel(p.tablak.fej, o::DATUM, p.kezdo, p.zaro, &m_ertekek);
              return QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM ") + quoteId(p.tablak.fej) + hol
                     + QStringLiteral(" ORDER BY rowid");
          })
    {
        m_q->bindAll(m_ertekek);
    }

    // On to the next selected header.
    bool kovetkezo()
    {
        while (m_q->step())
            if (kivalasztva())
                return true;
        return false;
    }
    Statement &s() const { return *m_q; }

private:
    QString kulcsBajtok() const
    {
        if (m_mod == Mod::Sorszam)
            return m_kulcs < 0 ? QString() : qs(utf8(*m_q, m_kulcs));
        return m_kulcs < 0 ? QString() : datumSzoveg(NyersDatum::olvas(*m_q, m_kulcs));
    }

    bool kivalasztva() const
    {
        if (m_kulcs < 0)
            return hasonlit("", 0, m_kezdo) >= 0 && hasonlit("", 0, m_zaro) <= 0;
        if (m_mod == Mod::Sorszam) {
            const xmliras::Utf8 k = utf8(*m_q, m_kulcs);
            if (ascii(k))
                return hasonlit(k.p ? k.p : "", k.n, m_kezdo) >= 0 && hasonlit(k.p ? k.p : "", k.n, m_zaro) <= 0;
        } else if (const char *c = szokasosDatum(NyersDatum::olvas(*m_q, m_kulcs))) {
            const char b[10] = {c[0], c[1], c[2], c[3], '.', c[5], c[6], '.', c[8], c[9]};
            return hasonlit(b, 10, m_kezdo) >= 0 && hasonlit(b, 10, m_zaro) <= 0;
        }
        const QByteArray k = kulcsBajtok().toUtf8();
        return k >= m_kezdo && k <= m_zaro;
    }

    Mod m_mod;
    QByteArray m_kezdo, m_zaro;
    int m_kulcs;
    QVariantList m_ertekek;
    Lekerdezes m_q;
};

Fej kivalaszt(Connection &c, const Parameterek &p)
{
    static const QStringList kell = {o::KOD, o::DATUM, o::kod_hosszu};
    FejOlvaso olvaso(c, p, kell);
    Fej f;
    f.kezdo_ido = f.zaro_ido = Formats::dateToStr(Formats::unsetDate());
    std::string utolsoDatum, utolsoSzam;
    while (olvaso.kovetkezo()) {
        const Statement &s = olvaso.s();
        const xmliras::Utf8 szam = utf8(s, 2);
        if (f.darab++ == 0) {
            f.kezdo_ido = datumSzoveg(NyersDatum::olvas(s, 1));
            f.kezdo_szla_szam = qs(szam);
        }
        if (const char *d = szokasosDatum(NyersDatum::olvas(s, 1))) {
            const char b[10] = {d[0], d[1], d[2], d[3], '.', d[5], d[6], '.', d[8], d[9]};
            utolsoDatum.assign(b, 10);
        } else {
            const QByteArray d8 = datumSzoveg(NyersDatum::olvas(s, 1)).toUtf8();
            utolsoDatum.assign(d8.constData(), size_t(d8.size()));
        }
        utolsoSzam.assign(szam.p ? szam.p : "", szam.n);
    }
    if (f.darab > 0) {
        f.zaro_ido = QString::fromUtf8(utolsoDatum.data(), qsizetype(utolsoDatum.size()));
        f.zaro_szla_szam = QString::fromUtf8(utolsoSzam.data(), qsizetype(utolsoSzam.size()));
    }
    return f;
}

// A customer deleted since: the copy the invoice holds (columns 9 to 21
// of kFejOszlopok, each as a text).
template <class Szoveg> Vevo vevoAFejbol(const Szoveg &sz)
{
    Vevo v;
    v.nev1 = sz(9);
    v.nev2 = sz(10);
    v.adoszam = sz(13);
    Cim &ci = v.cim;
    ci.iranyitoszam = sz(11);
    ci.telepules = sz(12);
    ci.kerulet = sz(14);
    ci.kozterulet_neve = sz(15);
    ci.kozterulet_jellege = sz(16);
    ci.hazszam = sz(17);
    ci.epulet = sz(18);
    ci.lepcsohaz = sz(19);
    ci.szint = sz(20);
    ci.ajto = sz(21);
    return v;
}
Vevo vevoAFejbol(const Statement &s)
{
    return vevoAFejbol([&s](int i) { return s.text(i); });
}

// Headers read before anything is written, kept as the database gave
// them: a selection that ends within them needs no second query to count
// it, since the head names the count, the first and the last.
class FejTar {
public:
    static constexpr int kOszlopok = 22;   // kFejOszlopok

    // `masolat`: the buyer's copy in the header (columns 9 to 21) is kept
    // too; without it, the header of a buyer found is kept smaller.
    void felvesz(const Statement &s, bool masolat = true)
    {
        sqlite3_stmt *h = s.handle();
        for (int i = 0; i < kOszlopok; ++i) {
            Hely hely;
            if (!masolat && i >= 9) {
                m_helyek.push_back(hely);
                continue;
            }
            hely.tipus = static_cast<unsigned char>(sqlite3_column_type(h, i));
            hely.kezdet = m_bajtok.size();
            // The value by its type, as a stored date is read...
            switch (hely.tipus) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(h, i);
                m_bajtok.append(reinterpret_cast<const char *>(&v), sizeof v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(h, i);
                m_bajtok.append(reinterpret_cast<const char *>(&v), sizeof v);
                break;
            }
            case SQLITE_BLOB: {
                const char *p = static_cast<const char *>(sqlite3_column_blob(h, i));
                hely.vanBajt = p != nullptr;
                if (p)
                    m_bajtok.append(p, size_t(sqlite3_column_bytes(h, i)));
                break;
            }
            default:
                break;
            }
            hely.hossz = quint32(m_bajtok.size() - hely.kezdet);
            // ...and its text, as Statement::text() reads it. The dates
            // are read by their type and the rate as a number: a number's
            // text would only cost its formatting.
            if ((i >= 3 && i <= 5) || i == 7) {
                if (hely.tipus != SQLITE_TEXT) {
                    m_helyek.push_back(hely);
                    continue;
                }
            }
            const Utf8 t = utf8(s, i);
            hely.vanSzoveg = t.p != nullptr;
            hely.szoveg = m_bajtok.size();
            hely.szovegHossz = quint32(t.n);
            m_bajtok.append(t.p ? t.p : "", t.n);
            m_helyek.push_back(hely);
        }
        m_arfolyam.push_back(s.isNull(7) ? 0 : s.real(7));
    }
    size_t darab() const { return m_arfolyam.size(); }
    void clear()
    {
        m_bajtok.clear();
        m_helyek.clear();
        m_arfolyam.clear();
    }
    // Enough kept: texts of unusual length end the reading ahead early.
    bool tele() const { return m_bajtok.size() >= (size_t(1) << 25); }

    // Not kept for a date stored other than as a text, nor for the rate.
    Utf8 szoveg(size_t sor, int i) const
    {
        const Hely &h = m_helyek[sor * kOszlopok + size_t(i)];
        return h.vanSzoveg ? Utf8{m_bajtok.data() + h.szoveg, h.szovegHossz} : Utf8{};
    }
    NyersDatum datum(size_t sor, int i) const
    {
        const Hely &h = m_helyek[sor * kOszlopok + size_t(i)];
        NyersDatum d;
        d.tipus = h.tipus;
        if (h.tipus == SQLITE_INTEGER)
            std::memcpy(&d.i, m_bajtok.data() + h.kezdet, sizeof d.i);
        else if (h.tipus == SQLITE_FLOAT)
            std::memcpy(&d.d, m_bajtok.data() + h.kezdet, sizeof d.d);
        else if (h.tipus == SQLITE_TEXT)
            d.t = szoveg(sor, i);
        else if (h.tipus == SQLITE_BLOB && h.vanBajt)
            d.t = {m_bajtok.data() + h.kezdet, h.hossz};
        return d;
    }
    double arfolyam(size_t sor) const { return m_arfolyam[sor]; }

private:
    struct Hely {
        unsigned char tipus = SQLITE_NULL;
        bool vanBajt = false, vanSzoveg = false;
        quint32 hossz = 0, szovegHossz = 0;   // SQLite keeps no value of 2^31 bytes or more
        size_t kezdet = 0;                    // an integer's, a real's or a blob's bytes
        size_t szoveg = 0;                    // the text
    };
    std::string m_bajtok;
    std::vector<Hely> m_helyek;
    std::vector<double> m_arfolyam;   // ARFOLYAM as read, 0 for NULL
};

// The lines of one invoice straight from their query (kTetelOszlopok).
struct NyersTetelek {
    Statement &s;
    bool van;   // false: the header has no number (NULL), so no lines
    bool kovetkezo() { return van && s.step(); }
    xmliras::Utf8 nev() const { return utf8(s, 0); }
    double keszlet() const { return s.real(1); }
    xmliras::Utf8 megyseg() const { return utf8(s, 2); }
    double egysegar() const { return s.real(3); }
    double afa() const { return s.real(4); }
};

// A kept header, as Iro::szamlaSorokbol() reads it.
struct TarFej {
    const FejTar &t;
    size_t sor;
    xmliras::Utf8 kod() const { return t.szoveg(sor, 0); }
    xmliras::Utf8 kodHosszu() const { return t.szoveg(sor, 1); }
    xmliras::Utf8 storno() const { return t.szoveg(sor, 2); }
    NyersDatum datum() const { return t.datum(sor, 3); }
    NyersDatum teljDat() const { return t.datum(sor, 4); }
    NyersDatum fizHat() const { return t.datum(sor, 5); }
    xmliras::Utf8 fizmod() const { return t.szoveg(sor, 6); }
    double arfolyam() const { return t.arfolyam(sor); }
    xmliras::Utf8 avkod() const { return t.szoveg(sor, 8); }
    Vevo masolat() const { return vevoAFejbol([this](int i) { return qs(t.szoveg(sor, i)); }); }
};
}

qint64 szamoldmeg(Connection &c, const Parameterek &p)
{
    ReadTransaction olvaso(c);
    return kivalaszt(c, p).darab;
}

namespace {
// The head's figures from kept headers that are the whole selection.
Fej tarbol(const FejTar &t)
{
    Fej f;
    f.darab = qint64(t.darab());
    if (t.darab() == 0) {
        f.kezdo_ido = f.zaro_ido = Formats::dateToStr(Formats::unsetDate());
        return f;
    }
    const size_t utolso = t.darab() - 1;
    f.kezdo_ido = datumSzoveg(t.datum(0, 3));
    f.kezdo_szla_szam = qs(t.szoveg(0, 1));
    f.zaro_ido = datumSzoveg(t.datum(utolso, 3));
    f.zaro_szla_szam = qs(t.szoveg(utolso, 1));
    return f;
}
}

namespace {
// A run of invoices written as one piece: kept headers (a range of the
// headers read ahead, or its own), each with its buyer's block, or typed
// invoices read whole; and the piece's bytes once written. Used again
// after delivery, so its buffers are allocated once.
struct Csomag {
    const FejTar *forras = nullptr;
    size_t tol = 0, ig = 0;
    FejTar sajat;
    std::vector<const VevoBlokk *> vevok;   // nullptr: the copy the header holds
    std::vector<Szamla> szamlak;
    std::unique_ptr<Iro> iro;

    size_t darab() const { return forras ? ig - tol : sajat.darab() + szamlak.size(); }
    void clear()
    {
        forras = nullptr;
        tol = ig = 0;
        sajat.clear();
        vevok.clear();
        szamlak.clear();
        if (iro)
            iro->ujra();
    }
};
}

Eredmeny futtatas(Connection &c, const Parameterek &p, const std::function<void(int)> &halad)
{
    if (!p.sema.isEmpty())
        xmlInitParser();
    // One snapshot for the whole run: the count, the head and every invoice
    // agree.
    ReadTransaction olvaso(c);
    const Kibocsato kibocsato = kibocsatoOlvas(c, p);

    // The headers are read into pieces; each piece is written (with its
    // lines) into its own buffer, which then goes into the file. Values go
    // from the rows into the buffer without being made into strings; a
    // foreign-currency invoice, whose lines are priced together, is read
    // whole through the typed invoice's readers.
    const bool tipusos = p.tipus == QLatin1String("DEV");
    FejOlvaso fejek(c, p, kFejOszlopok);
    // The first headers are kept before anything is written; when the
    // selection ends among them they give the head, else a second query
    // counts the selection.
    FejTar tar;
    bool mind = false;
    if (!tipusos) {
        while (tar.darab() < size_t(std::max(0, p.elore)) && !tar.tele()) {
            if (!fejek.kovetkezo()) {
                mind = true;
                break;
            }
            tar.felvesz(fejek.s());
        }
    }
    Fej fej = mind ? tarbol(tar) : kivalaszt(c, p);
    fej.export_datuma = p.exportDatum;
    Vevok vevok(c);

    DiskIo::AtomicFile fajl(p.utvonal);
    fajl.create();
    Iro iro(&fajl, p.tipus, kibocsato);
    iro.fej_export(fej);
    iro.kiurit();

    const bool deviza = p.tablak.tetel == QLatin1String("mktet_deviza");
    auto tetelSql = [&](const QString &lista, const QSet<QString> *) {
        return QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM ") + quoteId(p.tablak.tetel)
               + QStringLiteral(" WHERE \"KOD\" = ? ORDER BY rowid");
    };
    Lekerdezes tetelek(c, p.tablak.tetel, kTetelOszlopok, tetelSql);
    const szamlaadat::SorOlvaso fejTipusos(szamlaadat::fejTarolo(p.tablak.fej == QLatin1String("mszkifej_deviza")),
                                           kFejOszlopok);
    const szamlaadat::SorOlvaso tetelTipusos(szamlaadat::tetelTarolo(deviza), kTetelOszlopok);

    const qint64 n = fej.darab;
    const size_t csomagMeret = size_t(std::max(1, p.csomagMeret));

    auto hiba = [&]() {
        return PlatformError(fajl.writeFailure().isEmpty()
                                 ? QStringLiteral("Az export fájl írása megszakadt: „%1”.").arg(p.utvonal)
                                 : fajl.writeFailure());
    };

    // The lines belong by the number as stored; a header without one
    // (NULL) has none.
    auto tetelekHozza = [&](Statement &t, xmliras::Utf8 kod) {
        if (!kod.p)
            return false;
        t.reset();
        if (sqlite3_bind_text(t.handle(), 1, kod.p, int(kod.n), SQLITE_TRANSIENT) != SQLITE_OK)
            throw DatabaseError(QStringLiteral("Egy számla tételei nem olvashatók a(z) „%1” táblából.").arg(p.tablak.tetel));
        return true;
    };

    // Each buyer's block once, by the code as the header holds it; -1: no
    // such customer.
    std::unordered_map<std::string, int> vevoHely;
    vevoHely.reserve(size_t(std::min<qint64>(n, 1 << 16)));
    std::deque<VevoBlokk> blokkok;
    auto vevoBlokkja = [&](xmliras::Utf8 avkod) -> const VevoBlokk * {
        std::string kulcs(avkod.p ? avkod.p : "", avkod.n);
        auto it = vevoHely.find(kulcs);
        if (it == vevoHely.end()) {
            int hol = -1;
            VevoBlokk b;
            const std::optional<bool> kozvetlen = vevok.blokk(avkod, &b);
            if (kozvetlen) {
                if (*kozvetlen) {
                    hol = int(blokkok.size());
                    blokkok.push_back(std::move(b));
                }
            } else if (const Vevo *v = vevok.keres(qs(avkod))) {
                hol = int(blokkok.size());
                blokkok.push_back(Iro::vevoBlokk(*v));
            }
            it = vevoHely.emplace(std::move(kulcs), hol).first;
        }
        return it->second >= 0 ? &blokkok[size_t(it->second)] : nullptr;
    };

    // One piece at a time, used again for the next: its invoices are written
    // into its buffer, and the buffer goes into the file.
    Csomag cs;
    std::vector<SzamlaHely> helyek;
    qint64 eltolas = iro.sor() - 1;   // lines before the piece
    auto kuld = [&]() {
        if (!cs.iro)
            cs.iro = std::make_unique<Iro>(p.tipus, kibocsato);
        Iro &ci = *cs.iro;
        const FejTar &ft = cs.forras ? *cs.forras : cs.sajat;
        const size_t tol = cs.forras ? cs.tol : 0;
        const size_t db = cs.forras ? cs.ig - cs.tol : cs.sajat.darab();
        for (size_t k = 0; k < db; ++k) {
            const TarFej f{ft, tol + k};
            const bool vanTetel = tetelekHozza(*tetelek, f.kod());
            NyersTetelek nt{*tetelek, vanTetel};
            if (const VevoBlokk *v = cs.vevok[k])
                ci.szamlaSorokbol(f, *v, nt);
            else
                ci.szamlaSorokbol(f, Iro::vevoBlokk(f.masolat()), nt);
            if (vanTetel)
                tetelek->reset();
        }
        for (const Szamla &sz : cs.szamlak)
            ci.szamla(sz);
        const std::string_view b = ci.gyujtott();
        if (fajl.write(b.data(), qint64(b.size())) != qint64(b.size()))
            throw hiba();
        for (SzamlaHely &h : ci.helyekHelyben()) {
            for (qint64 *s : {&h.kezdet, &h.kibocsato, &h.vevo, &h.tetelek, &h.zaras, &h.vege})
                *s += eltolas;
            helyek.push_back(std::move(h));
        }
        eltolas += ci.sor() - 1;
        cs.clear();
    };
    auto tele = [&]() {
        if (cs.darab() >= csomagMeret || cs.sajat.tele())
            kuld();
    };

    qint64 i = 0;
    // The headers read ahead: pieces of their ranges.
    for (size_t k = 0; k < tar.darab() && i < n; ++k, ++i) {
        if (halad)
            halad(int(i * 100 / n));
        if (!cs.forras) {
            cs.forras = &tar;
            cs.tol = cs.ig = k;
        }
        ++cs.ig;
        cs.vevok.push_back(vevoBlokkja(tar.szoveg(k, 8)));
        tele();
    }
    if (cs.forras)
        kuld();
    for (; i < n; ++i) {
        if (halad)
            halad(int(i * 100 / n));
        if (!fejek.kovetkezo())
            throw DatabaseError(QStringLiteral("Egy számla olvasás közben eltűnt a(z) „%1” táblából.").arg(p.tablak.fej));
        const Statement &s = fejek.s();
        if (!tipusos) {
            const VevoBlokk *v = vevoBlokkja(utf8(s, 8));
            cs.sajat.felvesz(s, v == nullptr);
            cs.vevok.push_back(v);
            tele();
            continue;
        }
        cs.szamlak.emplace_back();
        Szamla &sz = cs.szamlak.back();
        static_cast<szamlaadat::Szamla &>(sz) = fejTipusos.fej(s);
        if (const Vevo *v = vevok.keres(sz.avkod.value_or(QString())))
            sz.vevo = *v;
        else
            sz.vevo = vevoAFejbol(s);
        if (tetelekHozza(*tetelek, utf8(s, 0))) {
            while (tetelek->step())
                sz.tetelek.push_back(tetelTipusos.tetel(*tetelek));
            tetelek->reset();
        }
        tele();
    }
    if (cs.darab() > 0)
        kuld();
    iro.zaras();
    iro.kiurit();
    if (!fajl.writeFailure().isEmpty() || iro.hibas())
        throw hiba();
    fajl.commit();

    Eredmeny e;
    e.darab = n;
    e.helyek = std::move(helyek);
    if (!p.sema.isEmpty()) {
        if (QFileInfo::exists(p.sema))
            e.hibak = xmliras::semaEllenorzes(p.utvonal, p.sema, &e.semaHiba);
        else
            e.semaHiba = QStringLiteral("Az adóhatóság sémája („%1”) nem található, a fájl nincs ellenőrizve.").arg(p.sema);
    }
    return e;
}

QString hibaUzenet(const Eredmeny &e, int legfeljebb)
{
    if (!e.semaHiba.isEmpty())
        return QStringLiteral("Az export file elkészült, de nem ellenőrizhető: %1").arg(e.semaHiba);
    if (e.hibak.empty())
        return {};
    QStringList sorok;
    sorok << QStringLiteral("Az export file elkészült, de az adóhatóság sémája nem fogadja el. Hibás adatok:");
    int db = 0;
    for (const xmliras::XmlHiba &h : e.hibak) {
        if (db++ >= legfeljebb)
            break;
        QString hol;
        QString ok = h.ok;
        QString mi = h.elem;
        const auto it = std::upper_bound(e.helyek.begin(), e.helyek.end(), qint64(h.sor),
                                         [](qint64 sor, const SzamlaHely &sh) { return sor < sh.kezdet; });
        const bool vart = h.nyers.contains(QLatin1String("Expected is"));
        if (vart && h.nyers.contains(QLatin1String("termek_szolgaltatas_tetelek")) && it != e.helyek.begin()) {
            ok = QStringLiteral("nincs egyetlen tétele sem");
            mi.clear();
        } else if (vart && h.elem == QLatin1String("szamlak") && h.nyers.contains(QLatin1String("Missing child"))) {
            ok = QStringLiteral("nincs benne egyetlen számla sem");
            mi.clear();
        }
        if (it == e.helyek.begin() || h.sor >= (it - 1)->vege) {
            hol = QStringLiteral("a fájl feje");
        } else {
            const SzamlaHely &sh = *(it - 1);
            QString resz;
            if (mi.isEmpty())
                resz.clear();
            else if (h.sor < sh.kibocsato)
                resz = QStringLiteral("fejléc");
            else if (h.sor < sh.vevo)
                resz = QStringLiteral("kibocsátó");
            else if (h.sor < sh.tetelek)
                resz = QStringLiteral("vevő");
            else if (h.sor < sh.zaras)
                resz = QStringLiteral("%1. tétel").arg((h.sor - sh.tetelek) / 10 + 1);
            else
                resz = QStringLiteral("összesítés");
            hol = QStringLiteral("%1 számla").arg(sh.szamla.isEmpty() ? QStringLiteral("(szám nélküli)") : sh.szamla);
            if (!resz.isEmpty())
                hol += QStringLiteral(", ") + resz;
        }
        QString sor = hol + QStringLiteral(": ");
        if (!mi.isEmpty()) {
            sor += mi;
            if (h.vanErtek)
                sor += QStringLiteral(" „%1”").arg(xmliras::idezheto(h.ertek));
            sor += QStringLiteral(" – ");
        }
        sor += ok;
        sorok << sor;
    }
    if (int(e.hibak.size()) > legfeljebb)
        sorok << QStringLiteral("… és további hibák.");
    return sorok.join(QLatin1Char('\n'));
}

}
