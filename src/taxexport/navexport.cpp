#include "navexport.h"

#include "connection.h"
#include "datasetbase.h"
#include "diskio.h"
#include "errors.h"
#include "formats.h"
#include "oszloplista.h"
#include "penz.h"
#include "uszamla.h"

#include <QBuffer>

#include <libxml/parser.h>
#include <sqlite3.h>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <atomic>
#include <string>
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
    const double arfolyam = arfolyamSzorzo(sz.arfolyam);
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

// One value of a header row as the database holds it, kept by the reading
// thread for a worker: its type, its number, and its text (as sqlite gives
// it) in the batch's text buffer.
struct NyersErtek {
    int tipus = SQLITE_NULL;
    qint64 egesz = 0;
    double valos = 0;
    size_t hol = 0, hossz = 0;
};

NyersErtek nyersErtek(sqlite3_stmt *st, int k, std::string &szoveg)
{
    NyersErtek e;
    e.tipus = sqlite3_column_type(st, k);
    if (e.tipus == SQLITE_INTEGER)
        e.egesz = sqlite3_column_int64(st, k);
    else if (e.tipus == SQLITE_FLOAT)
        e.valos = sqlite3_column_double(st, k);
    if (e.tipus != SQLITE_NULL) {
        const char *t = e.tipus == SQLITE_BLOB ? static_cast<const char *>(sqlite3_column_blob(st, k))
                                               : reinterpret_cast<const char *>(sqlite3_column_text(st, k));
        e.hossz = t ? size_t(sqlite3_column_bytes(st, k)) : 0;
        e.hol = szoveg.size();
        if (t)
            szoveg.append(t, e.hossz);
    }
    return e;
}

QString szovegkent(const NyersErtek &e, const std::string &szoveg)
{
    if (e.tipus == SQLITE_NULL)
        return {};
    return QString::fromUtf8(szoveg.data() + e.hol, qsizetype(e.hossz));
}

// The value as Statement::value() gives it.
QVariant ertekkent(const NyersErtek &e, const std::string &szoveg)
{
    switch (e.tipus) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(e.egesz));
    case SQLITE_FLOAT:
        return QVariant(e.valos);
    case SQLITE_TEXT:
        return QVariant(szovegkent(e, szoveg));
    case SQLITE_BLOB:
        return QVariant(QByteArray(szoveg.data() + e.hol, qsizetype(e.hossz)));
    default:
        return QVariant();
    }
}

// datumSzoveg() of a value: the stored "yyyy-MM-dd" form is turned into
// "yyyy.mm.dd" from its bytes; any other form takes the general way.
QString datumErtek(const NyersErtek &e, const std::string &szoveg)
{
    if (e.tipus == SQLITE_TEXT) {
        const char *p = szoveg.data() + e.hol;
        const size_t n = e.hossz;
        auto jegy = [&](int i) { return p[i] >= '0' && p[i] <= '9'; };
        auto szam = [&](int i, int db) {
            int v = 0;
            for (int j = 0; j < db; ++j)
                v = v * 10 + (p[i + j] - '0');
            return v;
        };
        if (n >= 10 && p[4] == '-' && p[7] == '-' && jegy(0) && jegy(1) && jegy(2) && jegy(3) && jegy(5) && jegy(6)
            && jegy(8) && jegy(9) && (n == 10 || p[10] == ' ' || p[10] == 'T')
            && QDate::isValid(szam(0, 4), szam(5, 2), szam(8, 2))) {
            const char b[10] = {p[0], p[1], p[2], p[3], '.', p[5], p[6], '.', p[8], p[9]};
            return QString::fromLatin1(b, 10);
        }
    }
    return datumSzoveg(ertekkent(e, szoveg));
}

