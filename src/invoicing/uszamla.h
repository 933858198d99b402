#pragma once
// What an invoice number looks like, how the next one is found, and the
// values the invoice lists derive from the stored columns. Used by the
// commands of both invoice lists, the editors and the printouts.

#include "dataset.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace szamla {
// Characters 6 to 10 of a number: its five-digit sequence.
QString sorszam_resz(const QString &kod);

// The next invoice number of a header table: the list's header dataset is
// moved to its last row and that header's sequence plus one is taken, in the
// current business year. With `tartalek` an empty number or a blank sixth
// character count as sequence 0. A number that a stored header of the table
// already has is skipped; a sequence above 99999 is refused.
QString kovetkezo_szam(Dataset &fej, bool tartalek = true);

// The first number of year `ev` from the sequence `sorszam` on that no
// header of `tabla` carries yet.
QString szabad_szam(Connection &kapcsolat, const QString &tabla, const QString &ev, qint64 sorszam);
// `szam` itself when it is free, else the next free number of its year.
QString szabad_szam_innen(Connection &kapcsolat, const QString &tabla, const QString &szam);

// The long number: KOD + jel ("/BSZ" or "/DEV"), then "/" and the site code
// when one is set.
QString hosszu_szam(const QString &kod, const QString &jel);

// Paid: the "yyyy.mm.dd" text of the payment date begins with "2".
bool fizetve(const QString &teljesitveSzoveg);
// Issued: the "yyyy.mm.dd" text of the issue date begins with "2" (an unset
// date reads 1899.12.30, an empty column nothing).
bool kelt_megadva(const QString &datumSzoveg);
// Cash: the payment mode begins with "K".
bool keszpenzes(const QString &fizmod);

// The VAT label of a line: the 0 % label of the settings for 0, " 5%",
// "18%", "27%"; empty for any other rate.
QString afa_cimke(double afa);

// An optional text of the invoice struct as a window shows it: a column
// left NULL reads empty.
inline QString szoveg(const std::optional<QString> &s) { return s.value_or(QString()); }

// Values the lists calculate for every row they read and never store.
namespace szamitott {
inline const QString brutto_ertek = QStringLiteral("brutto_ertek");   // header and line gross
inline const QString ertek = QStringLiteral("ertek");                 // line net
inline const QString afa_ertek = QStringLiteral("afa_ertek");         // foreign line VAT, left empty
// Foreign headers in forint.
inline const QString szamlft_ft = QStringLiteral("szamlft_ft");
inline const QString afa_ertek_ft = QStringLiteral("afa_ertek_ft");
inline const QString brutto_ertek_ft = QStringLiteral("brutto_ertek_ft");
inline const QString afa0_ft = QStringLiteral("afa0_ft");
inline const QString afa5_ft = QStringLiteral("afa5_ft");
inline const QString afa18_ft = QStringLiteral("afa18_ft");
inline const QString afa27_ft = QStringLiteral("afa27_ft");
inline const QString afa_egyeb_ft = QStringLiteral("afa_egyeb_ft");
// The breakdown's row of the rates without a column of their own.
inline const QString alap_egyeb = QStringLiteral("alap_egyeb");
inline const QString afa_egyeb = QStringLiteral("afa_egyeb");
inline const QString ossz_egyeb = QStringLiteral("ossz_egyeb");
inline const QString cimke_egyeb = QStringLiteral("cimke_egyeb");
}

// Derived header values, assigned to the row being read (they reach the
// table whenever the list posts that row). `deviza`: the foreign-currency
// list (paid mark in `cteljesitve`, forint values, no rounding difference).
void fej_szarmaztatott(DatasetBase &fej, bool deviza);
// Derived line values: `ertek`, `brutto_ertek`, `cafa`.
void tetel_szarmaztatott(DatasetBase &tetel);

// Totals of an invoice from its lines. Each line's net value counts to the
// fillér (Penz::sorertek); the nets are added per rate, the VAT of each rate
// is taken once from its net (Penz::afa), and the totals are the sums of
// those rounded amounts, so that the printed breakdown adds up.
struct Osszesito {
    double netto = 0, afa = 0, brutto = 0;
    double alap0 = 0, alap5 = 0, alap18 = 0, alap25 = 0, alap27 = 0;
    // One line: its VAT rate and net value (quantity × unit price).
    void hozzaad(double afaKulcs, double szertek, bool huszonotTeIs = true);

private:
    std::map<double, qint64> m_kulcsok;   // net in fillérs per rate
};

// The VAT breakdown as the invoice prints it: one row for each rate that
// has a header column (0, 5, 18, 27 %) and one row for every other rate
// together. Built from the header's stored totals, so the list, the
// printout and the editor read the same figures.
struct AfaBontas {
    static constexpr int kKulcsok[4] = {0, 5, 18, 27};
    double alap[4] = {}, afa[4] = {};
    double alapEgyeb = 0, afaEgyeb = 0;   // the rates without a column
    double netto = 0, afaOssz = 0;
    // The rate of the other row as a label ("25%"), empty when there is none.
    QString egyebCimke() const;
};
AfaBontas afa_bontas(double alap0, double alap5, double alap18, double alap27, double netto, double afa);

// ---- foreign-currency invoices

