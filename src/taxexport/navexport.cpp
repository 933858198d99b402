#include "navexport.h"

#include "batchpipeline.h"
#include "connection.h"
#include "datasetbase.h"
#include "diskio.h"
#include "errors.h"
#include "formats.h"
#include "idoszak.h"
#include "oszloplista.h"
#include "penz.h"
#include "uszamla.h"

#include <QBuffer>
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
#include <thread>

namespace navexport {

namespace {
// Two decimals, a half to the even neighbour.
double ket_tizedes(double v) { return Penz::filler_parosra(v); }

// Empty or blanks only (checked without making a trimmed copy).
bool ures(const QString &s)
{
    for (const QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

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
// locale, right-aligned in nine characters. Returns the buffer.
// The two-decimal text of a value of less than 2^52 hundredths, from the
// whole number of hundredths. v × 100 is rounded once as a double; the exact
// product differs from it by less than half a unit in its last place, so only
// a product ending in exactly .5 can round the other way: the exact rest
// (fma) decides it, and an exact half goes to the even neighbour, as printf
// rounds. Gives what to_chars gives, at a fraction of its cost.
int ketTizedes(double v, char *ki)
{
    const double p = v * 100.0;
    const double egesz = std::floor(p);
    const double tort = p - egesz;
    double r;
    if (tort != 0.5) {
        r = tort < 0.5 ? egesz : egesz + 1;
    } else {
        const double maradek = std::fma(v, 100.0, -p);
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
    int k = 0;
    if (std::signbit(v))
        ki[k++] = '-';
    while (n)
        ki[k++] = t[--n];
    return k;
}

const char *nckBe(double ertek, char *buf)
{
    if (ertek == 0)
        ertek = 0;   // no "-0.00"
    char szam[kSzamHely];
    int n;
    if (std::fabs(ertek * 100.0) < 4503599627370496.0) {   // 2^52
        n = ketTizedes(ertek, szam);
    } else {
        const auto r = std::to_chars(szam, szam + sizeof szam - 1, ertek, std::chars_format::fixed, 2);
        n = r.ec == std::errc() ? int(r.ptr - szam) : 0;
    }
    const int elotte = n < 9 ? 9 - n : 0;
    std::memset(buf, ' ', size_t(elotte));
    std::memcpy(buf + elotte, szam, size_t(n));
    buf[elotte + n] = '\0';
    return buf;
}
}

QString nck(double ertek)
{
    char buf[kSzamHely];
    return QString::fromLatin1(nckBe(ertek, buf));
}

QString dtc(const QString &datum)
{
    return datum.mid(0, 4) + QLatin1Char('-') + datum.mid(5, 2) + QLatin1Char('-') + datum.mid(8, 2);
}

double arfolyamSzorzo(double arfolyam) { return (arfolyam == 0 || arfolyam == 1) ? 1.0 : arfolyam; }

Osszesites osszesit(const Szamla &szamla)
{
    Osszesites o;
    const double arfolyam = arfolyamSzorzo(szamla.arfolyam.value_or(0));
    for (const Tetel &t : szamla.tetelek) {
        const double n = t.keszlet * t.egysegar * arfolyam;
        if (t.afa == 0) {
            o.netto[0] += n;
            o.brutto[0] += n;
            continue;
        }
        for (int i = 1; i < 5; ++i) {
            const double r = Osszesites::kKulcsok[i];
            if (t.afa == r) {
                o.netto[i] += n;
                o.afa[i] += r * (n / 100.0);
                o.brutto[i] += (r / 100.0 + 1.0) * n;
            }
        }
        // Any other rate (25 % among them) is in no group and in no total.
    }
    auto osszeg = [](const double (&v)[5]) { return ket_tizedes(v[0] + v[1] + v[2] + v[3] + v[4]); };
    o.nettoOssz = osszeg(o.netto);
    o.afaOssz = osszeg(o.afa);
    o.bruttoOssz = osszeg(o.brutto);
    return o;
}

Osszesites osszesit(szamla::ForintTetelek &ft)
{
    Osszesites o;
    qint64 netto = 0, afa = 0;
    for (int i = 0; i < 5; ++i) {
        const szamla::ForintTetelek::Kulcs k = ft.kulcs(Osszesites::kKulcsok[i]);
        o.netto[i] = k.netto;
        o.afa[i] = k.afa;
        o.brutto[i] = k.brutto;
        netto += Penz::fillerek(k.netto);
        afa += Penz::fillerek(k.afa);
    }
    // Any other rate (25 % among them) is in no group and in no total.
    o.nettoOssz = Penz::osszegkent(netto);
    o.afaOssz = Penz::osszegkent(afa);
    o.bruttoOssz = Penz::osszegkent(netto + afa);
    return o;
}

QString vevoNeve(const Vevo &vevo)
{
    QString nev = vevo.nev1.trimmed() + QLatin1Char(' ') + vevo.nev2.trimmed();
    if (nev.contains(QLatin1Char('&')))
        nev = nev.trimmed();
    return nev;
}

QString kibocsatoNeve(const Kibocsato &k) { return k.tulajdonos.trimmed() + QLatin1Char(' ') + k.tulajdon1.trimmed(); }

// ------------------------------------------------------------------ Iro

Iro::Iro(QIODevice *eszkoz, const QString &tipus, const Kibocsato &kibocsato)
    : m_iro(eszkoz), m_tipus(tipus), m_kibocsato(kibocsato), m_kibocsatoNev(xmliras::tiszta(kibocsatoNeve(kibocsato)))
{
}

Iro::Iro(std::string *cel, const QString &tipus, const Kibocsato &kibocsato)
    : m_iro(cel), m_tipus(tipus), m_kibocsato(kibocsato), m_kibocsatoNev(xmliras::tiszta(kibocsatoNeve(kibocsato)))
{
}

// The writer leaves out the characters XML cannot hold, as tiszta() does, so
// values go to it as they are.
void Iro::opcionalis(const char *nev, const QString &ertek)
{
    // Optional elements of the schema take no empty value: left out.
    if (!ures(ertek))
        m_iro.elem(nev, ertek);
}

// dtc() of the cleaned text. The usual ten printable ASCII characters are
// cut in place, without a copy.
void Iro::datum(const char *nev, const QString &d)
{
    if (d.size() == 10) {
        const char16_t *u = reinterpret_cast<const char16_t *>(d.constData());
        bool egyszeru = true;
        for (int i = 0; i < 10; ++i)
            egyszeru = egyszeru && u[i] >= 0x20 && u[i] < 0x7F;
        if (egyszeru) {
            const char b[11] = {char(u[0]), char(u[1]), char(u[2]), char(u[3]), '-', char(u[5]),
                                char(u[6]),  '-',        char(u[8]), char(u[9]), '\0'};
            m_iro.elem(nev, b);
            return;
        }
    }
    m_iro.elem(nev, dtc(xmliras::tiszta(d)));
}

void Iro::fej_export(const Fej &fej)
{
    m_iro.nyersSor("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    m_iro.nyit("szamlak", {{"xmlns", kNevter}, {"xmlns:xsi", kXsiNevter}});
    m_iro.elem("export_datuma", dtc(fej.export_datuma));
    m_iro.elem("export_szla_db", QString::number(fej.darab));
    datum("kezdo_ido", fej.kezdo_ido);
    datum("zaro_ido", fej.zaro_ido);
    m_iro.elem("kezdo_szla_szam", fej.kezdo_szla_szam);
    m_iro.elem("zaro_szla_szam", fej.zaro_szla_szam);
}

void Iro::cim(const Cim &c)
{
    m_iro.nyit("cim");
    m_iro.elem("iranyitoszam", c.iranyitoszam);
    m_iro.elem("telepules", c.telepules);
    opcionalis("kerulet", c.kerulet);
    // Required by the schema: written even when empty, and then reported.
    m_iro.elem("kozterulet_neve", c.kozterulet_neve);
    opcionalis("kozterulet_jellege", c.kozterulet_jellege);
    opcionalis("hazszam", c.hazszam);
    opcionalis("epulet", c.epulet);
    opcionalis("lepcsohaz", c.lepcsohaz);
    opcionalis("szint", c.szint);
    opcionalis("ajto", c.ajto);
    m_iro.zar();
}

void Iro::szamlafej(const Szamla &sz)
{
    const Kibocsato &k = m_kibocsato;
    m_iro.nyit("szamla");
    m_iro.nyit("fejlec", {}, " ");
    m_iro.elem("szlasorszam", sz.kod_hosszu);
    m_iro.elem("szlatipus", ures(sz.storno) ? "1" : "3");
    datum("szladatum", sz.datum);
    datum("teljdatum", sz.telj_dat);
    m_iro.zar();

    m_helyek.back().kibocsato = m_iro.sor();
    m_iro.nyit("szamlakibocsato");
    m_iro.elem("adoszam", k.adoszam);
    opcionalis("kozadoszam", k.kozadoszam);
    m_iro.elem("kisadozo", k.kisadozo ? "true" : "false");
    m_iro.elem("nev", m_kibocsatoNev);
    cim(k.cim);
    if (k.vallalkozo) {
        m_iro.elem("egyeni_vallalkozo", "true");
        opcionalis("ev_nyilv_tart_szam", k.nyilv_szam);
        opcionalis("ev_neve", m_kibocsatoNev);
    }
    m_iro.zar();

    m_helyek.back().vevo = m_iro.sor();
    m_iro.nyit("vevo");
    opcionalis("adoszam", sz.vevo.adoszam);
    m_iro.elem("nev", vevoNeve(sz.vevo));
    cim(sz.vevo.cim);
    m_iro.zar();
}

void Iro::szamlatetelek(const Tetel &t, double arfolyam)
{
    const double p = ket_tizedes(t.egysegar);
    m_iro.nyit("termek_szolgaltatas_tetelek");
    m_iro.elem("termeknev", t.nev);
    m_iro.elem("menny", nckBe(t.keszlet, m_szam));
    m_iro.elem("mertekegys", t.megyseg);
    m_iro.elem("nettoar", nckBe(t.keszlet * (p * arfolyam), m_szam));
    m_iro.elem("nettoegysar", nckBe(p * arfolyam, m_szam));
    m_iro.elem("adokulcs", kulcsBe(t.afa, m_szam));
    m_iro.elem("adoertek", nckBe(t.afa * (t.keszlet * p / 100.0) * arfolyam, m_szam));
    m_iro.elem("bruttoar", nckBe((t.afa + 100.0) * (t.keszlet * p / 100.0) * arfolyam, m_szam));
    m_iro.zar();
}

void Iro::szamlatetelek(const Tetel &t, const szamla::ForintTetelek::Sor &ft)
{
    m_iro.nyit("termek_szolgaltatas_tetelek");
    m_iro.elem("termeknev", t.nev);
    m_iro.elem("menny", nckBe(t.keszlet, m_szam));
    m_iro.elem("mertekegys", t.megyseg);
    m_iro.elem("nettoar", nckBe(ft.netto, m_szam));
    m_iro.elem("nettoegysar", nckBe(ft.egysegar, m_szam));
    m_iro.elem("adokulcs", kulcsBe(t.afa, m_szam));
    m_iro.elem("adoertek", nckBe(ft.afa, m_szam));
    m_iro.elem("bruttoar", nckBe(ft.brutto, m_szam));
    m_iro.zar();
}

void Iro::szamlafejpenzugy(const Szamla &sz, const Osszesites &o)
{
    if (!ures(sz.storno)) {
        m_iro.uresSor();
        m_iro.nyit("modosito_szla");
        m_iro.elem("eredeti_sorszam", sz.storno);
        m_iro.zar();
    }
    m_iro.uresSor();
    m_iro.nyit("zaradekok");
    if (m_tipus == QLatin1String("FAD"))
        m_iro.elem("ford_ado", "true");
    m_iro.zar();
    m_iro.uresSor();
    m_iro.nyit("nem_kotelezo");
    datum("fiz_hatarido", sz.fiz_hat);
    opcionalis("fiz_mod", sz.fizmod.value_or(QString()));
    m_iro.elem("penznem", "HUF");
    m_iro.elem("szla_forma", "papír alapon továbbított számla");
    m_iro.zar();
    m_iro.uresSor();
    m_iro.nyit("osszesites");
    m_iro.uresSor();
    for (int i = 0; i < 5; ++i) {
        if (o.netto[i] == 0)
            continue;
        if (i > 0)
            m_iro.uresSor();
        m_iro.nyit("afarovat");
        m_iro.elem("nettoar", nckBe(o.netto[i], m_szam));
        static const char *const kKulcsSzoveg[5] = {"0", "5", "12", "18", "27"};
        m_iro.elem("adokulcs", kKulcsSzoveg[i]);
        m_iro.elem("adoertek", nckBe(o.afa[i], m_szam));
        m_iro.elem("bruttoar", nckBe(o.brutto[i], m_szam));
        m_iro.zar();
    }
    m_iro.uresSor();
    m_iro.nyit("vegosszeg");
    m_iro.elem("nettoarossz", nckBe(o.nettoOssz, m_szam));
    m_iro.elem("afaertekossz", nckBe(o.afaOssz, m_szam));
    m_iro.elem("bruttoarossz", nckBe(o.bruttoOssz, m_szam));
    m_iro.elem("afa_tartalom", "0");
    m_iro.zar();
    m_iro.uresSor();
    m_iro.zar();   // osszesites
    m_iro.zar();   // szamla
}

void Iro::szamla(const Szamla &sz)
{
    SzamlaHely h;
    h.szamla = ures(sz.kod_hosszu) ? sz.kod : sz.kod_hosszu;
    h.kezdet = m_iro.sor();
    m_helyek.push_back(h);
    szamlafej(sz);
    const double arfolyam = arfolyamSzorzo(sz.arfolyam.value_or(0));
    m_helyek.back().tetelek = m_iro.sor();
    if (m_tipus == QLatin1String("DEV")) {
        // In forint, as the invoice prints them, from the same computation.
        szamla::ForintTetelek ft(arfolyam);
        for (const Tetel &t : sz.tetelek)
            ft.hozzaad(t.afa, t.keszlet, t.egysegar);
        for (const Tetel &t : sz.tetelek)
            szamlatetelek(t, ft.tetel(t.afa, t.keszlet, t.egysegar));
        m_helyek.back().zaras = m_iro.sor();
        szamlafejpenzugy(sz, osszesit(ft));
    } else {
        for (const Tetel &t : sz.tetelek)
            szamlatetelek(t, arfolyam);
        m_helyek.back().zaras = m_iro.sor();
        szamlafejpenzugy(sz, osszesit(sz));
    }
    m_helyek.back().vege = m_iro.sor();
}

void Iro::zaras() { m_iro.zar(); }

QByteArray dokumentum(const QString &tipus, const Kibocsato &kibocsato, const Fej &fej,
                      const std::vector<Szamla> &szamlak)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    Iro iro(&b, tipus, kibocsato);
    iro.fej_export(fej);
    for (const Szamla &sz : szamlak)
        iro.szamla(sz);
    iro.zaras();
    iro.kiurit();
    return b.data();
}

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

bool kivalasztott(const QString &ertek, const QString &kezdo, const QString &zaro)
{
    const QByteArray e = ertek.toUtf8();
    return e >= kezdo.toUtf8() && e <= zaro.toUtf8();
}

namespace {

using oszloplista::oszlopok;

using szamlaadat::datumSzoveg;
namespace o = szamlaadat::oszlop;

// What the export reads of a header, and of a line.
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
    const QSet<QString> van = oszlopok(c, QStringLiteral("system"));
    QStringList kell = {QStringLiteral("ADOSZAM"), QStringLiteral("euadoszam"), QStringLiteral("TULAJDONOS"),
                        QStringLiteral("TULAJDON1")};
    kell += kCimOszlopok;
    Statement s(c, QStringLiteral("SELECT %1 FROM system ORDER BY rowid LIMIT 1").arg(oszloplista::lista(van, kell)));
    Kibocsato k;
    if (s.step()) {
        k.adoszam = s.text(0);
        k.kozadoszam = s.text(1);
        k.tulajdonos = s.text(2);
        k.tulajdon1 = s.text(3);
        k.cim = cimOlvas(s, 4);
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
        const QSet<QString> van = oszlopok(c, QStringLiteral("ugyfelek"));
        QStringList kell = {QStringLiteral("KOD"), QStringLiteral("ADOSZAM"), QStringLiteral("NEV1"), QStringLiteral("NEV2")};
        kell += kCimOszlopok;
        m_lista = oszloplista::lista(van, kell);
        if (!van.contains(QStringLiteral("KOD")))
            mind();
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
        if (!m_egy)
            m_egy = std::make_unique<Statement>(
                m_c, QStringLiteral("SELECT %1 FROM ugyfelek WHERE \"KOD\" = ? ORDER BY rowid LIMIT 1").arg(m_lista));
        m_egy->reset();
        m_egy->bind(1, kulcs);
        int hol = -1;
        if (m_egy->step()) {
            hol = int(m_vevok.size());
            m_vevok.push_back(olvas(*m_egy));
        }
        m_egy->reset();
        m_index.insert(kulcs, hol);
        return hol < 0 ? nullptr : &m_vevok[size_t(hol)];
    }

private:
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
        Statement s(m_c, QStringLiteral("SELECT %1 FROM ugyfelek ORDER BY rowid").arg(m_lista));
        while (s.step()) {
            const QString kod = s.text(0).toUpper();
            if (!m_index.contains(kod)) {
                m_index.insert(kod, int(m_vevok.size()));
                m_vevok.push_back(olvas(s));
            }
        }
    }

    Connection &m_c;
    QString m_lista;
    bool m_mind = false;
    // Each customer once; the index gives its place, -1 for a code of none.
    std::deque<Vevo> m_vevok;
    QHash<QString, int> m_index;
    std::unique_ptr<Statement> m_egy;
};

// The headers of the selection, in table order, as their table's reader
// gives them: the period's by the index on the issue date, a number
// range's from the whole table. Each row is checked against the bounds
// exactly as the form compares them.
class FejOlvaso {
public:
    FejOlvaso(Connection &c, const Parameterek &p, const QSet<QString> &van, const QStringList &oszlopLista)
        : m_p(p), m_kezdo(p.kezdo.toUtf8()), m_zaro(p.zaro.toUtf8()),
          m_olvaso(szamlaadat::fejTarolo(p.tablak.fej == QLatin1String("mszkifej_deviza")), oszlopLista)
    {
        QVariantList ertekek;
        QString hol;
        if (p.mod == Mod::Datum && van.contains(o::DATUM.toUpper()))
            hol = QStringLiteral(" WHERE ") + idoszak::feltetel(p.tablak.fej, o::DATUM, p.kezdo, p.zaro, &ertekek);
        m_s = std::make_unique<Statement>(c, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY rowid")
                                                 .arg(oszloplista::lista(van, oszlopLista), quoteId(p.tablak.fej), hol));
        m_s->bindAll(ertekek);
        m_kodOszlop = int(oszlopLista.indexOf(o::KOD));
    }

    // The next selected header.
    bool kovetkezo(szamlaadat::Szamla *ki)
    {
        while (m_s->step()) {
            *ki = m_olvaso.fej(*m_s);
            const QByteArray kulcs = (m_p.mod == Mod::Sorszam ? ki->kod : ki->datum).toUtf8();
            if (kulcs >= m_kezdo && kulcs <= m_zaro)
                return true;
        }
        return false;
    }
    // The stored number of the current header, as it is (no line belongs to
    // a header without one).
    std::optional<QByteArray> kod() const
    {
        return m_s->isNull(m_kodOszlop) ? std::nullopt : std::optional<QByteArray>(m_s->bytes(m_kodOszlop));
    }

private:
    const Parameterek &m_p;
    QByteArray m_kezdo, m_zaro;
    szamlaadat::SorOlvaso m_olvaso;
    std::unique_ptr<Statement> m_s;
    int m_kodOszlop = 0;
};

Fej kivalaszt(Connection &c, const Parameterek &p, const QSet<QString> &van)
{
    FejOlvaso olvaso(c, p, van, {o::KOD, o::DATUM, o::kod_hosszu});
    Fej f;
    f.kezdo_ido = f.zaro_ido = Formats::dateToStr(Formats::unsetDate());
    szamlaadat::Szamla sz;
    while (olvaso.kovetkezo(&sz)) {
        if (f.darab++ == 0) {
            f.kezdo_ido = sz.datum;
            f.kezdo_szla_szam = sz.kod_hosszu;
        }
        f.zaro_ido = sz.datum;
        f.zaro_szla_szam = sz.kod_hosszu;
    }
    return f;
}

// The lines of one invoice, in table order, as the detail dataset has them,
// through their table's reader.
class TetelOlvaso {
public:
    TetelOlvaso(Connection &c, const QString &sql, bool deviza)
        : m_s(c, sql), m_olvaso(szamlaadat::tetelTarolo(deviza), kTetelOszlopok)
    {
    }
    void olvas(const QByteArray &kod, std::vector<Tetel> *ki)
    {
        m_s.reset();
        m_s.bindText(1, kod);
        while (m_s.step())
            ki->push_back(m_olvaso.tetel(m_s));
        m_s.reset();
    }

private:
    Statement m_s;
    szamlaadat::SorOlvaso m_olvaso;
};

// Invoices go through the pipeline in batches; each batch is written into
// memory by a worker and delivered into the file in order.
struct Csomag {
    std::vector<Szamla> szamlak;
    std::vector<QByteArray> kodok;   // each invoice's number as stored; empty: no lines to read
    std::vector<char> vanKod;
    std::string ki;
    std::vector<SzamlaHely> helyek;
    qint64 sorok = 0;
    void clear()
    {
        szamlak.clear();
        kodok.clear();
        vanKod.clear();
        ki.clear();
        helyek.clear();
        sorok = 0;
    }
};
}

qint64 szamoldmeg(Connection &c, const Parameterek &p)
{
    ReadTransaction olvaso(c);
    return kivalaszt(c, p, oszlopok(c, p.tablak.fej)).darab;
}

Eredmeny futtatas(Connection &c, const Parameterek &p, const std::function<void(int)> &halad)
{
    xmlInitParser();   // libxml2's globals, before any thread uses it
    // One snapshot for the whole run: the count, the head and every invoice
    // agree, and the workers' own connections see the same.
    ReadTransaction olvaso(c);
    const QSet<QString> fejVan = oszlopok(c, p.tablak.fej);
    const QSet<QString> tetelVan = oszlopok(c, p.tablak.tetel);
    const Kibocsato kibocsato = kibocsatoOlvas(c, p);
    Fej fej = kivalaszt(c, p, fejVan);
    fej.export_datuma = p.exportDatum;
    Vevok vevok(c);

    const bool deviza = p.tablak.tetel == QLatin1String("mktet_deviza");
    const QString tetelSql = QStringLiteral("SELECT %1 FROM %2 WHERE \"KOD\" = ? ORDER BY rowid")
                                 .arg(oszloplista::lista(tetelVan, kTetelOszlopok), quoteId(p.tablak.tetel));
    TetelOlvaso helybenOlvas(c, tetelSql, deviza);

    DiskIo::AtomicFile fajl(p.utvonal);
    fajl.create();
    Iro iro(&fajl, p.tipus, kibocsato);
    iro.fej_export(fej);
    iro.kiurit();

    // Workers read the lines on connections of their own where the
    // database allows it; otherwise the lines are read here.
    // A run of one batch is written here: threads and their connections
    // would cost more than they save.
    const size_t csomagMeret = size_t(qMax(1, p.csomagMeret));
    const int szalak = fej.darab > qint64(csomagMeret) ? qBound(1, int(std::thread::hardware_concurrency()) - 1, 3) : 0;
    std::vector<std::unique_ptr<Connection>> kapcsolatok;
    std::vector<std::unique_ptr<TetelOlvaso>> olvasok;
    if (p.kulonOlvasok && szalak > 0) {
        for (int i = 0; i < szalak; ++i) {
            std::unique_ptr<Connection> k = olvaso.sameSnapshot();
            if (!k)
                break;
            olvasok.push_back(std::make_unique<TetelOlvaso>(*k, tetelSql, deviza));
            kapcsolatok.push_back(std::move(k));
        }
        if (int(olvasok.size()) < szalak) {
            olvasok.clear();
            kapcsolatok.clear();
        }
    }
    const bool kulon = !olvasok.empty();

    const QString tipus = p.tipus;
    std::vector<SzamlaHely> helyek;
    qint64 eltolas = iro.sor() - 1;   // lines before the batch
    auto munka = [&](Csomag &cs, int munkas) {
        if (kulon)
            for (size_t i = 0; i < cs.szamlak.size(); ++i)
                if (cs.vanKod[i])
                    olvasok[size_t(munkas)]->olvas(cs.kodok[i], &cs.szamlak[i].tetelek);
        Iro csIro(&cs.ki, tipus, kibocsato);
        for (const Szamla &sz : cs.szamlak)
            csIro.szamla(sz);
        if (csIro.hibas())
            throw PlatformError(QStringLiteral("Az export fájl írása megszakadt: „%1”.").arg(p.utvonal));
        cs.helyek = csIro.helyek();
        cs.sorok = csIro.sor() - 1;
    };
    auto atad = [&](Csomag &cs) {
        if (fajl.write(cs.ki.data(), qint64(cs.ki.size())) != qint64(cs.ki.size()))
            throw PlatformError(fajl.writeFailure().isEmpty()
                                    ? QStringLiteral("Az export fájl írása megszakadt: „%1”.").arg(p.utvonal)
                                    : fajl.writeFailure());
        for (SzamlaHely h : cs.helyek) {
            for (qint64 *s : {&h.kezdet, &h.kibocsato, &h.vevo, &h.tetelek, &h.zaras, &h.vege})
                *s += eltolas;
            helyek.push_back(std::move(h));
        }
        eltolas += cs.sorok;
    };
    BatchPipeline<Csomag> csatorna(szalak, munka, atad);

    FejOlvaso fejek(c, p, fejVan, kFejOszlopok);
    const qint64 n = fej.darab;
    szamlaadat::Szamla fejSor;
    for (qint64 i = 0; i < n; ++i) {
        if (halad)
            halad(int(i * 100 / n));
        if (!fejek.kovetkezo(&fejSor))
            throw DatabaseError(QStringLiteral("Egy számla olvasás közben eltűnt a(z) „%1” táblából.").arg(p.tablak.fej));
        Csomag &cs = csatorna.current();
        cs.szamlak.emplace_back();
        Szamla &sz = cs.szamlak.back();
        static_cast<szamlaadat::Szamla &>(sz) = std::move(fejSor);
        if (const Vevo *v = vevok.keres(sz.avkod.value_or(QString()))) {
            sz.vevo = *v;
        } else {
            // A customer deleted since: the copy the invoice holds.
            sz.vevo.nev1 = sz.avnev1.value_or(QString());
            sz.vevo.nev2 = sz.avnev2.value_or(QString());
            sz.vevo.adoszam = sz.avadoszam;
            Cim &ci = sz.vevo.cim;
            ci.iranyitoszam = sz.avirszam.value_or(QString());
            ci.telepules = sz.avvaros.value_or(QString());
            ci.kerulet = sz.r_kerulet;
            ci.kozterulet_neve = sz.r_cimnev;
            ci.kozterulet_jellege = sz.r_jelleg;
            ci.hazszam = sz.r_hazszam;
            ci.epulet = sz.r_epulet;
            ci.lepcsohaz = sz.r_lepcsohaz;
            ci.szint = sz.r_szint;
            ci.ajto = sz.r_ajto;
        }
        const std::optional<QByteArray> kod = fejek.kod();
        if (!kulon) {
            if (kod)
                helybenOlvas.olvas(*kod, &sz.tetelek);
        } else {
            cs.kodok.push_back(kod.value_or(QByteArray()));
            cs.vanKod.push_back(kod.has_value());
        }
        if (cs.szamlak.size() >= csomagMeret)
            csatorna.submit();
    }
    if (!csatorna.current().szamlak.empty())
        csatorna.submit();
    csatorna.finish();
    iro.zaras();
    iro.kiurit();
    if (!fajl.writeFailure().isEmpty())
        throw PlatformError(fajl.writeFailure());
    if (iro.hibas())
        throw PlatformError(QStringLiteral("Az export fájl írása megszakadt: „%1”.").arg(p.utvonal));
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
