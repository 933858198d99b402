#pragma once
// The print of the movement card "Egy termék forgalma": the card's rows in
// a banded report with the quantity sold in total. Never shown itself; it
// only previews its report.

#include "report.h"

#include <QString>

class DatasetBase;
class QDateTime;

class TFanyagkarton {
public:
    // `tabla` is the card's work table; `szurosor` the item line printed
    // under the title (code, name and unit).
    TFanyagkarton(DatasetBase *tabla, const QString &szurosor);

    Report RLReport1;   // the card's report

    // Fills the report's header texts: issuer, program, print time, item line.
    void FormCreate(const QString &szurosor);
};

// The item line of the print: code, a blank, name, " [ ", unit and " ]".
QString anyagkarton_szurosor(const QString &kod, const QString &nev, const QString &megyseg);
