#pragma once
// The pieces of an invoice print that need no window: the print-parameter
// row that the template prints around the invoice, the amount in words, the
// logo's size and the logo itself. The print and preview commands of the
// invoice lists put them together (Tszamlalista).

#include <QImage>
#include <QSizeF>
#include <QString>

class DatasetBase;
class Report;

namespace szamlanyomtatas {

// SOR5 of a preview: a preview's pages never pass for the invoice itself.
extern const QString kNyomtatasiKep;   // "Nyomtatási kép"
// The picture file the template's logo objects show.
extern const QString kLogoFajl;        // "logo.jpg"

// The print-parameter table's columns this row fills.
namespace ptabla_oszlop {
inline const QString SOR1 = QStringLiteral("SOR1");
inline const QString SOR2 = QStringLiteral("SOR2");
inline const QString SOR4 = QStringLiteral("SOR4");
inline const QString SOR5 = QStringLiteral("SOR5");
inline const QString SOR6 = QStringLiteral("SOR6");
inline const QString SOR7 = QStringLiteral("SOR7");
}

// The text lines of one print (the row's other columns stay empty).
struct ParameterSor {
    QString sor1;   // copies line
    QString sor2;   // late-payment text
    QString sor4;   // remark text
    QString sor5;   // document title
    QString sor6;   // second copies line
    QString sor7;   // storno line
};

// The two copies lines from the paper switch `leporello`, the number of
// copies and the invoice's earlier prints (POTL_FT).
struct PeldanySorok {
    QString sor1, sor6;
};
PeldanySorok peldany_sorok(bool leporello, int peldanysz, double korabbiNyomtatasok);

// The row for an invoice printed `korabbiNyomtatasok` times before, with the
// header's STORNO and the title; the texts come from the settings record.
ParameterSor parameter_sor(double korabbiNyomtatasok, const QString &storno, const QString &cim);

// Appends the row to the print-parameter dataset and posts it; the dataset
// stays on the new row, the one the template reads.
void parameter_sor_irasa(DatasetBase &ptabla, const ParameterSor &sor);

// The amount line after the total: " azaz " + the forints in words + two
// blanks + the fillérs over 100 + " Ft". A whole amount ends in "00/100 Ft".
QString azaz(double osszeg);

// The logo's printed size in millimetres from the two settings texts; false
// when either is no positive number.
bool logo_meret(const QString &szelesseg, const QString &magassag, QSizeF *meret);

// "logo.jpg" of the working directory; a null image when it is missing or
// cannot be read, so that the invoice prints without it.
QImage logo_betoltese();

// The logo object "picture1" of an invoice template: shown by the logo
// switch of the settings, sized by their width and height. A template
// without it, or a size that is no number, keeps the template's size.
void logo_beallitasa(Report &sablon);

}
