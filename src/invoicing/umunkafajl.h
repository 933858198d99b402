#pragma once
// The invoice-line work file "mktetwork.dbf": while an invoice is in an
// editor its lines live here, not in the line table. It lies in the
// program's folder (the dBase layer resolves an empty folder there), is a
// dBase III table in UTF-8, so that every character a line can hold ("m²",
// "½", "Ø") comes back from it, and ships with the program; the program
// does not create a missing one, it reports it. A file of the older
// single-byte layout is made anew when the editor opens it.

#include "dbffile.h"

#include <QList>
#include <QString>

class DbfTable;

namespace munkafajl {
extern const QString fajlnev;   // "mktetwork.dbf"
extern const QString kodlap;    // "UTF-8"

// The values an editor's work table calculates for every row.
namespace szamitott {
inline const QString ssz = QStringLiteral("ssz");               // row number from 0
inline const QString itjugrato = QStringLiteral("itjugrato");   // ">", the TEÁOR column's step
inline const QString szertek = QStringLiteral("szertek");       // quantity × unit price
}

// The fields in file order. Prices, quantities and rates keep eight
// decimals, so a foreign price divided by a rate keeps what the line table
// holds; ERTEK is a 64-bit whole number. A text field has four bytes for
// each character of its column.
QList<DbfFieldSpec> mezok();

// Writes a new empty work file at `utvonal` (an existing file is replaced).
void letrehozas(const QString &utvonal);
// Writes it only when no file of that name is there; true when it wrote one.
bool letrehozas_ha_hianyzik(const QString &utvonal);

// Sets up an editor's work table on the file (name, level, code page,
// folder) and declares its data fields.
void beallitas(DbfTable &tabla);
// Opens the work table unless it is open; a missing file raises a
// PlatformError that says where the file was looked for.
void megnyitas(DbfTable &tabla);
}
