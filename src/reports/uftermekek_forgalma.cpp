/*
 * Builds the products' turnover report and holds the heading and period helpers that the
 * customers' report shares. The constructor first turns the dialog's period into dates with
 * forgalmi_idoszak. It then sums the period into the item master through
 * forgalom::termekek_szamitasa, opens cikktorzs by name, and lays out the heading, one line per
 * item, the value sum and the footer. Last it binds the dataset under the name Table1. The summing
 * runs before the dataset is opened, so the lines read the figures just written. megnyitas asks
 * the period, builds the report on the stack and shows its preview.
 */
#include "uftermekek_forgalma.h"

#include "adatkapcsolat.h"
#include "errors.h"
#include "forgalom.h"
#include "listasegito.h"
#include "schema.h"
#include "torzsoszlopok.h"

namespace {
const QString kCim = QStringLiteral("Termékek forgalma név szerint növekvő sorrendben");
const QString kDs = QStringLiteral("Table1");
// Turns a column into the name the bands bind. For example, mezo("nev") gives "Table1.nev", which
// matches the name passed to bindDataset.
QString mezo(const QString &oszlop) { return kDs + QLatin1Char('.') + oszlop; }
}

void forgalmi_fejlec(Report &r, const QString &cim, const Idoszak &idoszak, const QString &oszlop1,
                     const QString &oszlop2)
{
    // Every x below is measured from this width, so the two amount columns always take the last 80
    // units of the line whatever the page size.
    const double sz = listak::szelesseg(r);
    const double p9 = pixelPoints(9);
    ReportBand &fej = r.addBand(BandType::PageHeader, 36);   // RLBand1
    listak::fejblokkok(r, fej);
    fej.addText({0, 17, sz, 6}, cim, QStringLiteral("RLLabel5")).setFontSize(pixelPoints(13)).setBold()
        .setAlignment(Qt::AlignHCenter);
    // The period is printed as the dialog's two texts stand, not as reformatted dates.
    fej.addText({0, 23, sz, 5}, idoszak.tol + QStringLiteral(" - ") + idoszak.ig, QStringLiteral("RLdatumtolig"))
        .setFontSize(pixelPoints(11))
        .setAlignment(Qt::AlignHCenter);
    fej.addText({0, 30, 100, 4}, QStringLiteral("Vevő sorszáma és neve")).setFontSize(p9).setBold();
    // The two amount captions share the rightmost 80 units, 40 each, right-aligned over the data
    // columns that use the same x and width.
    fej.addText({sz - 80, 30, 40, 4}, oszlop1).setFontSize(p9).setBold().setAlignment(Qt::AlignRight);
    fej.addText({sz - 40, 30, 40, 4}, oszlop2).setFontSize(p9).setBold().setAlignment(Qt::AlignRight);
    fej.addLine(0, 35, sz, 35, 0.3);
}

// Both ends are converted before either is checked. The check goes tol first, then ig, so the
// error names the first text that is no date.
void forgalmi_idoszak(const Idoszak &idoszak, QDate *tol, QDate *ig)
{
    *tol = idoszak.tolDatum();
    *ig = idoszak.igDatum();
    for (const auto &[szoveg, datum] : {std::pair{idoszak.tol, *tol}, std::pair{idoszak.ig, *ig}})
        if (!datum.isValid())
            throw ConvertError(QStringLiteral("A lekérdezés időszakának dátuma („%1”) nem érvényes dátum: a forgalom "
                                              "nem készült el.")
                                   .arg(szoveg));
}

Tftermekek_forgalma::Tftermekek_forgalma(const Idoszak &idoszak, Connection *connection)
    : RLReport1(QStringLiteral("ftermekek_forgalma"))
{
    // A connection passed in wins; only without one is the program's shared connection used.
    Connection *c = connection ? connection : adatkapcsolat();
    if (!c)
        throw PlatformError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    QDate tol, ig;
    // This throws before any summing, so an invalid period leaves the item master's figures as
    // they were.
    forgalmi_idoszak(idoszak, &tol, &ig);

    forgalom::termekek_szamitasa(*c, tol, ig);

    Table1 = std::make_unique<Dataset>(c, QStringLiteral("cikktorzs"));
    Schema::declareAll(*Table1, QStringLiteral("cikktorzs"));
    Table1->setOrder(QStringLiteral("nev"));
    Table1->open();
    // The cursor is put on the first item by name before the bands are bound.
    Table1->first();

    Report &r = RLReport1;
    listak::alapok(r, kCim);
    const double sz = listak::szelesseg(r);
    const double p9 = pixelPoints(9), p11 = pixelPoints(11);

    // The same heading as the customers' report, here over code and name.
    forgalmi_fejlec(r, kCim, idoszak, QStringLiteral("Vásárolt mennyiség"), QStringLiteral("Vásárolt érték "));

    ReportBand &sor = r.addBand(BandType::MasterData, 4, kDs);   // RLBand4
    sor.addField({0, 0, 10, 3.8}, mezo(cikk_oszlop::KOD)).setFontSize(p9);
    // The name fills the space between the 10-unit code and the quantity at sz - 80. It wraps and
    // stretches the line, so a long name makes the line taller instead of being cut.
    sor.addField({10, 0, sz - 90, 3.8}, mezo(cikk_oszlop::NEV)).setFontSize(p9).setWordWrap().setStretch();
    // The quantity is right-aligned in 29 units ending at sz - 51. The unit then starts one unit
    // later at sz - 50 and ends at the value column at sz - 40.
    sor.addField({sz - 80, 0, 29, 3.8}, mezo(cikk_oszlop::KESZLET), QString(), Qt::AlignRight).setFontSize(p9);
    sor.addField({sz - 50, 0, 10, 3.8}, mezo(cikk_oszlop::MEGYSEG)).setFontSize(p9);
    sor.addField({sz - 40, 0, 40, 3.8}, mezo(cikk_oszlop::ERTEK), QString(), Qt::AlignRight).setFontSize(p9);

    ReportBand &ossz = r.addBand(BandType::Summary, 9);   // RLBand2
    ossz.addLine(0, 1, sz, 1, 0.3);
    // Sums ERTEK over every printed line under the value column.
    ossz.addSum({sz - 40, 2.5, 40, 5}, mezo(cikk_oszlop::ERTEK), QStringLiteral("### ### ### ##0, Ft"))
        .setFontSize(p11);

    ReportBand &lab = r.addBand(BandType::PageFooter, 6);   // RLBand3
    listak::lablec(r, lab, QStringLiteral("Készült: ") + listak::idobelyeg());

    // Binding comes after the bands, which already name kDs in their fields.
    r.bindDataset(kDs, Table1.get());
}

Tftermekek_forgalma::~Tftermekek_forgalma() = default;

void Tftermekek_forgalma::megnyitas()
{
    const Idoszak idoszak = datumtolig_bekerese();
    // The report and its dataset exist only inside this call and are destroyed when megnyitas
    // returns.
    Tftermekek_forgalma riport(idoszak);
    riport.RLReport1.preview(kCim);
}
