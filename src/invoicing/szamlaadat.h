#pragma once
// A typed invoice: the header (`Szamla`) and its lines (`Tetel`) as plain
// values, domestic and foreign-currency invoices described once, the
// columns only one kind has optional. Beside them, each column's name once,
// and one reader and one writer for every place an invoice is kept: the two
// header tables, the two line tables and the editors' work file ("tárolók").
// Readers take a dataset's current row or a query's row; writers set a
// dataset's current row.
//
// Dates are "yyyy.mm.dd" texts, the program's one form of a date as text;
// an unset date is 1899.12.30, and a stored value that is no date at all is
// kept as its text, so that a check can name it. A date column written from
// the struct holds the day (at 00:00 where the column keeps a time too).
//
// An optional text is none where the column holds NULL (or the storage has
// no such column): a value carried from one header to another stays NULL.

#include "torzsoszlopok.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class DatasetBase;
class Statement;

namespace szamlaadat {

// Column names, as the tables and the work file spell them.
namespace oszlop {
inline const QString KOD = QStringLiteral("KOD");
inline const QString kod_hosszu = QStringLiteral("kod_hosszu");
inline const QString STORNO = QStringLiteral("STORNO");
inline const QString AVKOD = QStringLiteral("AVKOD");
inline const QString AVNEV1 = QStringLiteral("AVNEV1");
inline const QString AVNEV2 = QStringLiteral("AVNEV2");
inline const QString AVCIM = QStringLiteral("AVCIM");
inline const QString AVIRSZAM = QStringLiteral("AVIRSZAM");
inline const QString AVVAROS = QStringLiteral("AVVAROS");
inline const QString AVADOSZAM = QStringLiteral("AVADOSZAM");
inline const QString r_irszam = QStringLiteral("r_irszam");
inline const QString r_varos = QStringLiteral("r_varos");
using namespace cim_oszlop;   // the rest of the address
inline const QString DATUM = QStringLiteral("DATUM");
inline const QString TELJ_DAT = QStringLiteral("TELJ_DAT");
inline const QString FIZ_HAT = QStringLiteral("FIZ_HAT");
inline const QString TELJESITVE = QStringLiteral("TELJESITVE");
inline const QString FIZMOD = QStringLiteral("FIZMOD");
inline const QString RENDMOD = QStringLiteral("RENDMOD");
inline const QString LEZARVA = QStringLiteral("LEZARVA");
inline const QString MEGJEGYZES = QStringLiteral("MEGJEGYZES");
inline const QString SZAMLFT = QStringLiteral("SZAMLFT");
inline const QString AFA_ERTEK = QStringLiteral("AFA_ERTEK");
inline const QString MINDOSSZESEN = QStringLiteral("MINDOSSZESEN");
inline const QString ALAP0 = QStringLiteral("ALAP0");
inline const QString ALAP5 = QStringLiteral("ALAP5");
inline const QString ALAP18 = QStringLiteral("ALAP18");
inline const QString ALAP27 = QStringLiteral("ALAP27");
inline const QString POTL_FT = QStringLiteral("POTL_FT");
inline const QString ARFOLYAM = QStringLiteral("ARFOLYAM");
inline const QString DEVIZAKOD = QStringLiteral("DEVIZAKOD");
inline const QString BANK = QStringLiteral("BANK");
inline const QString STELJESITVE = QStringLiteral("STELJESITVE");   // domestic
inline const QString NYELV = QStringLiteral("NYELV");               // foreign
inline const QString cteljesitve = QStringLiteral("cteljesitve");   // foreign
inline const QString EGYEDIVEVO = QStringLiteral("EGYEDIVEVO");
// Lines.
inline const QString NEV = QStringLiteral("NEV");
inline const QString ITJ = QStringLiteral("ITJ");
inline const QString SORSZAM = QStringLiteral("SORSZAM");
inline const QString KESZLET = QStringLiteral("KESZLET");
inline const QString EGYSEGAR = QStringLiteral("EGYSEGAR");
inline const QString AFA = QStringLiteral("AFA");
inline const QString MEGYSEG = QStringLiteral("MEGYSEG");
inline const QString CIKKSZAM = QStringLiteral("CIKKSZAM");
inline const QString cafa = QStringLiteral("cafa");                 // foreign lines
// Header values the lists derive from the columns above and store with the
// row (the struct does not carry them: they follow from it).
inline const QString CTELJESITVE = QStringLiteral("CTELJESITVE");   // domestic paid mark; foreign: cteljesitve
inline const QString kerekites = QStringLiteral("kerekites");       // domestic
inline const QString afa0 = QStringLiteral("afa0");
inline const QString afa5 = QStringLiteral("afa5");
inline const QString afa18 = QStringLiteral("afa18");
inline const QString afa27 = QStringLiteral("afa27");
inline const QString ossz0 = QStringLiteral("ossz0");
inline const QString ossz5 = QStringLiteral("ossz5");
inline const QString ossz18 = QStringLiteral("ossz18");
inline const QString ossz27 = QStringLiteral("ossz27");
// A domestic header's discount, which only the older template list shows.
inline const QString KEDVEZMENY = QStringLiteral("KEDVEZMENY");
// Copies printed, which only the single-line edition's import fills.
inline const QString NY_PELDANY = QStringLiteral("NY_PELDANY");
// Line columns the work file and the line tables keep beside the struct's.
inline const QString BESZAR = QStringLiteral("BESZAR");
inline const QString AFAERTEK = QStringLiteral("AFAERTEK");
}

// One line. The first five are what a printed or exported line shows.
struct Tetel {
    QString nev;
    double keszlet = 0;
    QString megyseg;
    double egysegar = 0;
    double afa = 0;
    QString kod;        // the invoice's number
    QString itj, avkod, cikkszam, sorszam;
    QString datum;      // the header's issue date
    std::optional<QString> cafa;   // the VAT label a foreign line stores
    bool operator==(const Tetel &) const = default;
};

// A header, with its lines when the reader was asked for them.
struct Szamla {
    QString kod, kod_hosszu;
    QString storno;     // number of the cancelled invoice, or empty
    // The customer's code, names and address, as a storno or copy carries them.
    std::optional<QString> avkod, avnev1, avnev2, avcim, avirszam, avvaros;
    QString avadoszam;
    // The buyer's address for the tax authority.
    QString r_irszam, r_varos, r_kerulet, r_cimnev, r_jelleg, r_hazszam, r_epulet, r_lepcsohaz, r_szint, r_ajto;
    QString datum, telj_dat, fiz_hat, teljesitve;
    std::optional<QString> fizmod;
    QString rendmod, lezarva, megjegyzes;
    // Set on every invoice the lists make; none on headers made elsewhere.
    std::optional<bool> egyedivevo;
    double szamlft = 0, afa_ertek = 0, mindosszesen = 0;
    double alap0 = 0, alap5 = 0, alap18 = 0, alap27 = 0;
    double potl_ft = 0;
    // As stored: a domestic header leaves it empty (none), which counts as
    // 0; 0 and 1 both mean amounts in forint.
    std::optional<double> arfolyam;
    std::optional<QString> devizakod;
    std::optional<QString> bank;
    std::optional<QString> steljesitve;   // domestic: the payment date's text
    std::optional<QString> cteljesitve;   // foreign: the paid mark, which a payment's text fills first
    std::optional<QString> nyelv;         // foreign: the language printed
    std::vector<Tetel> tetelek;
    bool operator==(const Szamla &) const = default;
};

// Where an invoice is kept.
enum class Tarolo { BelfoldiFej, DevizaFej, BelfoldiTetel, DevizaTetel, Munkafajl };
// The header and line storage of a kind of invoice.
Tarolo fejTarolo(bool deviza);
Tarolo tetelTarolo(bool deviza);

// The columns a storage keeps of the struct, in the order the readers
// below read them from a query.
const QStringList &oszlopok(Tarolo t);

// The "yyyy.mm.dd" text of a stored date, as the struct keeps it: the
// text a date field gives (DatasetBase::storedDateText()).
QString datumSzoveg(const QVariant &tarolt);

// Reads rows of a query whose select list holds, from `elso` on, the
// named columns (any of the storage's, in any order; NULL for those a
// table of an older layout lacks).
class SorOlvaso {
public:
    SorOlvaso(Tarolo t, const QStringList &oszlopok, int elso = 0);
    Szamla fej(const Statement &s) const;
    Tetel tetel(const Statement &s) const;

private:
    std::vector<int> m_mezok;   // field of each column, -1: none
    int m_elso;
    bool m_fej;
};

// The current row of a dataset on the storage (its declared fields; those
// it lacks stay empty).
Szamla fejOlvasas(DatasetBase &ds, Tarolo t);
Tetel tetelOlvasas(DatasetBase &ds, Tarolo t);
// Sets the current row's fields from the struct: every field of the
// storage that the dataset declares and does not calculate (a line table's
// SORSZAM is read, never written).
void fejIras(DatasetBase &ds, Tarolo t, const Szamla &sz);
// Sets only the named columns: a step that changes a few of a header's
// values leaves the others as they are (a column never set stays NULL).
void fejIras(DatasetBase &ds, Tarolo t, const Szamla &sz, const QStringList &csak);
void tetelIras(DatasetBase &ds, Tarolo t, const Tetel &tt);

}
