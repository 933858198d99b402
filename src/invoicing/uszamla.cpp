/*
 * Finds and checks invoice numbers, derives the values the lists show, and splits invoice totals
 * into rates and lines. An invoice number is the year, a dash and a five-character sequence; free
 * numbers are found by asking the header table, one number at a time. Money is added as whole
 * fillérs (Penz::fillerek) and turned back into amounts only at the end, so rounded parts add up
 * to their totals. The forint splits hand each row or line what a running total gains by it.
 * ForintTetelek needs every line given through hozzaad before any tetel call.
 */
#include "uszamla.h"

#include "errors.h"
#include "formats.h"
#include "penz.h"
#include "szamlaadat.h"
#include "urendszeradatok.h"
#include "urutinok.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace szamla {
namespace oszlop = szamlaadat::oszlop;

// Index 5 is the first character after the "yyyy-" prefix, so this reads the sequence of a
// ten-character number.
QString sorszam_resz(const QString &kod) { return kod.mid(5, 5); }

QString kovetkezo_szam(Dataset &fej, bool tartalek)
{
    // Moves the dataset's cursor, so the list is left on its last row; the sequence read is that
    // of whatever row the dataset's order puts last.
    fej.last();
    const QString kod = fej.fieldByName(oszlop::KOD).asString();
    QString resz = sorszam_resz(kod);
    // With `tartalek`, an empty table or a number whose sequence starts with a blank begins from
    // "00000", so the first number gets sequence 1.
    if (tartalek && (kod.isEmpty() || kod.mid(5, 1) == QLatin1String(" ")))
        resz = QStringLiteral("00000");
    // Example: a last number ending in "00041" gives 42 as the first sequence szabad_szam tries.
    return szabad_szam(*fej.connection(), fej.tableName(), rendszeradatok.aktev, Formats::strToInt(resz) + 1);
}

QString szabad_szam(Connection &kapcsolat, const QString &tabla, const QString &ev, qint64 sorszam)
{
    // Lines belong to their header by number alone, so a number that is
    // taken already would join two invoices: move on to a free one.
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteId(tabla), oszlop::KOD);
    // Each turn costs one query. If 42 and 43 are taken, 44 is returned. The only exit besides a
    // free number is the error past 99999.
    for (qint64 n = sorszam;; ++n) {
        if (n > 99999)
            throw PlatformError(QStringLiteral("A(z) %1. év számlasorszámai elfogytak: a sorszám nem lehet "
                                               "nagyobb 99999-nél.\rA következő évet a tárgyév lezárásával "
                                               "lehet megnyitni.")
                                    .arg(ev));
        const QString szam = ev + QLatin1Char('-') + nullas_szam(std::int32_t(n), 5);
        // The query returns no row, and so an invalid value, exactly when no header carries this
        // number.
        if (!kapcsolat.scalar(sql, {szam}).isValid())
            return szam;
    }
}

QString szabad_szam_innen(Connection &kapcsolat, const QString &tabla, const QString &szam)
{
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteId(tabla), oszlop::KOD);
    // The wanted number is kept unchanged when no stored header has it.
    if (!kapcsolat.scalar(sql, {szam}).isValid())
        return szam;
    qint64 n = 0;
    // Only a taken number of the "yyyy-nnnnn" shape can be continued; any other shape stops here
    // with an error.
    if (szam.size() != 10 || szam.at(4) != QLatin1Char('-') || !Formats::tryStrToInt(sorszam_resz(szam), &n))
        throw PlatformError(QStringLiteral("A(z) %1 számlaszám közben foglalt lett, és nem számlaszám alakú, "
                                           "ezért nem adható tovább.").arg(szam));
    // Searches on in the number's own year, taken from its first four characters, not in the
    // current business year.
    return szabad_szam(kapcsolat, tabla, szam.left(4), n + 1);
}

