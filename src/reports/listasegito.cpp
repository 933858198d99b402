/*
 * Shared building blocks for banded list reports: a replaceable source for the settings record,
 * the printed time stamp, the default document font, the usable page width, and the header and
 * footer objects. `fejblokkok` and `lablec` call `beallitasok()` each time they run, so every
 * report built reads the source as it stands at that moment.
 */
#include "listasegito.h"

#include "report.h"
#include "seam.h"

namespace listak {

namespace {
// A function-local static holds the source. It stays empty until `set_beallitasok_forras` is
// called.
std::function<Beallitasok()> &forras()
{
    static std::function<Beallitasok()> f;
    return f;
}
}

void set_beallitasok_forras(std::function<Beallitasok()> f) { forras() = std::move(f); }

// With no source set, the result is a default `Beallitasok`: empty texts and font size 9.
Beallitasok beallitasok() { return forras() ? forras()() : Beallitasok(); }

QString idobelyeg()
{
    // Converted to UTC before formatting, so the printed value does not depend on the machine's
    // time zone.
    return Seam::now().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void alapok(Report &r, const QString &dokumentum)
{
    r.setDocumentName(dokumentum);
    ReportFont betu;
    betu.family = QStringLiteral("Arial");
    betu.size = pixelPoints(13);
    r.setDefaultFont(betu);
}

double szelesseg(const Report &r)
{
    // Paper width minus the left and right margins.
    return r.page().paperSize().width() - r.page().left - r.page().right;
}

void fejblokkok(Report &r, ReportBand &band)
{
    const double sz = szelesseg(r);
    // A 40-wide field centred on the usable width. Example: with a width of 190 it spans 75 to
    // 115.
    band.addFormula({sz / 2 - 20, 0, 40, 4}, QStringLiteral("[PAGE]"), QStringLiteral("RLSystemInfo2"))
        .setFontSize(pixelPoints(9))
        .setAlignment(Qt::AlignHCenter);
    // Each block is a 70×11 box at y 4 holding two bold centred 5-high lines, at y 4.5 and y 9.5.
    auto blokk = [&](double x, const QString &felso, const QString &felsoSzoveg, const QString &also,
                     const QString &alsoSzoveg) {
        band.addBox({x, 4, 70, 11});
        band.addText({x, 4.5, 70, 5}, felsoSzoveg, felso).setFontSize(pixelPoints(11)).setBold()
            .setAlignment(Qt::AlignHCenter);
        band.addText({x, 9.5, 70, 5}, alsoSzoveg, also).setFontSize(pixelPoints(11)).setBold()
            .setAlignment(Qt::AlignHCenter);
    };
    const Beallitasok rd = beallitasok();
    blokk(0, QStringLiteral("rlfotulajnev"), rd.tulajdonos, QStringLiteral("rlfotulajcim"), rd.cim);
    // Placed at `sz - 70`, so the right block ends exactly at the right margin.
    blokk(sz - 70, QStringLiteral("RLfoprogramnev"), rd.programnev, QStringLiteral("RLfoverzio"), rd.verzio);
}

void lablec(Report &r, ReportBand &band, const QString &idoszoveg)
{
    const double sz = szelesseg(r);
    // The banner takes all but the last 55 units of the width; the time-stamp text fills those 55,
    // right-aligned.
    band.addText({0, 1.5, sz - 55, 4}, beallitasok().labsor, QStringLiteral("RLreportlabsor")).setFontSize(pixelPoints(9));
    band.addText({sz - 55, 1.5, 55, 4}, idoszoveg, QStringLiteral("RLdatumoraperc")).setFontSize(pixelPoints(9))
        .setAlignment(Qt::AlignRight);
}

}
