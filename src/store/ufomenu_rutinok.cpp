/*
 * Turns dates, amounts and row values into decisions and texts for the main window's routines
 * without needing the window. Plain functions compute each result. Two wrappers show a message
 * through Seam::message when that result calls for one.
 */
#include "ufomenu_rutinok.h"

#include "formats.h"
#include "penz.h"
#include "seam.h"
#include "torzsoszlopok.h"

#include <cmath>

namespace rutinok {
const QString hanghiba_uzenet = QStringLiteral("Hiba a hangfile lejátszásakor.");

QStringList hang_parancs(const QString &workingDirectory, const QString &hangfile)
{
    // The file name is trimmed and joined to the working directory with '/', so "hang.sh" gets it
    // as one argument: ("/opt/p", " ok.wav ") gives "/opt/p/ok.wav".
    return {QStringLiteral("sh"), QStringLiteral("hang.sh"), workingDirectory + QLatin1Char('/') + hangfile.trimmed(),
            QStringLiteral(">"), QStringLiteral("hanghiba.txt")};
}

AfaLimit afa_limit(double afaErtek, const QDateTime &datum)
{
    // Below 100000 forint of VAT the date does not matter; exactly 100000 already falls under the
    // limit.
    if (afaErtek < 100000.0)
        return AfaLimit::Rendben;
    // The first seven characters of the date's text (year and month) are compared as text. With
    // yyyy.mm.dd, 2018.07.01 gives "2018.07" and is banned, while 2018.06.30 gives "2018.06" and
    // only warns.
    const QString honap = Formats::dateToStr(datum.date()).left(7);
    return honap >= QLatin1String("2018.07") ? AfaLimit::Tilt : AfaLimit::Figyelmeztet;
}

QString afa_limit_uzenet(AfaLimit eset, double afaErtek)
{
    // Lines end with carriage returns. The two cases share every sentence except the three chosen
    // by `tilt`.
    const bool tilt = eset == AfaLimit::Tilt;
    const QString r = QStringLiteral("\r");
    QString t;
    t += QStringLiteral("Ez a számlázó program verzió ÁFA érték limitált. (100 ezer Ft alatt)") + r;
    t += QStringLiteral("Nem tartalmazza az online adatszolgáltatást az interneten keresztül az adóhatóság felé.") + r + r;
    t += (tilt ? QStringLiteral("Ez a számla nem nyomtatható és nem zárható le. ")
               : QStringLiteral("Ha a számla kelte 2018.07.01 vagy későbbi, nem nyomtatható és nem zárható le. "))
         + r + r;
    t += (tilt ? QStringLiteral("Módosítással csökkentse az ÁFA összértékét a határérték alá, ")
               : QStringLiteral("Majd megoldás lehet ha csökkenteni az ÁFA összértékét a határérték alá, "))
         + r;
    t += (tilt ? QStringLiteral("vagy frissítse a programot az online adatszolgáltatást tartalmazó verzióra.")
               : QStringLiteral("vagy frissíti a programot az online adatszolgáltatást tartalmazó verzióra."))
         + r + r;
    t += QStringLiteral("Kérje segítségünket és az esetleges adakonverziót a ") + r;
    t += QStringLiteral("program leírásában (README.md, a program mappájában) megadott módon,") + r;
    t += QStringLiteral("ahol a frissítés és az adatok átvitele is le van írva.") + r + r;
    t += QStringLiteral("Az ÁFA összértéke most: ") + Formats::formatN(afaErtek, 9, 2) + QStringLiteral(" Ft");
    return t;
}

bool afa_limit_ell(double afaErtek, const QDateTime &datum)
{
    const AfaLimit eset = afa_limit(afaErtek, datum);
    // A warning and a ban both show the message, but only a ban returns false. An invoice over the
    // limit dated July 2018 or later stops; an earlier one goes on.
    if (eset != AfaLimit::Rendben)
        Seam::message(afa_limit_uzenet(eset, afaErtek));
    return eset != AfaLimit::Tilt;
}

const QString nav_cim_uzenet = QStringLiteral(
    "Hiányos az ügyfél címadata.\r"
    "Kötelezően kitöltendő az irányítószám,a település neve és a cím.\r"
    "Ha másképp nem megy, a cimnév mezőnek tartalmaznia kell a teljes cím tartalmat.\r"
    "A NAV elfogadja, de kéri törekedjenek a korrekt bontásra.");

bool nav_cim_hianyos(const QString &irszam, const QString &varos, const QString &cim, const QString &r_cimnev)
{
    // Any one empty part is enough to count as incomplete; text holding only spaces counts as
    // filled.
    return irszam.isEmpty() || varos.isEmpty() || cim.isEmpty() || r_cimnev.isEmpty();
}

void nav_cim_figyelmeztetes(DatasetBase &ugyfel)
{
    // Reads each column of the row at the cursor as text.
    auto mezo = [&ugyfel](const QString &nev) { return ugyfel.fieldByName(nev).asString(); };
    if (nav_cim_hianyos(mezo(ugyfel_oszlop::IRSZAM), mezo(ugyfel_oszlop::VAROS), mezo(ugyfel_oszlop::CIM),
                        mezo(ugyfel_oszlop::r_cimnev)))
        Seam::message(nav_cim_uzenet);
}

double otrekerekites(double x) { return Penz::otrekerekites(x); }

QString datetostr_hosszu(const QDateTime &ido)
{
    // Converted to UTC first, so the same moment gives the same text whatever the local time zone.
    return ido.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}
