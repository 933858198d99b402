#pragma once
// The imports of two older editions' dBase files, without windows: the
// single-line edition ("forras", dBase IV, code page 852) and the 2.0.0
// edition ("forras_fp_szamla200", level 7). Each command replaces its
// target table by the source rows. It opens every source it needs before it
// empties anything and runs in one transaction: a failure (a missing or
// damaged file, a missing field, a write error) leaves the target as it was
// and goes on to the caller. An empty source empties the target and
// completes. The commands return the number of rows written.

#include <QString>
#include <functional>

class Connection;

namespace konverzio {

// What a table import tells its window while it runs.
struct Kijelzo {
    // A table's pass begins: `db` source rows (0 for an empty table).
    std::function<void(int db)> indul;
    // Before each row: its 1-based number, its code and its name. The
    // window may process pending events here.
    std::function<void(int hol, const QString &kod, const QString &nev)> sor;
};

// ---- single-line edition

int egysoros_rendszeradatok(Connection &c);                 // "system.dbf" -> the row of `system`
int egysoros_ugyfelek(Connection &c, const Kijelzo &k = {});   // "ugyfelek.dbf" -> ugyfelek
int egysoros_cikktorzs(Connection &c, const Kijelzo &k = {});  // "cikktorzs.dbf" -> cikktorzs
int egysoros_naptar(Connection &c, const Kijelzo &k = {});     // "naptar1.dbf" -> naptar1
int egysoros_telepulesek(Connection &c, const Kijelzo &k = {}); // "varosok.dbf" -> varosok
// "mszkifej.dbf" -> mszkifej, then "mktet.dbf" -> mktet; headers and lines together.
int egysoros_szamlak(Connection &c, const Kijelzo &k = {});
int egysoros_hang(Connection &c, const Kijelzo &k = {});       // "HANG.DBF" -> hang

// ---- 2.0.0 edition

int fp200_rendszeradatok(Connection &c);                     // "System.DBF" -> the row of `system`
int fp200_ugyfelek(Connection &c, const Kijelzo &k = {});     // "ugyfelek.dbf" -> ugyfelek
int fp200_cikktorzs(Connection &c, const Kijelzo &k = {});    // "cikktorzs.dbf" -> cikktorzs

// Rounds to the nearest whole number, a half to the even neighbour.
double kerekit(double v);

}
