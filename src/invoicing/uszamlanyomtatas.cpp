/*
 * Builds the text pieces of an invoice print from the settings record rendszeradatok.
 * peldany_sorok picks the copies lines, parameter_sor adds the late-payment, remark, title and
 * storno lines to them, and parameter_sor_irasa appends that row to the print-parameter dataset.
 * azaz writes the total in words, and the logo helpers read the logo file and size the template's
 * "picture1" object from the settings.
 */
#include "uszamlanyomtatas.h"

#include "datasetbase.h"
#include "errors.h"
#include "penz.h"
#include "pictures.h"
#include "report.h"
#include "urendszeradatok.h"
#include "urutinok.h"

#include <cmath>

namespace szamlanyomtatas {

const QString kNyomtatasiKep = QStringLiteral("Nyomtatási kép");
const QString kLogoFajl = QStringLiteral("logo.jpg");

namespace {
// Counts are stored as floating-point numbers; they print without decimals.
QString egesz(double n)
{
    // A NaN or infinite count prints as "0" instead of failing in llround.
    if (!std::isfinite(n))
        return QStringLiteral("0");
    // llround rounds halves away from zero, so 2.5 prints "3".
    return QString::number(std::llround(n));
}
}

PeldanySorok peldany_sorok(bool leporello, int peldanysz, double korabbiNyomtatasok)
{
    const QString keszult = QStringLiteral("Készült %1 példányban.").arg(peldanysz);
    if (!leporello)
        return {keszult, QString()};
    // A count that is no finite number counts as no earlier print.
    const double p = std::isfinite(korabbiNyomtatasok) ? korabbiNyomtatasok : 0;
    // Once the copies are used up every further print is a certified copy,
    // the first of them too when no copies are set.
    if (p >= peldanysz)
        return {egesz(p + 1 - peldanysz) + QStringLiteral(". hiteles másolat."), keszult};
    // Worked example with 2 copies: 0 earlier prints gives " Eredeti példány.", 1 gives "1.
    // példány.", 2 gives "1. hiteles másolat." and 3 gives "2. hiteles másolat.".
    if (p == 0)
        return {QStringLiteral(" Eredeti példány."), keszult};
    // In leporello mode the "Készült N példányban." line moves to sor6; otherwise it is sor1 and
    // sor6 stays empty.
    return {egesz(p) + QStringLiteral(". példány."), keszult};
}

ParameterSor parameter_sor(double korabbiNyomtatasok, const QString &storno, const QString &cim)
{
    const Trendszeradatok &r = rendszeradatok;
    const PeldanySorok p = peldany_sorok(r.leporello, r.peldanysz, korabbiNyomtatasok);
    ParameterSor s;
    s.sor1 = p.sor1;
    s.sor6 = p.sor6;
    s.sor2 = r.kellkeses ? r.k_szoveg : QString();
    s.sor4 = r.kellszoveg ? r.sz_szoveg : QString();
    s.sor5 = cim;
    // A STORNO of blanks only adds no line; a non-blank one is quoted untrimmed.
    if (!storno.trimmed().isEmpty())
        s.sor7 = QStringLiteral("Ez a ") + storno + QStringLiteral(" számla stornója");
    return s;
}

void parameter_sor_irasa(DatasetBase &ptabla, const ParameterSor &sor)
{
    // A failure while filling or posting cancels the appended row, so no half-filled row is left,
    // and the error goes on to the caller.
    ptabla.append();
    try {
        ptabla.fieldByName(ptabla_oszlop::SOR1).setAsString(sor.sor1);
        ptabla.fieldByName(ptabla_oszlop::SOR6).setAsString(sor.sor6);
        ptabla.fieldByName(ptabla_oszlop::SOR2).setAsString(sor.sor2);
        ptabla.fieldByName(ptabla_oszlop::SOR4).setAsString(sor.sor4);
        ptabla.fieldByName(ptabla_oszlop::SOR5).setAsString(sor.sor5);
        ptabla.fieldByName(ptabla_oszlop::SOR7).setAsString(sor.sor7);
        ptabla.post();
    } catch (...) {
        ptabla.cancel();
        throw;
    }
}

QString azaz(double osszeg)
{
    if (!std::isfinite(osszeg))
        throw ConvertError(QStringLiteral("A számla végösszege nem szám, betűvel nem írható ki."));
    // Whole forints in words and the fillérs as a fraction, so that the line
    // says what the total says (128.27 is not "128 00/100").
    const qint64 fillerek = std::abs(Penz::fillerek(osszeg));
    // Worked example: 128.27 gives 12827 fillérs, so forint is 128 and maradek is 27, and the line
    // ends "27/100 Ft".
    const qint64 forint = fillerek / 100;
    const int maradek = int(fillerek % 100);
    // "mínusz" is written only when the rounded fillér count is not zero, so an amount that rounds
    // to nothing prints unsigned.
    const bool negativ = osszeg < 0 && fillerek > 0;
    return QStringLiteral(" azaz ") + (negativ ? QStringLiteral("mínusz") : QString()) + szam_betuvel(double(forint))
           + QStringLiteral("  ") + nullas_szam(maradek, 2) + QStringLiteral("/100 Ft");
}

bool logo_meret(const QString &szelesseg, const QString &magassag, QSizeF *meret)
{
    auto szam = [](QString s, double *d) {
        // A decimal comma is accepted: "35,5" reads as 35.5.
        s = s.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        *d = s.toDouble(&ok);
        // Zero, negative and non-finite sizes are refused, so the caller keeps the template's
        // size.
        return ok && std::isfinite(*d) && *d > 0;
    };
    double w = 0, h = 0;
    if (!szam(szelesseg, &w) || !szam(magassag, &h))
        return false;
    *meret = QSizeF(w, h);
    return true;
}

QImage logo_betoltese()
{
    try {
        // Only PlatformError is caught here; any other exception goes on to the caller.
        return Pictures::load(kLogoFajl).toImage();
    } catch (const PlatformError &) {
        return QImage();
    }
}

void logo_beallitasa(Report &sablon)
{
    // The settings give the logo in millimetres, the unit of the template.
    ReportObject *logo = sablon.findObject(QStringLiteral("picture1"));
    // A template without the object is left as it is.
    if (!logo)
        return;
    // Visibility follows the logo switch even when the size texts are no numbers.
    logo->setVisible(rendszeradatok.kelllogo);
    QSizeF meret;
    // bdenev gives the width and bdeutvonal the height.
    if (logo_meret(rendszeradatok.bdenev, rendszeradatok.bdeutvonal, &meret))
        logo->setWidth(meret.width()).setHeight(meret.height());
}

}