QString hosszu_szam(const QString &kod, const QString &jel)
{
    if (rendszeradatok.telephelykod.isEmpty())
        return kod + jel;
    // Example: number K, jel "/DEV" and site code S give "K/DEV/S"; without a site code, "K/DEV".
    return kod + jel + QLatin1Char('/') + rendszeradatok.telephelykod;
}

bool fizetve(const QString &teljesitveSzoveg) { return teljesitveSzoveg.startsWith(QLatin1Char('2')); }

bool kelt_megadva(const QString &datumSzoveg) { return datumSzoveg.startsWith(QLatin1Char('2')); }

bool keszpenzes(const QString &fizmod) { return fizmod.startsWith(QLatin1Char('K')); }

// Rates are compared exactly, so 25 % or any fractional rate gets an empty label. The fixed labels
// are three characters wide, hence the blank before 5.
QString afa_cimke(double afa)
{
    if (afa == 0)
        return rendszeradatok.aktho;
    if (afa == 5)
        return QStringLiteral(" 5%");
    if (afa == 18)
        return QStringLiteral("18%");
    if (afa == 27)
        return QStringLiteral("27%");
    return {};
}

namespace {
// Sets a derived field that a list may not declare (the breakdown's extra
// rows are declared by the lists that print them).
void ha_van(DatasetBase &ds, const QString &nev, const QVariant &ertek)
{
    // A field the list does not declare is skipped without an error; fieldByName is used where the
    // field must exist.
    Field f = ds.findField(nev);
    if (f.isValid())
        f.setValue(ertek);
}

double osszeg(std::initializer_list<double> tagok)
{
    // Each term is turned into whole fillérs before adding, so the sum has no float residue and
    // matches sums of the same rounded parts elsewhere.
    qint64 f = 0;
    for (double t : tagok)
        f += Penz::fillerek(t);
    return Penz::osszegkent(f);
}
}

void fej_szarmaztatott(DatasetBase &fej, bool deviza)
{
    // Every header row the list reads passes here: the few columns it needs
    // are taken one by one, not through the whole header's reader.
    auto f = [&fej](const QString &name) { return fej.fieldByName(name); };
    // The breakdown comes from the stored header totals, not from the lines.
    const AfaBontas b = afa_bontas(f(oszlop::ALAP0).asFloat(), f(oszlop::ALAP5).asFloat(), f(oszlop::ALAP18).asFloat(),
                                   f(oszlop::ALAP27).asFloat(), f(oszlop::SZAMLFT).asFloat(),
                                   f(oszlop::AFA_ERTEK).asFloat());
    const double brutto = osszeg({b.netto, b.afaOssz});
    f(szamitott::brutto_ertek).setAsFloat(brutto);
    static const QString afaNev[4] = {oszlop::afa0, oszlop::afa5, oszlop::afa18, oszlop::afa27};
    static const QString osszNev[4] = {oszlop::ossz0, oszlop::ossz5, oszlop::ossz18, oszlop::ossz27};
    for (int i = 0; i < 4; ++i) {
        f(afaNev[i]).setAsFloat(b.afa[i]);
        // Each rate row's total is its base plus its VAT, both rounded to the fillér.
        f(osszNev[i]).setAsFloat(osszeg({b.alap[i], b.afa[i]}));
    }
    ha_van(fej, szamitott::alap_egyeb, b.alapEgyeb);
    ha_van(fej, szamitott::afa_egyeb, b.afaEgyeb);
    ha_van(fej, szamitott::ossz_egyeb, osszeg({b.alapEgyeb, b.afaEgyeb}));
    ha_van(fej, szamitott::cimke_egyeb, b.egyebCimke());
    // Marked paid when a payment date is set or the invoice is paid in cash. The two lists keep
    // the mark in differently named fields.
    const bool jel = fizetve(f(oszlop::TELJESITVE).asString()) || keszpenzes(f(oszlop::FIZMOD).asString());
    f(deviza ? oszlop::cteljesitve : oszlop::CTELJESITVE).setAsString(jel ? QStringLiteral("F") : QString());
    if (deviza) {
        // A missing or unusable rate becomes 0 inside forint_ertekek.
        const ForintErtekek ft = forint_ertekek(b, f(oszlop::ARFOLYAM).asFloat());
        f(szamitott::szamlft_ft).setAsFloat(ft.netto);
        f(szamitott::afa_ertek_ft).setAsFloat(ft.afa);
        f(szamitott::brutto_ertek_ft).setAsFloat(ft.brutto);
        static const QString ftNev[4] = {szamitott::afa0_ft, szamitott::afa5_ft, szamitott::afa18_ft,
                                         szamitott::afa27_ft};
        for (int i = 0; i < 4; ++i)
            ha_van(fej, ftNev[i], ft.afaSor[i]);
        ha_van(fej, szamitott::afa_egyeb_ft, ft.afaEgyeb);
    } else {
        // Only the domestic list shows the difference between the computed gross and the stored
        // grand total, passed through Penz::egeszre.
        f(oszlop::kerekites).setAsFloat(Penz::egeszre(brutto - f(oszlop::MINDOSSZESEN).asFloat()));
    }
}