QString datumOszlop(const Statement &s, int k)
{
    std::string szoveg;
    return datumErtek(nyersErtek(s.handle(), k, szoveg), szoveg);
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

// Every customer by its code, case ignored; the first of a code wins.
QHash<QString, Vevo> vevokOlvas(Connection &c)
{
    const QSet<QString> van = oszlopok(c, QStringLiteral("ugyfelek"));
    QStringList kell = {QStringLiteral("KOD"), QStringLiteral("ADOSZAM"), QStringLiteral("NEV1"), QStringLiteral("NEV2")};
    kell += kCimOszlopok;
    Statement s(c, QStringLiteral("SELECT %1 FROM ugyfelek ORDER BY rowid").arg(oszloplista::lista(van, kell)));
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
                       .arg(oszloplista::lista(van, {QStringLiteral("KOD"), QStringLiteral("DATUM"), QStringLiteral("kod_hosszu")}),
                            quoteId(p.tablak.fej)));
    Kivalasztas k;
    k.fej.kezdo_ido = k.fej.zaro_ido = Formats::dateToStr(Formats::unsetDate());
    const QByteArray kezdo = p.kezdo.toUtf8(), zaro = p.zaro.toUtf8();
    bool elso = true;
    while (s.step()) {
        const QString datum = datumOszlop(s, 2);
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
    // The workers may read the lines on connections of their own. Only in
    // rollback-journal mode: there the open read transaction below keeps
    // every writer out until the run ends, so all connections read the same
    // data. (In WAL mode a writer could commit between them.) And not inside
    // a transaction of the caller: its changes are not seen from outside.
    const char *fajlnev = c.handle() ? sqlite3_db_filename(c.handle(), "main") : nullptr;
    const QByteArray dbFajl = fajlnev ? QByteArray(fajlnev) : QByteArray();
    bool kulonOlvas = p.kulonOlvasok && !dbFajl.isEmpty() && sqlite3_get_autocommit(c.handle());
    if (kulonOlvas) {
        Statement naplo(c, QStringLiteral("PRAGMA journal_mode"));
        kulonOlvas = naplo.step() && naplo.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0;
    }

    OlvasoTranzakcio olvaso(c);
    // The headers in one pass in table order; the selected ones are those
    // whose rowids the selection kept.
    Statement fejS(c, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                          .arg(oszloplista::lista(fejVan, kFejOszlopok), quoteId(p.tablak.fej)));
    // The lines of a header in table order, as the detail dataset has them.
    const QString tetelSql = QStringLiteral("SELECT %1 FROM %2 WHERE \"KOD\" = ? ORDER BY rowid")
                                 .arg(oszloplista::lista(tetelVan, {QStringLiteral("NEV"), QStringLiteral("KESZLET"),
                                                             QStringLiteral("MEGYSEG"), QStringLiteral("EGYSEGAR"),
                                                             QStringLiteral("AFA")}),
                                      quoteId(p.tablak.tetel));
    Statement tetelS(c, tetelSql);

    DiskIo::AtomicFile fajl(p.utvonal);
    fajl.create();
    Iro iro(&fajl, p.tipus, kibocsato);
    iro.fej_export(kiv.fej);
    iro.kiurit();

    // Invoices are read here, in order, and written in batches by worker
    // threads. The reading thread keeps each batch's header values as the
    // database holds them; a worker reads the lines of the batch on its own
    // connection (or takes them from the batch, read here, when it has
    // none), makes the strings, writes the batch into memory with a writer
    // of its own and puts it into the file after the previous batch, so the
    // batches go in their order. Batches are used again, so their buffers
    // are allocated once.
    struct NyersTetel {
        size_t szamla;   // index in the batch
        NyersErtek nev, megyseg;
        double keszlet, egysegar, afa;
    };
    constexpr int kFejErtekek = 22;   // header columns 1 to 22 of fejS
    struct Csomag {
        std::vector<NyersErtek> fejek;   // kFejErtekek for each invoice
        std::vector<double> arfolyamok;
        std::vector<NyersTetel> tetelek; // only when read here
        std::string szoveg;
        std::string ki;
        std::vector<SzamlaHely> helyek;
        qint64 sorok = 0;
        bool hibas = false;
        std::promise<void> kesz;         // written into the file
        std::shared_future<void> keszF = kesz.get_future().share();
        std::shared_future<void> elozo;  // the previous batch written
        void urit()
        {
            fejek.clear();
            arfolyamok.clear();
            tetelek.clear();
            szoveg.clear();
            ki.clear();
            helyek.clear();
            sorok = 0;
            hibas = false;
            kesz = std::promise<void>();
            keszF = kesz.get_future().share();
            elozo = {};
        }
    };
    // A worker's own read-only connection and its prepared line query.
    struct Olvaso {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        ~Olvaso()
        {
            sqlite3_finalize(st);
            if (db)
                sqlite3_close_v2(db);
        }
        [[noreturn]] void hiba() const
        {
            throw DatabaseError(QStringLiteral("Adatbázis hiba: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))),
                                sqlite3_extended_errcode(db));
        }
    };
    const int szalak = qBound(1, int(std::thread::hardware_concurrency()) - 1, 3);
    std::vector<std::unique_ptr<Olvaso>> olvasok;
    if (kulonOlvas) {
        const QByteArray sql = tetelSql.toUtf8();
        for (int i = 0; i < szalak && kulonOlvas; ++i) {
            auto o = std::make_unique<Olvaso>();
            kulonOlvas = sqlite3_open_v2(dbFajl.constData(), &o->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
                         && sqlite3_busy_timeout(o->db, 3000) == SQLITE_OK
                         && sqlite3_prepare_v2(o->db, sql.constData(), int(sql.size()), &o->st, nullptr) == SQLITE_OK
                         // One read transaction for the run: the lock is taken once,
                         // not for every invoice's query.
                         && sqlite3_exec(o->db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            olvasok.push_back(std::move(o));
        }
        if (!kulonOlvas)
            olvasok.clear();   // the lines are read here after all
    }

    std::atomic<bool> irasHiba{false};
    const QString tipus = p.tipus;
    auto ir = [&tipus, &kibocsato, &vevok, &fajl, &irasHiba](Csomag *cs, Olvaso *olv) {
        {
            Iro csIro(&cs->ki, tipus, kibocsato);
            const std::string &sz_ = cs->szoveg;
            size_t t = 0;
            for (size_t i = 0; i < cs->arfolyamok.size(); ++i) {
                const NyersErtek *f = cs->fejek.data() + i * kFejErtekek;
                auto oszlop = [&](int k) { return szovegkent(f[k - 1], sz_); };
                Szamla sz;
                sz.kod = oszlop(1);
                sz.kod_hosszu = oszlop(2);
                sz.storno = oszlop(3);
                sz.datum = datumErtek(f[3], sz_);
                sz.telj_dat = datumErtek(f[4], sz_);
                sz.fiz_hat = datumErtek(f[5], sz_);
                sz.fizmod = oszlop(7);
                sz.arfolyam = cs->arfolyamok[i];
                const auto vevo = vevok.constFind(oszlop(9).toUpper());
                if (vevo != vevok.constEnd()) {
                    sz.vevo = *vevo;
                } else {
                    // A customer deleted since: the copy the invoice holds.
                    sz.vevo.nev1 = oszlop(10);
                    sz.vevo.nev2 = oszlop(11);
                    sz.vevo.adoszam = oszlop(14);
                    Cim &ci = sz.vevo.cim;
                    ci.iranyitoszam = oszlop(12);
                    ci.telepules = oszlop(13);
                    ci.kerulet = oszlop(15);
                    ci.kozterulet_neve = oszlop(16);
                    ci.kozterulet_jellege = oszlop(17);
                    ci.hazszam = oszlop(18);
                    ci.epulet = oszlop(19);
                    ci.lepcsohaz = oszlop(20);
                    ci.szint = oszlop(21);
                    ci.ajto = oszlop(22);
                }
                if (olv) {
                    if (f[0].tipus != SQLITE_NULL) {
                        sqlite3_stmt *st = olv->st;
                        sqlite3_reset(st);
                        sqlite3_bind_text(st, 1, sz_.data() + f[0].hol, int(f[0].hossz), SQLITE_STATIC);
                        auto szovegO = [st](int k) {
                            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, k));
                            return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, k)) : QString();
                        };
                        int rc;
                        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                            sz.tetelek.push_back({szovegO(0), sqlite3_column_double(st, 1), szovegO(2),
                                                  sqlite3_column_double(st, 3), sqlite3_column_double(st, 4)});
                        if (rc != SQLITE_DONE)
                            olv->hiba();
                        sqlite3_reset(st);
                    }
                } else {
                    size_t vege = t;
                    while (vege < cs->tetelek.size() && cs->tetelek[vege].szamla == i)
                        ++vege;
                    sz.tetelek.reserve(vege - t);
                    for (; t < vege; ++t) {
                        const NyersTetel &nt = cs->tetelek[t];
                        sz.tetelek.push_back(
                            {szovegkent(nt.nev, sz_), nt.keszlet, szovegkent(nt.megyseg, sz_), nt.egysegar, nt.afa});
                    }
                }
                csIro.szamla(sz);
            }
            cs->helyek = csIro.helyek();
            cs->sorok = csIro.sor() - 1;
            cs->hibas = csIro.hibas();
        }
        if (cs->elozo.valid())
            cs->elozo.wait();
        if (!irasHiba && (cs->hibas || fajl.write(cs->ki.data(), qint64(cs->ki.size())) != qint64(cs->ki.size())))
            irasHiba = true;
    };

    // The workers take the batches in their order from one queue.
    std::mutex sorZar;
    std::condition_variable sorJelez;
    std::deque<Csomag *> sor;
    bool sorVege = false;
    auto dolgozik = [&](Olvaso *olv) {
        for (;;) {
            Csomag *cs = nullptr;
            {
                std::unique_lock<std::mutex> l(sorZar);
                sorJelez.wait(l, [&] { return sorVege || !sor.empty(); });
                if (sor.empty())
                    return;
                cs = sor.front();
                sor.pop_front();
            }
            try {
                ir(cs, olv);
                cs->kesz.set_value();
            } catch (...) {
                irasHiba = true;
                cs->kesz.set_exception(std::current_exception());
            }
        }
    };

    std::deque<std::unique_ptr<Csomag>> folyamatban;
    std::vector<std::unique_ptr<Csomag>> szabad;
    auto cs = std::make_unique<Csomag>();
    // Whatever ends the run, the workers finish the queue and stop before
    // the batches and the file go.
    struct Szalak {
        std::vector<std::thread> t;
        std::mutex &m;
        std::condition_variable &cv;
        bool &vege;
        ~Szalak()
        {
            {
                std::lock_guard<std::mutex> l(m);
                vege = true;
            }
            cv.notify_all();
            for (std::thread &x : t)
                x.join();
        }
    } munkasok{{}, sorZar, sorJelez, sorVege};
    for (int i = 0; i < szalak; ++i)
        munkasok.t.emplace_back(dolgozik, olvasok.empty() ? nullptr : olvasok[size_t(i)].get());

    std::vector<SzamlaHely> helyek;
    qint64 eltolas = iro.sor() - 1;   // lines before the batch
    auto beir = [&] {
        std::unique_ptr<Csomag> &kesz = folyamatban.front();
        kesz->keszF.get();
        for (SzamlaHely h : kesz->helyek) {
            for (qint64 *s : {&h.kezdet, &h.kibocsato, &h.vevo, &h.tetelek, &h.zaras, &h.vege})
                *s += eltolas;
            helyek.push_back(std::move(h));
        }
        eltolas += kesz->sorok;
        kesz->urit();
        szabad.push_back(std::move(kesz));
        folyamatban.pop_front();
    };
    const size_t csomagMeret = size_t(qMax(1, p.csomagMeret));
    auto indit = [&] {
        if (!folyamatban.empty())
            cs->elozo = folyamatban.back()->keszF;
        {
            std::lock_guard<std::mutex> l(sorZar);
            sor.push_back(cs.get());
        }
        sorJelez.notify_one();
        folyamatban.push_back(std::move(cs));
        // One batch waits in the queue while every worker has one.
        if (int(folyamatban.size()) > szalak + 1)
            beir();
        if (szabad.empty()) {
            cs = std::make_unique<Csomag>();
        } else {
            cs = std::move(szabad.back());
            szabad.pop_back();
        }
    };

    sqlite3_stmt *const fs = fejS.handle();
    sqlite3_stmt *const ts = tetelS.handle();
    const qint64 n = kiv.fej.darab;
    for (qint64 i = 0; i < n && !irasHiba; ++i) {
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
        const size_t sorszam = cs->arfolyamok.size();
        for (int k = 1; k <= kFejErtekek; ++k)
            cs->fejek.push_back(nyersErtek(fs, k, cs->szoveg));
        cs->arfolyamok.push_back(sqlite3_column_double(fs, 8));
        const NyersErtek &kod = cs->fejek[sorszam * kFejErtekek];
        if (olvasok.empty() && kod.tipus != SQLITE_NULL) {
            // The lines of this header, found by the stored code itself.
            tetelS.reset();
            sqlite3_bind_text(ts, 1, cs->szoveg.data() + kod.hol, int(kod.hossz), SQLITE_TRANSIENT);
            while (tetelS.step()) {
                NyersTetel t;
                t.szamla = sorszam;
                t.nev = nyersErtek(ts, 0, cs->szoveg);
                t.keszlet = sqlite3_column_double(ts, 1);
                t.megyseg = nyersErtek(ts, 2, cs->szoveg);
                t.egysegar = sqlite3_column_double(ts, 3);
                t.afa = sqlite3_column_double(ts, 4);
                cs->tetelek.push_back(t);
            }
        }
        if (cs->arfolyamok.size() >= csomagMeret)
            indit();
    }
    if (!cs->arfolyamok.empty())
        indit();
    while (!folyamatban.empty())
        beir();
    iro.zaras();
    iro.kiurit();
    if (!fajl.writeFailure().isEmpty())
        throw PlatformError(fajl.writeFailure());
    if (irasHiba || iro.hibas())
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
