/*
 * Builds the customers' turnover report. The period is checked with forgalmi_idoszak, and
 * forgalom::vevok_szamitasa sums the invoice lines into ugyfelek. The master is then opened by
 * nev1 and printed with one line per customer, showing the net and gross value and the sums of
 * both. The page header comes from forgalmi_fejlec, so this report and the products' report share
 * one heading layout.
 */
#include "ufvevok_forgalma.h"

#include "adatkapcsolat.h"
#include "errors.h"
#include "forgalom.h"
#include "listasegito.h"
#include "torzsoszlopok.h"
#include "schema.h"
#include "uftermekek_forgalma.h"

namespace {
const QString kCim = QStringLiteral("Vásárlók forgalma név szerint növekvő sorrendben");
const QString kDs = QStringLiteral("Table1");
QString mezo(const QString &oszlop) { return kDs + QLatin1Char('.') + oszlop; }
}

Tfvevok_forgalma::Tfvevok_forgalma(const Idoszak &idoszak, Connection *connection)
    : RLReport1(QStringLiteral("fvevok_forgalma"))
{
    // An explicit connection wins; otherwise the shared one is used, and without either nothing is
    // summed.
    Connection *c = connection ? connection : adatkapcsolat();
    if (!c)
        throw PlatformError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    QDate tol, ig;
    // An invalid period throws here, before vevok_szamitasa can touch the master.
    forgalmi_idoszak(idoszak, &tol, &ig);

    forgalom::vevok_szamitasa(*c, tol, ig);

    Table1 = std::make_unique<Dataset>(c, QStringLiteral("ugyfelek"));
    Schema::declareAll(*Table1, QStringLiteral("ugyfelek"));
    // Both value columns get the same display format on each line. The summary band uses its own
    // format for the sums.
    for (const QString &m : {ugyfel_oszlop::ertek, ugyfel_oszlop::brutto_ertek})
        Table1->fieldByName(m).setDisplayFormat(QStringLiteral("### ### ### ###.00 Ft"));
    Table1->setOrder(QStringLiteral("nev1"));
    Table1->open();
    Table1->first();

    Report &r = RLReport1;
    listak::alapok(r, kCim);
    const double sz = listak::szelesseg(r);
    const double p9 = pixelPoints(9), p11 = pixelPoints(11);

    forgalmi_fejlec(r, kCim, idoszak, QStringLiteral("Vásárolt nettó érték"),
                    QStringLiteral("Vásárolt bruttó érték "));

    ReportBand &sor = r.addBand(BandType::MasterData, 4, kDs);   // RLBand4
    sor.addField({0, 0, 10, 3.8}, mezo(ugyfel_oszlop::KOD)).setFontSize(p9);
    // The name is bound as the literal "Table1.NEV1" and not through mezo. It wraps and stretches
    // the line like the products' name.
    sor.addField({10, 0, sz - 90, 3.8}, kDs + QStringLiteral(".NEV1")).setFontSize(p9).setWordWrap().setStretch();
    // Net in sz - 80 to sz - 40 and gross in sz - 40 to sz. These line up with the two captions
    // forgalmi_fejlec writes.
    sor.addField({sz - 80, 0, 40, 3.8}, mezo(ugyfel_oszlop::ertek), QString(), Qt::AlignRight).setFontSize(p9);
    sor.addField({sz - 40, 0, 40, 3.8}, mezo(ugyfel_oszlop::brutto_ertek), QString(), Qt::AlignRight)
        .setFontSize(p9);

    ReportBand &ossz = r.addBand(BandType::Summary, 9);   // RLBand2
    ossz.addLine(0, 1, sz, 1, 0.3);
    // Two sums, net and gross, under their columns, each taken over every customer line.
    ossz.addSum({sz - 80, 2.5, 40, 5}, mezo(ugyfel_oszlop::ertek), QStringLiteral("### ### ### ##0, Ft"))
        .setFontSize(p11);
    ossz.addSum({sz - 40, 2.5, 40, 5}, mezo(ugyfel_oszlop::brutto_ertek), QStringLiteral("### ### ### ##0, Ft"))
        .setFontSize(p11);

    ReportBand &lab = r.addBand(BandType::PageFooter, 6);   // RLBand3
    listak::lablec(r, lab, QStringLiteral("Készült: ") + listak::idobelyeg());

    r.bindDataset(kDs, Table1.get());
}

Tfvevok_forgalma::~Tfvevok_forgalma() = default;

void Tfvevok_forgalma::megnyitas()
{
    const Idoszak idoszak = datumtolig_bekerese();
    // As in the products' report, the report lives only for the preview call.
    Tfvevok_forgalma riport(idoszak);
    riport.RLReport1.preview(kCim);
}