void tetel_szarmaztatott(DatasetBase &tetel)
{
    // The line's net is its own rounded value, and its gross adds the VAT of this line alone; the
    // invoice totals take VAT per rate instead.
    const double ertek = Penz::sorertek(tetel.fieldByName(oszlop::KESZLET).asFloat(),
                                        tetel.fieldByName(oszlop::EGYSEGAR).asFloat());
    const double afa = tetel.fieldByName(oszlop::AFA).asFloat();
    tetel.fieldByName(szamitott::ertek).setAsFloat(ertek);
    tetel.fieldByName(szamitott::brutto_ertek).setAsFloat(osszeg({ertek, Penz::afa(ertek, afa)}));
    tetel.fieldByName(oszlop::cafa).setAsString(afa_cimke(afa));
}

void Osszesito::hozzaad(double afaKulcs, double szertek, bool huszonotTeIs)
{
    // Lines of the same rate are added up, and every total below is rebuilt from all rates on each
    // call, so the fields are current after every line.
    m_kulcsok[afaKulcs] += Penz::fillerek(szertek);
    qint64 n = 0, a = 0;
    // The reset is needed because the loop assigns only the rates that are present. Rates without
    // a field still count in netto, afa and brutto.
    alap0 = alap5 = alap18 = alap25 = alap27 = 0;
    for (const auto &[kulcs, fillerek] : m_kulcsok) {
        const double alap = Penz::osszegkent(fillerek);
        n += fillerek;
        // VAT is taken once from each rate's total net. Example: two 27 % lines of 100.00 and 0.01
        // give one Penz::afa(100.01, 27), not two roundings.
        a += Penz::fillerek(Penz::afa(alap, kulcs));
        if (kulcs == 0)
            alap0 = alap;
        else if (kulcs == 5)
            alap5 = alap;
        else if (kulcs == 18)
            alap18 = alap;
        else if (kulcs == 25 && huszonotTeIs)
            alap25 = alap;
        else if (kulcs == 27)
            alap27 = alap;
    }
    netto = Penz::osszegkent(n);
    afa = Penz::osszegkent(a);
    brutto = Penz::osszegkent(n + a);
}

QString AfaBontas::egyebCimke() const
{
    if (Penz::fillerek(alapEgyeb) == 0)
        return {};
    // The rate is derived from the amounts. Example: base 200 and VAT 50 give 50 × 100 / 200 = 25,
    // so "25%". The zero check above prevents a division by zero.
    return QString::number(qint64(Penz::egeszre(afaEgyeb * 100 / alapEgyeb))) + QLatin1Char('%');
}

