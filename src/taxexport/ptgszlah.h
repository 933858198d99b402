#pragma once
// The monthly PTGSZLAH data supply without windows: the three tables it
// works on (rebuilt on request), the choice of invoices by period and
// payment mode, their copy into the work table, the page rule and the
// form-filler XML document written from plain data.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Connection;

namespace ptgszlah {

// The authority's namespace of its form-filler import format.
inline const QString kNevter = QStringLiteral("http://www.apeh.hu/abev/nyomtatvanyok/2005/01");
// Rows on one page of sheet B at most.
inline constexpr int kLapSorai = 30;

// ---------------------------------------------------------------- tables

// One column as the rebuild declares it.
struct Oszlop {
    const char *nev;
    const char *tipus;
};
const std::vector<Oszlop> &munkaOszlopok();     // bizfej_work, in order
const std::vector<Oszlop> &beallitasOszlopok(); // system_ptgszla and system_penzatv

// The rebuild's six statements, in the order they run.
QStringList ujraepito_utasitasok();
// Drops the work table and the two one-row tables and creates them anew,
// empty, in one transaction: on any error nothing is dropped (the error
// goes on to the caller).
void tablak_elkeszitese(Connection &c);
// Do the three tables exist?
bool tablak_leteznek(Connection &c);
// Throws DatabaseError with a message that names the menu entry which makes
// them, when they are missing.
void tablak_ellenorzese(Connection &c);

// ---------------------------------------------------------------- choice

// The period (both bounds included, compared as "yyyy.mm.dd" texts byte by
// byte) and the text of the payment-mode box.
struct Szuro {
    QString kezdo, zaro;
    QString fizmod = QStringLiteral("Készpénz");
};
// Is a header with this issue date and payment mode chosen? The date is
// the text a date field gives (DatasetBase::storedDateText(): "yyyy.mm.dd",
// a value that is no date as it stands), as the audit export compares it.
// "Nem..." takes every mode, "K..." cash, "?tut..." transfer, any other
// text every header of every date. The copy into the work table asks this.
bool elfogad(const Szuro &sz, const QString &datum, const QString &fizmod);
// Does the payment-mode box keep to the period? (Any other text takes every
// header of every date.)
bool idoszakos(const Szuro &sz);

// The first `hossz` characters of a text; never splits a character.
QString vag(const QString &szoveg, int hossz);

// Empties the work table and copies into it the chosen headers of
// `mszkifej`, then of `mszkifej_deviza`, each in number order; foreign
// amounts become forint. One transaction: a failure leaves the previous
// selection. `soronkent` hears each copied number first. Returns the
// number of rows.
int beolvasas(Connection &c, const Szuro &sz, const std::function<void(const QString &kod)> &soronkent = {});

// ---------------------------------------------------------------- document

struct Cim {
    QString irszam, varos, r_cimnev, r_jelleg, r_hazszam, r_epulet, r_lepcsohaz, r_szint, r_ajto;
};
// The `system` row: the taxpayer.
struct Adozo {
    QString tulajdonos, tulajdon1, adoszam;
    Cim cim;
};
// The row of `system_ptgszla`: mailing address and contact person.
struct Levelezes {
    Cim cim;
    QString ugyintezo, telefon;
};
// The row of `system_penzatv`: where cash is received.
struct Penzatvetel {
    QString tulajdonos;
    Cim cim;
};
// A row of the work table.
struct Sor {
    QString datum;   // "yyyy.mm.dd"
    QString kod_hosszu, storno, avnev, avirszam, r_varos, avcim;
    double szamlft = 0, afa_ertek = 0;
};
struct Adatok {
    Adozo adozo;
    Levelezes levelezes;
    Penzatvetel penzatvetel;
    QString tol, ig;   // the period, "yyyy.mm.dd"
    std::vector<Sor> sorok;   // in the work table's order
};

// "yyyy.mm.dd" to "yyyymmdd".
QString datumvagas(const QString &datum);
// Net plus VAT in whole forint: rounded to two decimals first, then the
// fraction dropped toward zero.
qint64 brutto(double szamlft, double afa_ertek);
// Pages of sheet B plus one for the main sheet; 1 without rows.
int szamoldmeg(const std::vector<Sor> &sorok);

// Writes the document onto a device; false when a write failed.
bool iras(QIODevice *eszkoz, const Adatok &a);
// Writes the file under a temporary name and renames it in place when
// complete; throws PlatformError (the target is then left as it was).
void fajlba(const QString &utvonal, const Adatok &a);

// The work table's rows in the order of the supply.
std::vector<Sor> munkaSorok(Connection &c);

// ---------------------------------------------------------------- the run

struct Futas {
    Szuro szuro;        // its bounds are also the period of the document
    QString utvonal;    // the file
    Adozo adozo;
    Levelezes levelezes;
    Penzatvetel penzatvetel;
};
// The whole supply: the file is opened under a temporary name first (a
// file that cannot be made stops the run before the work table is
// touched), then the work table is filled, the document written and the
// file put in place. Returns the number of invoices. Throws on a database
// or file error; the target is then left as it was.
int futtatas(Connection &c, const Futas &p, const std::function<void(const QString &kod)> &soronkent = {});

}
