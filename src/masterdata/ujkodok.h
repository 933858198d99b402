#pragma once
// The codes of new items and customers: what they start from (the highest
// code of the table in the browsers' order, read through the code index
// instead of ordering the browser's whole table) and the rules that make
// the next code from it.

#include "datasetbase.h"

#include <QString>
#include <functional>

class Connection;

struct LegnagyobbKod {
    bool ures = true;   // the table has no row
    QString kod;        // the highest code; empty when every code is empty
};

// The code of the last row when the table is ordered by "kod" as the
// browsers order it: texts by their bytes, NULL as an empty text.
LegnagyobbKod legnagyobb_kod(Connection &kapcsolat, const QString &tabla);

// The code proposed for a new item.
struct UjCikkszam {
    QString kod;                  // empty: every code is taken
    bool hezagkereses = false;    // the four-digit range was used up
};

// Proposes the code of a new item from the highest code in text order
// (`ures`: the table has no row). One prefix character and a four-digit
// number one above the highest, skipping taken codes; past "9990" or 9999
// the lowest free five-digit code from "00001" up to "65000". A generated
// code never has more than five characters. Raises ConvertError when the
// characters 2 to 5 of the highest code are not a number.
UjCikkszam uj_cikkszam(bool ures, const QString &legnagyobb, const std::function<bool(const QString &)> &foglalt);

// The same proposal for a table of the database: the highest code through
// the code index, a code taken when the browser's locate (with `mod`) would
// find it, which is when a code begins with it.
UjCikkszam kovetkezo_cikkszam(Connection &kapcsolat, const QString &tabla, const LocateOptions &mod);

// The code of a new customer: one more than the highest code (`ures`: the
// table has no row, or the highest code is empty), five digits, zero-padded.
// Raises ConvertError when the highest code is not a whole number; gives an
// empty text when the five digits are used up.
QString uj_ugyfelkod(bool ures, const QString &legnagyobb);

// The same code for a table of the database, its highest code read through
// the code index.
QString kovetkezo_ugyfelkod(Connection &kapcsolat, const QString &tabla);