AfaBontas afa_bontas(double alap0, double alap5, double alap18, double alap27, double netto, double afa)
{
    AfaBontas b;
    const double alapok[4] = {alap0, alap5, alap18, alap27};
    qint64 alapFt = 0, afaFt = 0;
    for (int i = 0; i < 4; ++i) {
        b.alap[i] = Penz::filler(alapok[i]);
        // A column's VAT is recomputed from its rounded base and fixed rate; the stored per-column
        // VAT is not read.
        b.afa[i] = Penz::afa(b.alap[i], AfaBontas::kKulcsok[i]);
        alapFt += Penz::fillerek(b.alap[i]);
        afaFt += Penz::fillerek(b.afa[i]);
    }
    b.netto = Penz::filler(netto);
    b.afaOssz = Penz::filler(afa);
    // The other row is the remainder. Example: net 1000 with column bases 0, 0, 0 and 800 gives
    // 200. Its VAT likewise takes whatever the stored total VAT has beyond the recomputed column
    // VATs.
    b.alapEgyeb = Penz::osszegkent(Penz::fillerek(b.netto) - alapFt);
    b.afaEgyeb = Penz::osszegkent(Penz::fillerek(b.afaOssz) - afaFt);
    return b;
}

// NaN fails the comparison; infinity is excluded explicitly.
bool ervenyes_arfolyam(double arfolyam) { return arfolyam > 0 && std::isfinite(arfolyam); }

DevizaHiba deviza_ellenorzes(const QString &devizakod, double arfolyam, bool arfolyamUres)
{
    const bool forint = devizakod == QLatin1String("HUF") || devizakod == QLatin1String("Ft");
    // The forint check comes first, so a forint invoice with an empty rate is reported as
    // ForintArfolyam, not NincsArfolyam.
    if (forint)
        return arfolyamUres || arfolyam != 1 ? DevizaHiba::ForintArfolyam : DevizaHiba::Nincs;
    if (arfolyamUres || !ervenyes_arfolyam(arfolyam))
        return DevizaHiba::NincsArfolyam;
    return arfolyam == 1 ? DevizaHiba::DevizaEgyesArfolyam : DevizaHiba::Nincs;
}

bool deviza_egysegar(double eladar, double arfolyam, double *ar)
{
    if (!ervenyes_arfolyam(arfolyam))
        return false;
    const double d = eladar / arfolyam;
    // A very small positive rate can make the quotient overflow to infinity; then no price is
    // given.
    if (!std::isfinite(d))
        return false;
    *ar = d;
    return true;
}

std::vector<double> forint_alapok(const std::vector<double> &alapok, double arfolyam)
{
    std::vector<double> ki;
    ki.reserve(alapok.size());
    qint64 eddig = 0, eddigFt = 0;
    for (double a : alapok) {
        eddig += Penz::fillerek(a);
        // Each entry is the converted running total minus what the entries before it got. Example:
        // nets 10.00 and 5.00 get forintra(10.00) and forintra(15.00) − forintra(10.00), so
        // together they are forintra(15.00) exactly.
        const qint64 ft = Penz::fillerek(Penz::forintra(Penz::osszegkent(eddig), arfolyam));
        ki.push_back(Penz::osszegkent(ft - eddigFt));
        eddigFt = ft;
    }
    return ki;
}

ForintErtekek forint_ertekek(const AfaBontas &b, double arfolyam)
{
    ForintErtekek f;
    if (!ervenyes_arfolyam(arfolyam))
        arfolyam = 0;
    // The four column bases plus the other row equal b.netto in fillérs, so the row nets from
    // forint_alapok add up to this converted net.
    f.netto = Penz::forintra(b.netto, arfolyam);
    const std::vector<double> alapok =
        forint_alapok({b.alap[0], b.alap[1], b.alap[2], b.alap[3], b.alapEgyeb}, arfolyam);
    qint64 afa = 0;
    for (int i = 0; i < 4; ++i) {
        f.alapSor[i] = alapok[size_t(i)];
        // Each row's VAT is converted separately, so the forint VAT can differ from converting the
        // stored total VAT once.
        f.afaSor[i] = Penz::forintra(b.afa[i], arfolyam);
        afa += Penz::fillerek(f.afaSor[i]);
    }
    f.alapEgyeb = alapok[4];
    f.afaEgyeb = Penz::forintra(b.afaEgyeb, arfolyam);
    afa += Penz::fillerek(f.afaEgyeb);
    f.afa = Penz::osszegkent(afa);
    f.brutto = Penz::osszegkent(Penz::fillerek(f.netto) + afa);
    return f;
}