// What "Kész" finds wrong with an invoice's currency and rate. The code is
// compared as it stands: only "HUF" and "Ft" are forint.
enum class DevizaHiba {
    Nincs,
    ForintArfolyam,        // forint at a rate other than 1: the rate becomes 1
    DevizaEgyesArfolyam,   // a foreign currency at the rate 1: a warning
    NincsArfolyam          // a foreign currency without a usable rate: a warning
};
DevizaHiba deviza_ellenorzes(const QString &devizakod, double arfolyam, bool arfolyamUres);

// A rate forint amounts can be reckoned with: a positive number.
bool ervenyes_arfolyam(double arfolyam);

// An item's sale price in the invoice's currency: false, and no price, when
// the rate is missing, 0 or below (the line keeps its price then).
bool deviza_egysegar(double eladar, double arfolyam, double *ar);

// The totals in forint: the net converted once; the VAT of each printed
// row converted on its own (Penz::forintra) and added, so that the VAT in
// forint is the sum of the rows printed above it; the gross the sum of the
// two. The net of each row in forint is its share of the converted net
// (forint_alapok), so the rows add up too. The editor's forint row, the
// list, the printout and the audit export all use this.
struct ForintErtekek {
    double netto = 0, afa = 0, brutto = 0;
    double alapSor[4] = {}, alapEgyeb = 0;   // net in forint of each row
    double afaSor[4] = {}, afaEgyeb = 0;     // VAT in forint of each row
};
ForintErtekek forint_ertekek(const AfaBontas &b, double arfolyam);

// Nets in the currency, in order, to forint so that they add up to their
// sum converted once: each gets what the running total in forint gains by
// it (never a fillér more than its own conversion).
std::vector<double> forint_alapok(const std::vector<double> &alapok, double arfolyam);

// A foreign-currency invoice's lines and rates in forint, as its printout
// has them: the rates in the printout's order (0, 5, 18, 27 %, then the
// others from the lowest), their nets shares of the converted total, their
// VAT taken once from the net in the currency and converted on its own;
// each line is its rate's share the same way, so the lines add up to their
// rate and the rates to the totals. All lines are given first (hozzaad),
// then taken in the same order (tetel).
class ForintTetelek {
public:
    explicit ForintTetelek(double arfolyam) : m_arfolyam(arfolyam) {}
    void hozzaad(double kulcs, double mennyiseg, double egysegar);

    struct Sor {
        double egysegar = 0;   // the unit price as printed, in forint
        double netto = 0, afa = 0, brutto = 0;
    };
    Sor tetel(double kulcs, double mennyiseg, double egysegar);

    struct Kulcs {
        double netto = 0, afa = 0, brutto = 0;
    };
    Kulcs kulcs(double kulcs);
    // The rates with lines, from the lowest.
    std::vector<double> kulcsok() const;

private:
    void rendez();
    struct Allas {
        qint64 deviza = 0;      // the rate's net in the currency, fillérs
        qint64 elotte = 0;      // the nets of the rates before it, fillérs
        Kulcs ft;               // the rate's row in forint
        qint64 adott = 0;       // its net in the currency given to lines so far
        qint64 nettoFt = 0, afaFt = 0;   // in forint, given to lines so far
    };
    double m_arfolyam;
    std::map<double, Allas> m_kulcsok;
    bool m_rendezve = false;
};

// A domestic invoice's lines and rates as its printout has them, taken line
// by line: a line's net is its printed value, its VAT what the VAT of its
// rate's running net gains by it, so that the lines add up to their rate,
// whose VAT is taken once from its net as the printed breakdown has it
// (Penz::afa), and the rates to the printed totals. At a rate other than 1
// (a header of another kind may carry one) the rate's running net and VAT
// are converted to forint (Penz::forintra) and each line gets what they
// gain by it.
class BelfoldiTetelek {
public:
    explicit BelfoldiTetelek(double arfolyam = 1) : m_arfolyam(arfolyam) {}
    ForintTetelek::Sor tetel(double kulcs, double mennyiseg, double egysegar);
    ForintTetelek::Kulcs kulcs(double kulcs) const;
    // The rates with lines, from the lowest.
    std::vector<double> kulcsok() const;

private:
    struct Allas {
        double kulcs = 0;
        qint64 netto = 0;                // the rate's running net as printed, fillérs
        qint64 nettoFt = 0, afaFt = 0;   // in forint, given to lines so far
    };
    double m_arfolyam;
    std::vector<Allas> m_kulcsok;
};

// The largest quantity, unit price and line value a line may carry, so that
// the work file, the line tables and the printed columns hold them exactly
// to the fillér (the work file keeps 11 whole digits).
constexpr double kMaxMennyiseg = 9999999.0;          // 9 999 999
constexpr double kMaxEgysegar = 9999999999.0;        // 9 999 999 999
constexpr double kMaxSorertek = 999999999999.0;      // 999 999 999 999
// The largest sum of an invoice's gross line values (in forint, signs
// ignored): below 10^13 every net, VAT and total of the invoice keeps its
// fillérs in the 15 significant digits the money rounding counts.
constexpr double kMaxSzamlaOsszeg = 9999999999999.0;   // 9 999 999 999 999
// Empty when a line of this quantity and unit price can be stored and
// printed exactly; else why not, in Hungarian.
QString sorertek_hiba(double mennyiseg, double egysegar);
}
