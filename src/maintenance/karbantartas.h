#pragma once
// The maintenance commands of the main menu, without windows: the change of
// business year with its number seeds, the deletion of the documents or of
// the item and customer masters, the start numbers written after the
// documents are gone, and the copy of each customer's one-line address into
// the tax-authority address field. Each command is all or nothing: its
// statements run in one transaction, and a failure leaves every table as it
// was (the error goes on to the caller).

#include <QString>
#include <functional>

class Connection;

namespace karbantartas {

// ---- year change

// The business year after `aktev`: its whole-number value plus one, as
// decimal text. Throws with a clear message when `aktev` is no year.
QString kovetkezo_ev(const QString &aktev);

// Long number of a seed: "KOD/BSZ" or "KOD/DEV", then "/" and the site code
// when one is set. `jel` is "BSZ" or "DEV".
QString hosszu_szam(const QString &kod, const QString &jel, const QString &telephelykod);

// Raises the year of the `system` row by one and appends to both header
// tables a seed numbered with the new year and "-00001". Returns the new
// year; the caller puts it into the settings record once this returned.
QString evvaltas(Connection &c, const QString &telephelykod);

// ---- deletions

// Deletes every invoice header and line, domestic and foreign-currency.
void bizonylatok_torlese(Connection &c);
// Deletes every item and every customer (invoices keep their copies).
void torzsek_torlese(Connection &c);

// ---- start numbers

// What a start-number edit asks for.
struct KezdoSorszam {
    enum Fajta { Nincs, Mag, Hibas } fajta = Nincs;
    QString kod;   // the seed's number when fajta is Mag
};
// "aktev-nnnnn" with five digits, not all zero, seeds a header; the text
// left at "aktev-00000" or emptied seeds nothing; anything else is refused.
KezdoSorszam kezdo_sorszam(const QString &szoveg, const QString &aktev);
// The message that tells the user how a refused start number should look.
QString kezdo_sorszam_hiba(const QString &mire, const QString &szoveg, const QString &aktev);

// Appends the seed headers, of which only KOD is set; an empty number
// writes no seed for its kind.
void kezdo_sorszamok_irasa(Connection &c, const QString &belfoldi, const QString &devizas);

// ---- customer address fill

// Copies CIM into r_cimnev for every customer, in stored order (cut to the
// width of r_cimnev as any dataset would). `soronkent` is told each
// customer's NEV1 before its row is written. Returns the number of rows.
int cimek_feltoltese(Connection &c, const std::function<void(const QString &nev)> &soronkent = {});

}