void ForintTetelek::hozzaad(double kulcs, double mennyiseg, double egysegar)
{
    m_kulcsok[kulcs].deviza += Penz::fillerek(Penz::sorertek(mennyiseg, egysegar));
    // Any new line invalidates the split, so the next tetel or kulcs call recomputes it.
    m_rendezve = false;
}

void ForintTetelek::rendez()
{
    if (m_rendezve)
        return;
    m_rendezve = true;
    std::vector<double> sorrend;
    // The fixed rates go first in column order, then the other rates in the map's ascending order,
    // as the printout lists them.
    for (double k : AfaBontas::kKulcsok)
        if (m_kulcsok.count(k))
            sorrend.push_back(k);
    for (const auto &[k, a] : m_kulcsok)
        if (std::find(std::begin(AfaBontas::kKulcsok), std::end(AfaBontas::kKulcsok), k)
            == std::end(AfaBontas::kKulcsok))
            sorrend.push_back(k);
    std::vector<double> alapok;
    for (double k : sorrend)
        alapok.push_back(Penz::osszegkent(m_kulcsok[k].deviza));
    const std::vector<double> ft = forint_alapok(alapok, m_arfolyam);
    qint64 elotte = 0;
    for (size_t i = 0; i < sorrend.size(); ++i) {
        Allas &a = m_kulcsok[sorrend[i]];
        a.elotte = elotte;
        // `elotte` accumulates the currency nets of all earlier rates. The split then runs over
        // the invoice as a whole, and the rates' forint nets add up to its converted net.
        elotte += a.deviza;
        a.ft.netto = ft[i];
        // The rate's VAT is taken from its whole currency net and converted once, not built from
        // line VATs.
        a.ft.afa = Penz::forintra(Penz::afa(alapok[i], sorrend[i]), m_arfolyam);
        a.ft.brutto = osszeg({a.ft.netto, a.ft.afa});
    }
}

namespace {
// A line's share of its rate: what the rate's running net `n` and VAT `v`
// in forint (fillérs) gain by it over what the lines before it were given.
ForintTetelek::Sor sor_resze(double egysegar, qint64 n, qint64 v, qint64 &nettoFt, qint64 &afaFt)
{
    ForintTetelek::Sor s;
    s.egysegar = egysegar;
    // The line gets the difference between the new running figures and those given so far. The
    // caller's counters are then advanced, so the next line starts from here.
    s.netto = Penz::osszegkent(n - nettoFt);
    s.afa = Penz::osszegkent(v - afaFt);
    s.brutto = Penz::osszegkent(n - nettoFt + v - afaFt);
    nettoFt = n;
    afaFt = v;
    return s;
}
}

ForintTetelek::Sor ForintTetelek::tetel(double kulcs, double mennyiseg, double egysegar)
{
    rendez();
    Allas &a = m_kulcsok[kulcs];
    a.adott += Penz::fillerek(Penz::sorertek(mennyiseg, egysegar));
    // The line's share: what the running totals in forint gain by it.
    const qint64 n = Penz::fillerek(Penz::forintra(Penz::osszegkent(a.elotte + a.adott), m_arfolyam))
                     - Penz::fillerek(Penz::forintra(Penz::osszegkent(a.elotte), m_arfolyam));
    const qint64 v =
        Penz::fillerek(Penz::forintra(Penz::afa(Penz::osszegkent(a.adott), kulcs), m_arfolyam));
    // The unit price is converted on its own and is not part of the share.
    return sor_resze(Penz::forintra(egysegar, m_arfolyam), n, v, a.nettoFt, a.afaFt);
}

