/*
 * Computes per-customer and per-item turnover for a date range into the master tables `ugyfelek`
 * and `cikktorzs`. `kodok` maps each case-folded code to the master rowids that carry it.
 * `osszesites` walks the domestic lines (`mktet`) and then the foreign-currency lines
 * (`mktet_deviza`), keeps those dated inside the range whose code is known, and adds their values
 * to an `Osszeg` per rowid. The two public functions zero their columns, run `osszesites` and
 * write the sums back, all inside one `c.transaction` call.
 */
#include "forgalom.h"

#include "connection.h"
#include "datasetbase.h"
#include "errors.h"
#include "formats.h"
#include "szamlaadat.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace forgalom {
namespace {

// Running sums for one master row. For customers, `a` is the net value and `b` the gross value.
// For items, `a` is the quantity and `b` the net value.
struct Osszeg {
    double a = 0;   // net value, or quantity
    double b = 0;   // gross value, or net value
};

// Master rows by code, case ignored; a code may stand on more than one row.
QHash<QString, std::vector<qint64>> kodok(Connection &c, const QString &tabla)
{
    // Empty codes are not stored, so a line with an empty code can never match. A code found on
    // several rows collects all their rowids.
    QHash<QString, std::vector<qint64>> out;
    Statement st(c, QStringLiteral("SELECT rowid, KOD FROM ") + tabla);
    while (st.step()) {
        const QString kod = st.text(1).toCaseFolded();
        if (!kod.isEmpty())
            out[kod].push_back(st.int64(0));
    }
    return out;
}

double szam(const Statement &st, int col)
{
    // NULL, an empty or unparsable text, and a non-finite number all read as 0. A bad quantity,
    // price or VAT value therefore drops out of the sum instead of stopping the run.
    if (st.isNull(col))
        return 0;
    const QVariant v = st.value(col);
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty() || !Formats::tryStrToFloat(t, &d))
            return 0;
        return d;
    }
    d = v.toDouble();
    return std::isfinite(d) ? d : 0;
}

// The day of a line; false when it has none (never set, outside every
// period). A date that is there but is no date stops the run.
bool nap(const Statement &st, int col, bool szoveges, const QString &szamla, QDate *out)
{
    if (st.isNull(col))
        return false;
    const QVariant v = st.value(col);
    const QString szoveg = v.toString().trimmed();
    // A NULL or blank text date means the line has no day and is skipped. Anything else that fails
    // to parse throws, which ends the whole run.
    if (v.typeId() == QMetaType::QString && szoveg.isEmpty())
        return false;
    // Foreign lines store their date as text in the program's date format. Domestic lines store it
    // in the dataset's own stored form, which `DatumMezo`-independent code in
    // `DatasetBase::storedDateTime` decodes.
    if (szoveges) {
        if (Formats::tryStrToDate(szoveg, out))
            return true;
    } else {
        bool ok = false;
        const QDateTime dt = DatasetBase::storedDateTime(v, &ok);
        if (ok) {
            *out = dt.date();
            return true;
        }
    }
    throw ConvertError(QStringLiteral("A(z) „%1” számla egyik tételének dátuma („%2”) nem érvényes dátum, ezért a "
                                      "forgalom nem készült el; az előző összesítés maradt meg.")
                           .arg(szamla, szoveg));
}

enum class Kulcs { Vevo, Cikk };

