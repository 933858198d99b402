#pragma once
// Choosing the invoice headers of a period in SQL, by an index on a date
// column (Schema::startupAdditions()), before any value is read or
// formatted: the tax exports and the invoice lists. The period is given as
// "yyyy.mm.dd" texts compared byte by byte, as the forms compare them; the
// condition keeps every header whose date text can lie within it (the
// caller checks each row it gets, exactly), and no header of any other day.

#include <QString>
#include <QVariantList>

namespace idoszak {

// Headers with a date in its usual form are found by the index on the date;
// every other one (Schema::unusualDate) through the partial index on those,
// so that both parts cost what the period holds.
// A condition for the WHERE clause of a query on `tabla` (rowid IN (...)),
// with its values appended to `ertekek`.
QString feltetel(const QString &tabla, const QString &oszlop, const QString &kezdo, const QString &zaro,
                 QVariantList *ertekek);

}