ForintTetelek::Kulcs ForintTetelek::kulcs(double kulcs)
{
    rendez();
    const auto it = m_kulcsok.find(kulcs);
    // A rate with no lines gives an all-zero row.
    return it == m_kulcsok.end() ? Kulcs{} : it->second.ft;
}

std::vector<double> ForintTetelek::kulcsok() const
{
    std::vector<double> k;
    k.reserve(m_kulcsok.size());
    for (const auto &[kulcs, a] : m_kulcsok)
        k.push_back(kulcs);
    return k;
}

ForintTetelek::Sor BelfoldiTetelek::tetel(double kulcs, double mennyiseg, double egysegar)
{
    // Rates are kept in first-seen order, and each keeps its own running totals.
    auto it = std::find_if(m_kulcsok.begin(), m_kulcsok.end(), [kulcs](const Allas &a) { return a.kulcs == kulcs; });
    if (it == m_kulcsok.end()) {
        m_kulcsok.push_back({kulcs, 0, 0, 0});
        it = m_kulcsok.end() - 1;
    }
    Allas &a = *it;
    a.netto += Penz::sorertek_fillerben(mennyiseg, egysegar);
    qint64 n = a.netto;
    qint64 v = Penz::afa_fillerben(a.netto, kulcs);
    if (m_arfolyam == 1)
        return sor_resze(Penz::filler_parosra(egysegar), n, v, a.nettoFt, a.afaFt);
    // At any other rate, the running net and VAT are converted whole each time, so rounding does
    // not pile up line by line.
    n = Penz::fillerek(Penz::forintra(Penz::osszegkent(n), m_arfolyam));
    v = Penz::fillerek(Penz::forintra(Penz::osszegkent(v), m_arfolyam));
    return sor_resze(Penz::forintra(egysegar, m_arfolyam), n, v, a.nettoFt, a.afaFt);
}

ForintTetelek::Kulcs BelfoldiTetelek::kulcs(double kulcs) const
{
    for (const Allas &a : m_kulcsok)
        if (a.kulcs == kulcs)
            return {Penz::osszegkent(a.nettoFt), Penz::osszegkent(a.afaFt), Penz::osszegkent(a.nettoFt + a.afaFt)};
    return {};
}

std::vector<double> BelfoldiTetelek::kulcsok() const
{
    std::vector<double> k;
    k.reserve(m_kulcsok.size());
    for (const Allas &a : m_kulcsok)
        k.push_back(a.kulcs);
    // Sorted here because the vector holds the rates in the order their first line came.
    std::sort(k.begin(), k.end());
    return k;
}

QString sorertek_hiba(double mennyiseg, double egysegar)
{
    auto szam = [](double d) { return QLocale(QLocale::Hungarian).toString(d, 'f', 0); };
    // The checks run in order and the first failure is returned. NaN and infinity fail as too
    // large. Limits are written in Hungarian number format without decimals.
    if (!std::isfinite(mennyiseg) || std::fabs(mennyiseg) > kMaxMennyiseg)
        return QStringLiteral("a mennyiség túl nagy (legfeljebb %1 lehet).").arg(szam(kMaxMennyiseg));
    if (!std::isfinite(egysegar) || std::fabs(egysegar) > kMaxEgysegar)
        return QStringLiteral("az egységár túl nagy (legfeljebb %1 lehet).").arg(szam(kMaxEgysegar));
    // Needed even after both limits pass: a product of two allowed values can reach about 10^17.
    if (std::fabs(mennyiseg * egysegar) > kMaxSorertek)
        return QStringLiteral("a sor értéke (mennyiség × egységár) túl nagy (legfeljebb %1 lehet).")
            .arg(szam(kMaxSorertek));
    return {};
}
}
