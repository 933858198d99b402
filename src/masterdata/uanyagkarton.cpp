/*
 * Lays out the movement-card print as a banded report and fills its header texts. The constructor
 * adds a title band (page number, caption, issuer and program boxes, item line, column headings),
 * a detail band bound to Datasource1, a summary with the quantity total and a page footer, then
 * binds `tabla` as Datasource1 and calls FormCreate. Empty texts get names when they are built,
 * and FormCreate finds them by those names, so the bands must be in place first.
 */
#include "uanyagkarton.h"

#include "datasetbase.h"
#include "seam.h"
#include "uforakkarton.h"
#include "ufomenu_rutinok.h"
#include "urendszeradatok.h"

namespace {
const QString kDs = QStringLiteral("Datasource1");
// mezo("KOD") gives "Datasource1.KOD", the qualified field a band reads.
QString mezo(const QString &oszlop) { return kDs + QLatin1Char('.') + oszlop; }
const QString kForintMaszk = QStringLiteral("### ### ###. Ft");
}

QString anyagkarton_szurosor(const QString &kod, const QString &nev, const QString &megyseg)
{
    // Example: kod "12", nev "Csavar" and megyseg "db" give "12 Csavar [ db ]".
    return kod + QLatin1Char(' ') + nev + QStringLiteral(" [ ") + megyseg + QStringLiteral(" ]");
}

