#pragma once
// What the banded lists of this library share: the time stamp they print,
// the type sizes of their design, and the issuer and program blocks at the
// top of their first or every page.

#include <QString>
#include <functional>

class ReportBand;
class Report;

namespace listak {
// What the lists print of the issuer and the program, from the settings
// record the main window keeps; the main window hands its source over at
// start-up (tests set their own). Unset: empty texts, font size 9.
struct Beallitasok {
    QString tulajdonos, cim, programnev, verzio, labsor;
    int betumeret = 9;
};
void set_beallitasok_forras(std::function<Beallitasok()> forras);
Beallitasok beallitasok();

// The time stamp printed on lists: universal time, year-month-day and
// hours:minutes:seconds.
QString idobelyeg();
// Report font and page of every list: A4 portrait, Arial at height 13.
void alapok(Report &r, const QString &dokumentum);
// The usable width of the page in mm.
double szelesseg(const Report &r);
// The page number at the top centre and, below it, the issuer's name and
// address in a box at the left and the program's name and edition in a box
// at the right (objects RLSystemInfo2, rlfotulajnev, rlfotulajcim,
// RLfoprogramnev, RLfoverzio), filled from the settings record.
void fejblokkok(Report &r, ReportBand &band);
// The footer: the banner line at the left (RLreportlabsor) and a time-stamp
// text at the right (RLdatumoraperc).
void lablec(Report &r, ReportBand &band, const QString &idoszoveg);
}
