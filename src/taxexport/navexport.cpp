#include "navexport.h"

#include "connection.h"
#include "datasetbase.h"
#include "errors.h"
#include "formats.h"
#include "penz.h"

#include <QBuffer>

#include <libxml/parser.h>
#include <sqlite3.h>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace navexport {

namespace {
// Two decimals, a half to the even neighbour.
double ket_tizedes(double v) { return Penz::filler_parosra(v); }

bool ures(const QString &s) { return s.trimmed().isEmpty(); }

QString kulcsSzoveg(double afa)
{
    if (afa == std::floor(afa) && std::fabs(afa) < 1e9)
        return QString::number(qint64(afa));
    return QLocale::c().toString(afa, 'g', QLocale::FloatingPointShortest);
}
}

namespace {
// The amount text into a buffer of kSzamHely bytes: fixed notation, two
// decimals, correctly rounded (as printf does), a decimal point whatever the
// locale, right-aligned in nine characters. Returns the buffer.
const char *nckBe(double ertek, char *buf)
{
    if (ertek == 0)
        ertek = 0;   // no "-0.00"
    char szam[kSzamHely];
    const auto r = std::to_chars(szam, szam + sizeof szam - 1, ertek, std::chars_format::fixed, 2);
    const int n = r.ec == std::errc() ? int(r.ptr - szam) : 0;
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
    const double arfolyam = arfolyamSzorzo(szamla.arfolyam);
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

void Iro::opcionalis(const char *nev, const QString &ertek)
{
    // Optional elements of the schema take no empty value: left out.
    if (!ures(ertek))
        m_iro.elem(nev, xmliras::tiszta(ertek));
}

void Iro::fej_export(const Fej &fej)
{
    m_iro.nyersSor("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    m_iro.nyit("szamlak", {{"xmlns", kNevter}, {"xmlns:xsi", kXsiNevter}});
    m_iro.elem("export_datuma", dtc(fej.export_datuma));
    m_iro.elem("export_szla_db", QString::number(fej.darab));
    m_iro.elem("kezdo_ido", dtc(xmliras::tiszta(fej.kezdo_ido)));
    m_iro.elem("zaro_ido", dtc(xmliras::tiszta(fej.zaro_ido)));
    m_iro.elem("kezdo_szla_szam", xmliras::tiszta(fej.kezdo_szla_szam));
    m_iro.elem("zaro_szla_szam", xmliras::tiszta(fej.zaro_szla_szam));
}

void Iro::cim(const Cim &c)
{
    m_iro.nyit("cim");
    m_iro.elem("iranyitoszam", xmliras::tiszta(c.iranyitoszam));
    m_iro.elem("telepules", xmliras::tiszta(c.telepules));
    opcionalis("kerulet", c.kerulet);
    // Required by the schema: written even when empty, and then reported.
    m_iro.elem("kozterulet_neve", xmliras::tiszta(c.kozterulet_neve));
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
    m_iro.elem("szlasorszam", xmliras::tiszta(sz.kod_hosszu));
    m_iro.elem("szlatipus", ures(sz.storno) ? "1" : "3");
    m_iro.elem("szladatum", dtc(xmliras::tiszta(sz.datum)));
    m_iro.elem("teljdatum", dtc(xmliras::tiszta(sz.telj_dat)));
    m_iro.zar();

    m_helyek.back().kibocsato = m_iro.sor();
    m_iro.nyit("szamlakibocsato");
    m_iro.elem("adoszam", xmliras::tiszta(k.adoszam));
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
    m_iro.elem("nev", xmliras::tiszta(vevoNeve(sz.vevo)));
    cim(sz.vevo.cim);
    m_iro.zar();
}

void Iro::szamlatetelek(const Tetel &t, double arfolyam)
{
    const double p = ket_tizedes(t.egysegar);
    m_iro.nyit("termek_szolgaltatas_tetelek");
    m_iro.elem("termeknev", xmliras::tiszta(t.nev));
    m_iro.elem("menny", nckBe(t.keszlet, m_szam));
    m_iro.elem("mertekegys", xmliras::tiszta(t.megyseg));
    m_iro.elem("nettoar", nckBe(t.keszlet * (p * arfolyam), m_szam));
    m_iro.elem("nettoegysar", nckBe(p * arfolyam, m_szam));
    m_iro.elem("adokulcs", kulcsSzoveg(t.afa));
    m_iro.elem("adoertek", nckBe(t.afa * (t.keszlet * p / 100.0) * arfolyam, m_szam));
    m_iro.elem("bruttoar", nckBe((t.afa + 100.0) * (t.keszlet * p / 100.0) * arfolyam, m_szam));
    m_iro.zar();
}

void Iro::szamlafejpenzugy(const Szamla &sz, const Osszesites &o)
{
    if (!ures(sz.storno)) {
        m_iro.uresSor();
        m_iro.nyit("modosito_szla");
        m_iro.elem("eredeti_sorszam", xmliras::tiszta(sz.storno));
        m_iro.zar();
    }
    m_iro.uresSor();
    m_iro.nyit("zaradekok");
    if (m_tipus == QLatin1String("FAD"))
        m_iro.elem("ford_ado", "true");
    m_iro.zar();
    m_iro.uresSor();
    m_iro.nyit("nem_kotelezo");
    m_iro.elem("fiz_hatarido", dtc(xmliras::tiszta(sz.fiz_hat)));
    opcionalis("fiz_mod", sz.fizmod);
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
        m_iro.elem("adokulcs", QString::number(Osszesites::kKulcsok[i]));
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
    const double arfolyam = arfolyamSzorzo(sz.arfolyam);
    m_helyek.back().tetelek = m_iro.sor();
    for (const Tetel &t : sz.tetelek)
        szamlatetelek(t, arfolyam);
    m_helyek.back().zaras = m_iro.sor();
    szamlafejpenzugy(sz, osszesit(sz));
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

QString idezett(const QString &nev) { return QLatin1Char('"') + QString(nev).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

// The columns a table has, upper case; throws when the table is missing.
QSet<QString> oszlopok(Connection &c, const QString &tabla)
{
    QSet<QString> o;
    Statement s(c, QStringLiteral("PRAGMA table_info(%1)").arg(idezett(tabla)));
    while (s.step())
        o.insert(s.text(1).toUpper());
    if (o.isEmpty())
        throw DatabaseError(QStringLiteral("A(z) „%1” tábla nem található az adatbázisban.").arg(tabla));
    return o;
}

// A select list that reads NULL for the columns a table lacks, so that a
// table of an older layout can still be read.
QString oszlopLista(const QSet<QString> &van, const QStringList &kell)
{
    QStringList l;
    for (const QString &o : kell)
        l << (van.contains(o.toUpper()) ? idezett(o) : QStringLiteral("NULL"));
    return l.join(QStringLiteral(", "));
}

// The "yyyy.mm.dd" text of a stored date; an unset one gives 1899.12.30, a
// value that is no date at all is handed on as it is (the check names it).
QString datumSzoveg(const QVariant &v)
{
    // The usual stored form, "yyyy-MM-dd" with or without a time, read
    // without the general parser.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const QChar *c = s.constData();
        auto jegy = [&](int i) { return c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); };
        if (s.size() >= 10 && c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-') && jegy(0) && jegy(1) && jegy(2)
            && jegy(3) && jegy(5) && jegy(6) && jegy(8) && jegy(9) && (s.size() == 10 || c[10] == QLatin1Char(' ') || c[10] == QLatin1Char('T'))) {
            const QDate d(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
            if (d.isValid())
                return Formats::dateToStr(d);
        }
    }
    bool ok = false;
    const QDateTime dt = DatasetBase::storedDateTime(v, &ok);
    if (ok)
        return Formats::dateToStr(dt.date());
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return Formats::dateToStr(Formats::unsetDate());
    return v.toString();
}

const QStringList kFejOszlopok = {
    QStringLiteral("KOD"),       QStringLiteral("kod_hosszu"), QStringLiteral("STORNO"),    QStringLiteral("DATUM"),
    QStringLiteral("TELJ_DAT"),  QStringLiteral("FIZ_HAT"),    QStringLiteral("FIZMOD"),    QStringLiteral("ARFOLYAM"),
    QStringLiteral("AVKOD"),     QStringLiteral("AVNEV1"),     QStringLiteral("AVNEV2"),    QStringLiteral("AVIRSZAM"),
    QStringLiteral("AVVAROS"),   QStringLiteral("AVADOSZAM"),  QStringLiteral("r_kerulet"), QStringLiteral("r_cimnev"),
    QStringLiteral("r_jelleg"),  QStringLiteral("r_hazszam"),  QStringLiteral("r_epulet"),  QStringLiteral("r_lepcsohaz"),
    QStringLiteral("r_szint"),   QStringLiteral("r_ajto"),
};
const QStringList kCimOszlopok = {
    QStringLiteral("IRSZAM"),   QStringLiteral("VAROS"),     QStringLiteral("r_kerulet"),
    QStringLiteral("r_cimnev"), QStringLiteral("r_jelleg"),  QStringLiteral("r_hazszam"),
    QStringLiteral("r_epulet"), QStringLiteral("r_lepcsohaz"), QStringLiteral("r_szint"),
    QStringLiteral("r_ajto"),
};

Cim cimOlvas(Statement &s, int elso)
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
    Statement s(c, QStringLiteral("SELECT %1 FROM system ORDER BY rowid LIMIT 1").arg(oszlopLista(van, kell)));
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

// Every customer by its code, case ignored; the first of a code wins.
QHash<QString, Vevo> vevokOlvas(Connection &c)
{
    const QSet<QString> van = oszlopok(c, QStringLiteral("ugyfelek"));
    QStringList kell = {QStringLiteral("KOD"), QStringLiteral("ADOSZAM"), QStringLiteral("NEV1"), QStringLiteral("NEV2")};
    kell += kCimOszlopok;
    Statement s(c, QStringLiteral("SELECT %1 FROM ugyfelek ORDER BY rowid").arg(oszlopLista(van, kell)));
    QHash<QString, Vevo> h;
    while (s.step()) {
        const QString kod = s.text(0).toUpper();
        if (h.contains(kod))
            continue;
        Vevo v;
        v.adoszam = s.text(1);
        v.nev1 = s.text(2);
        v.nev2 = s.text(3);
        v.cim = cimOlvas(s, 4);
        h.insert(kod, v);
    }
    return h;
}

struct Kivalasztas {
    std::vector<qint64> sorok;   // rowids, in table order
    Fej fej;
};

Kivalasztas kivalaszt(Connection &c, const Parameterek &p)
{
    const QSet<QString> van = oszlopok(c, p.tablak.fej);
    Statement s(c, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                       .arg(oszlopLista(van, {QStringLiteral("KOD"), QStringLiteral("DATUM"), QStringLiteral("kod_hosszu")}),
                            idezett(p.tablak.fej)));
    Kivalasztas k;
    k.fej.kezdo_ido = k.fej.zaro_ido = Formats::dateToStr(Formats::unsetDate());
    const QByteArray kezdo = p.kezdo.toUtf8(), zaro = p.zaro.toUtf8();
    bool elso = true;
    while (s.step()) {
        const QString datum = datumSzoveg(s.value(2));
        const QByteArray kulcs = (p.mod == Mod::Sorszam ? s.text(1) : datum).toUtf8();
        if (kulcs < kezdo || kulcs > zaro)
            continue;
        k.sorok.push_back(s.int64(0));
        if (elso) {
            k.fej.kezdo_ido = datum;
            k.fej.kezdo_szla_szam = s.text(3);
            elso = false;
        }
        k.fej.zaro_ido = datum;
        k.fej.zaro_szla_szam = s.text(3);
    }
    k.fej.darab = qint64(k.sorok.size());
    return k;
}
}

namespace {
// One read transaction around the run's many queries: one snapshot, and
// no lock taken and dropped for every statement.
class OlvasoTranzakcio {
public:
    explicit OlvasoTranzakcio(Connection &c) : m_c(c)
    {
        if (c.handle() && sqlite3_get_autocommit(c.handle()) && sqlite3_exec(c.handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
            m_sajat = true;
    }
    ~OlvasoTranzakcio()
    {
        if (m_sajat)
            sqlite3_exec(m_c.handle(), "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    Connection &m_c;
    bool m_sajat = false;
};
}

qint64 szamoldmeg(Connection &c, const Parameterek &p) { return kivalaszt(c, p).fej.darab; }

Eredmeny futtatas(Connection &c, const Parameterek &p, const std::function<void(int)> &halad)
{
    xmlInitParser();   // libxml2's globals, before any thread uses it
    const Kibocsato kibocsato = kibocsatoOlvas(c, p);
    const QHash<QString, Vevo> vevok = vevokOlvas(c);
    Kivalasztas kiv = kivalaszt(c, p);
    kiv.fej.export_datuma = p.exportDatum;

    const QSet<QString> fejVan = oszlopok(c, p.tablak.fej);
    const QSet<QString> tetelVan = oszlopok(c, p.tablak.tetel);
    OlvasoTranzakcio olvaso(c);
    // The headers in one pass in table order; the selected ones are those
    // whose rowids the selection kept.
    Statement fejS(c, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                          .arg(oszlopLista(fejVan, kFejOszlopok), idezett(p.tablak.fej)));
    // The lines of a header in table order, as the detail dataset has them.
    Statement tetelS(c, QStringLiteral("SELECT %1 FROM %2 WHERE \"KOD\" = ? ORDER BY rowid")
                            .arg(oszlopLista(tetelVan, {QStringLiteral("NEV"), QStringLiteral("KESZLET"),
                                                        QStringLiteral("MEGYSEG"), QStringLiteral("EGYSEGAR"),
                                                        QStringLiteral("AFA")}),
                                 idezett(p.tablak.tetel)));

    xmliras::BiztosFajl fajl(p.utvonal);
    fajl.letrehoz();
    Iro iro(&fajl, p.tipus, kibocsato);
    iro.fej_export(kiv.fej);
    iro.kiurit();

    // Invoices are read here, in order, and written in batches by worker
    // threads, each batch into memory with a writer of its own; the batches
    // go into the file in their order. Reading and writing thus overlap.
    struct Csomag {
        std::vector<Szamla> szamlak;
        QByteArray ki;
        std::vector<SzamlaHely> helyek;
        qint64 sorok = 0;
        bool hibas = false;
    };
    const QString tipus = p.tipus;
    auto ir = [tipus, kibocsato](Csomag *cs) {
        QBuffer b(&cs->ki);
        b.open(QIODevice::WriteOnly);
        Iro csIro(&b, tipus, kibocsato);
        for (const Szamla &sz : cs->szamlak)
            csIro.szamla(sz);
        csIro.kiurit();
        cs->helyek = csIro.helyek();
        cs->sorok = csIro.sor() - 1;
        cs->hibas = csIro.hibas();
        cs->szamlak.clear();
    };
    std::deque<std::pair<std::unique_ptr<Csomag>, std::future<void>>> folyamatban;
    std::vector<SzamlaHely> helyek;
    qint64 eltolas = iro.sor() - 1;   // lines before the batch
    bool irasHiba = false;
    auto beir = [&] {
        auto &[cs, kesz] = folyamatban.front();
        kesz.get();
        if (fajl.write(cs->ki) != cs->ki.size() || cs->hibas)
            irasHiba = true;
        for (SzamlaHely h : cs->helyek) {
            for (qint64 *sor : {&h.kezdet, &h.kibocsato, &h.vevo, &h.tetelek, &h.zaras, &h.vege})
                *sor += eltolas;
            helyek.push_back(std::move(h));
        }
        eltolas += cs->sorok;
        folyamatban.pop_front();
    };
    const int szalak = qBound(1, int(std::thread::hardware_concurrency()) - 1, 3);
    const size_t csomagMeret = size_t(qMax(1, p.csomagMeret));
    auto cs = std::make_unique<Csomag>();
    auto indit = [&] {
        Csomag *most = cs.get();
        folyamatban.emplace_back(std::move(cs), std::async(std::launch::async, ir, most));
        cs = std::make_unique<Csomag>();
        if (int(folyamatban.size()) > szalak)
            beir();
    };

    const qint64 n = kiv.fej.darab;
    for (qint64 i = 0; i < n && !irasHiba && fajl.irasHiba().isEmpty(); ++i) {
        if (halad)
            halad(int(i * 100 / n));
        const qint64 keresett = kiv.sorok[size_t(i)];
        bool megvan = false;
        while (fejS.step())
            if (fejS.int64(0) == keresett) {
                megvan = true;
                break;
            }
        if (!megvan)
            throw DatabaseError(QStringLiteral("Egy számla olvasás közben eltűnt a(z) „%1” táblából.").arg(p.tablak.fej));
        cs->szamlak.emplace_back();
        Szamla &sz = cs->szamlak.back();
        sz.tetelek.reserve(16);
        sz.kod = fejS.text(1);
        sz.kod_hosszu = fejS.text(2);
        sz.storno = fejS.text(3);
        sz.datum = datumSzoveg(fejS.value(4));
        sz.telj_dat = datumSzoveg(fejS.value(5));
        sz.fiz_hat = datumSzoveg(fejS.value(6));
        sz.fizmod = fejS.text(7);
        sz.arfolyam = fejS.real(8);
        const auto vevo = vevok.constFind(fejS.text(9).toUpper());
        if (vevo != vevok.constEnd()) {
            sz.vevo = *vevo;
        } else {
            // A customer deleted since: the copy the invoice holds.
            sz.vevo.nev1 = fejS.text(10);
            sz.vevo.nev2 = fejS.text(11);
            sz.vevo.adoszam = fejS.text(14);
            Cim &ci = sz.vevo.cim;
            ci.iranyitoszam = fejS.text(12);
            ci.telepules = fejS.text(13);
            ci.kerulet = fejS.text(15);
            ci.kozterulet_neve = fejS.text(16);
            ci.kozterulet_jellege = fejS.text(17);
            ci.hazszam = fejS.text(18);
            ci.epulet = fejS.text(19);
            ci.lepcsohaz = fejS.text(20);
            ci.szint = fejS.text(21);
            ci.ajto = fejS.text(22);
        }
        if (!fejS.isNull(1)) {
            tetelS.reset();
            tetelS.bind(1, sz.kod);
            while (tetelS.step()) {
                Tetel t;
                t.nev = tetelS.text(0);
                t.keszlet = tetelS.real(1);
                t.megyseg = tetelS.text(2);
                t.egysegar = tetelS.real(3);
                t.afa = tetelS.real(4);
                sz.tetelek.push_back(std::move(t));
            }
        }
        if (cs->szamlak.size() >= csomagMeret)
            indit();
    }
    if (!cs->szamlak.empty())
        indit();
    while (!folyamatban.empty())
        beir();
    iro.zaras();
    iro.kiurit();
    if (!fajl.irasHiba().isEmpty())
        throw xmliras::FajlHiba(fajl.irasHiba());
    if (irasHiba || iro.hibas())
        throw xmliras::FajlHiba(QStringLiteral("Az export fájl írása megszakadt: „%1”.").arg(p.utvonal));
    fajl.veglegesit();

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
                sor += QStringLiteral(" „%1”").arg(h.ertek);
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