TFanyagkarton::TFanyagkarton(DatasetBase *tabla, const QString &szurosor)
    : RLReport1(QStringLiteral("anyagkarton"))
{
    Report &r = RLReport1;
    r.setDocumentName(QStringLiteral("Egy termék forgalma"));
    ReportFont betu;
    betu.family = QStringLiteral("Arial");
    betu.size = pixelPoints(13);
    r.setDefaultFont(betu);
    // sz, the printable width, is the paper width less both margins; the right-hand columns are
    // placed from it.
    const double sz = r.page().paperSize().width() - r.page().left - r.page().right;
    const double p9 = pixelPoints(9), p11 = pixelPoints(11);

    ReportBand &cim = r.addBand(BandType::Title, 42);
    cim.addFormula({sz / 2 - 20, 0, 40, 4}, QStringLiteral("[PAGE]"), QStringLiteral("RLSystemInfo1"))
        .setFontSize(p9)
        .setAlignment(Qt::AlignHCenter);
    cim.addText({0, 4, sz, 7}, QStringLiteral("Egy termék forgalma"), QStringLiteral("RLLabel1"))
        .setFontSize(pixelPoints(16))
        .setBold()
        .setAlignment(Qt::AlignHCenter);
    // Each block is a 70-wide box with two empty named lines; the right one starts at sz - 70 so
    // that it ends at the right margin.
    auto blokk = [&](double x, const QString &felso, const QString &also) {
        cim.addBox({x, 12, 70, 11});
        cim.addText({x, 12.5, 70, 5}, QString(), felso).setFontSize(p11).setBold().setAlignment(Qt::AlignHCenter);
        cim.addText({x, 17.5, 70, 5}, QString(), also).setFontSize(p11).setBold().setAlignment(Qt::AlignHCenter);
    };
    blokk(0, QStringLiteral("rlfotulajnev"), QStringLiteral("rlfotulajcim"));
    blokk(sz - 70, QStringLiteral("RLfoprogramnev"), QStringLiteral("RLfoverzio"));
    cim.addText({0, 25, sz, 6}, QString(), QStringLiteral("RLszurosor")).setFontSize(p11).setBold()
        .setAlignment(Qt::AlignHCenter);
    const double y = 35;
    cim.addText({0, y, 25, 4}, QStringLiteral("Számlaszám")).setFontSize(p9).setBold();
    cim.addText({25, y, 30, 4}, QStringLiteral("Mozgnem")).setFontSize(p9).setBold();
    cim.addText({55, y, 70, 4}, QStringLiteral("Vevő sorszáma és neve")).setFontSize(p9).setBold();
    // The headings share their x and widths with the detail fields: quantity spans sz - 55 to sz -
    // 33, price sz - 33 to sz.
    cim.addText({sz - 55, y, 22, 4}, QStringLiteral("Eladott me.")).setFontSize(p9).setBold()
        .setAlignment(Qt::AlignRight);
    cim.addText({sz - 33, y, 33, 4}, QStringLiteral("Eladási eár.")).setFontSize(p9).setBold()
        .setAlignment(Qt::AlignRight);
    cim.addLine(0, y + 5, sz, y + 5, 0.3);

    ReportBand &sor = r.addBand(BandType::MasterData, 4.5, kDs);
    sor.addField({0, 0, 25, 4}, mezo(karton::oszlop::KOD)).setFontSize(p9);
    sor.addField({25, 0, 30, 4}, mezo(karton::oszlop::MOZGASNEV)).setFontSize(p9);
    sor.addField({55, 0, 12, 4}, mezo(karton::oszlop::VEVOKOD)).setFontSize(p9);
    // The width sz - 122 ends the name at 67 + sz - 122 = sz - 55, where the quantity column
    // starts.
    sor.addField({67, 0, sz - 122, 4}, mezo(karton::oszlop::VEVONEV)).setFontSize(p9);
    sor.addField({sz - 55, 0, 22, 4}, mezo(karton::oszlop::KI_KESZLET), QString(), Qt::AlignRight)
        .setFontSize(p9);
    // The draw hook finds this field by its name RLDBText6.
    sor.addField({sz - 33, 0, 33, 4}, mezo(karton::oszlop::KIEGYSEGAR), kForintMaszk, Qt::AlignRight,
                 QStringLiteral("RLDBText6"))
        .setFontSize(p9);
    // A foreign-currency line's price is in the invoice's currency: not
    // forint, and not to be rounded to whole units.
    r.setDrawHook([tabla](ReportObject &o) {
        if (o.name() != QStringLiteral("RLDBText6"))
            return;
        // The mask is chosen from the row current in `tabla` when the field is drawn.
        const bool deviza = tabla->fieldByName(karton::oszlop::MOZGASNEV).asString() == QStringLiteral("Dev. számla");
        // Set on every row, so a forint row after a foreign-currency one gets the forint mask
        // back.
        o.setMask(deviza ? QStringLiteral("### ### ##0.00") : kForintMaszk);
    });

    ReportBand &ossz = r.addBand(BandType::Summary, 9);
    ossz.addLine(0, 1, sz, 1, 0.3);
    ossz.addText({0, 2.5, 80, 5}, QStringLiteral("Eladott mennyiség összesen")).setFontSize(p11).setBold();
    // The total, 42 wide from sz - 75, ends at sz - 33, under the right edge of the quantity
    // column.
    ossz.addSum({sz - 75, 2.5, 42, 5}, mezo(karton::oszlop::KI_KESZLET), QString(), Qt::AlignRight,
                QStringLiteral("RLDBResult1"))
        .setFontSize(p11)
        .setBold();

    ReportBand &lab = r.addBand(BandType::PageFooter, 6);
    lab.addText({0, 1.5, sz - 55, 4}, QString(), QStringLiteral("RLreportlabsor")).setFontSize(p9);
    lab.addText({sz - 55, 1.5, 55, 4}, QString(), QStringLiteral("RLdatumoraperc")).setFontSize(p9)
        .setAlignment(Qt::AlignRight);

    r.bindDataset(kDs, tabla);
    FormCreate(szurosor);
}

void TFanyagkarton::FormCreate(const QString &szurosor)
{
    const Trendszeradatok &rd = rendszeradatok;
    Report &r = RLReport1;
    r.object(QStringLiteral("rlfotulajnev")).setText(rd.tulajdonos);
    r.object(QStringLiteral("rlfotulajcim")).setText(rd.cim);
    r.object(QStringLiteral("RLfoprogramnev")).setText(rd.programnev);
    r.object(QStringLiteral("RLfoverzio")).setText(rd.verzio);
    r.object(QStringLiteral("RLreportlabsor")).setText(rd.labsor);
    // The footer's time is the moment FormCreate runs.
    r.object(QStringLiteral("RLdatumoraperc")).setText(rutinok::datetostr_hosszu(Seam::now()));
    r.object(QStringLiteral("RLszurosor")).setText(szurosor);
}