// Walks the lines of both kinds and adds what each contributes to the
// master rows of its code.
QHash<qint64, Osszeg> osszesites(Connection &c, Kulcs kulcs, const QDate &tol, const QDate &ig)
{
    const bool vevo = kulcs == Kulcs::Vevo;
    const auto mester = kodok(c, vevo ? QStringLiteral("ugyfelek") : QStringLiteral("cikktorzs"));
    const QString kodOszlop = vevo ? szamlaadat::oszlop::AVKOD : szamlaadat::oszlop::CIKKSZAM;
    QHash<qint64, Osszeg> out;

    // Rates of the foreign-currency invoices by number, case ignored.
    QHash<QString, double> arfolyamok;
    {
        // If the same invoice number appears more than once, the first row's rate is kept.
        Statement st(c, QStringLiteral("SELECT KOD, ARFOLYAM FROM mszkifej_deviza"));
        while (st.step()) {
            const QString kod = st.text(0).toCaseFolded();
            if (!kod.isEmpty() && !arfolyamok.contains(kod))
                arfolyamok.insert(kod, szam(st, 1));
        }
    }

    // The domestic pass runs first with rate 1. The foreign pass reads its dates as text
    // (`szoveges` is `deviza`).
    for (const bool deviza : {false, true}) {
        Statement st(c, QStringLiteral("SELECT KOD, %1, DATUM, KESZLET, EGYSEGAR, AFA FROM %2 ORDER BY rowid")
                            .arg(kodOszlop, deviza ? QStringLiteral("mktet_deviza") : QStringLiteral("mktet")));
        while (st.step()) {
            const QString szamla = st.text(0);
            QDate d;
            // Both ends of the range count: a line dated exactly `tol` or `ig` is included.
            if (!nap(st, 2, deviza, szamla, &d) || d < tol || d > ig)
                continue;
            const auto sorok = mester.find(st.text(1).toCaseFolded());
            if (sorok == mester.end() || st.text(1).isEmpty())
                continue;
            double r = 1;
            if (deviza) {
                const auto a = arfolyamok.find(szamla.toCaseFolded());
                // A foreign line whose invoice has no rate row is left out entirely.
                if (a == arfolyamok.end())
                    continue;
                r = a.value();
            }
            const double menny = szam(st, 3), ar = szam(st, 4), afa = szam(st, 5);
            // A line adds to every master row that shares its code. Example for a customer: a
            // domestic line with `ar` 1000, `menny` 2 and `afa` 27 adds 2000 to `a` and 2540 to
            // `b`.
            for (qint64 rowid : sorok.value()) {
                Osszeg &o = out[rowid];
                if (vevo) {
                    o.a += r * ar * menny;
                    o.b += r * (1 + afa / 100) * ar * menny;
                } else {
                    o.a += menny;
                    // Example for an item: a foreign line with rate 400, price 10 and quantity 3
                    // adds 3 to the quantity and 12000 to the value. Quantities are never
                    // converted by the rate.
                    o.b += r * ar * menny;
                }
            }
        }
    }
    return out;
}
}

void vevok_szamitasa(Connection &c, const QDate &tol, const QDate &ig)
{
    c.transaction([&] {
        // Zeroing comes first, so customers with no line in the range end up at 0 rather than
        // keeping the previous run's figures.
        c.executeDirect(QStringLiteral("update ugyfelek set ertek          = 0;"));
        c.executeDirect(QStringLiteral("update ugyfelek set brutto_ertek   = 0;"));
        const auto osszegek = osszesites(c, Kulcs::Vevo, tol, ig);
        Statement st(c, QStringLiteral("UPDATE ugyfelek SET ertek = ?, brutto_ertek = ? WHERE rowid = ?"));
        for (auto it = osszegek.begin(); it != osszegek.end(); ++it) {
            st.reset();
            // The bind order follows the statement: `ertek` gets net, `brutto_ertek` gets gross,
            // and the rowid selects the row.
            st.bindAll({it.value().a, it.value().b, it.key()});
            st.run();
        }
    });
}

void termekek_szamitasa(Connection &c, const QDate &tol, const QDate &ig)
{
    c.transaction([&] {
        c.executeDirect(QStringLiteral("update cikktorzs set ertek     = 0;"));
        c.executeDirect(QStringLiteral("update cikktorzs set keszlet   = 0;"));
        const auto osszegek = osszesites(c, Kulcs::Cikk, tol, ig);
        // For items, `a` fills `KESZLET` (quantity) and `b` fills `ERTEK` (net value).
        Statement st(c, QStringLiteral("UPDATE cikktorzs SET KESZLET = ?, ERTEK = ? WHERE rowid = ?"));
        for (auto it = osszegek.begin(); it != osszegek.end(); ++it) {
            st.reset();
            st.bindAll({it.value().a, it.value().b, it.key()});
            st.run();
        }
    });
}

}
