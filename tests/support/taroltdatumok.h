#pragma once
// Dates as a database file may hold them, and what each reads as: the one
// table every reader of a date column is tested against (fields, the typed
// invoice, the SQL test of the usual form, both tax exports, the lists).

#include <QByteArray>
#include <QVariant>

namespace taroltdatumok {

struct Forma {
    QVariant tarolt;      // as stored
    const char *szoveg;   // its text, as a date field gives it
    bool szokasos;        // text that begins with a "yyyy-mm-dd" day
};

inline const Forma kFormak[] = {
    {QStringLiteral("2019-03-15"), "2019.03.15", true},
    {QStringLiteral("2019-03-15 00:00:00"), "2019.03.15", true},
    {QStringLiteral("2019-03-15T08:30"), "2019.03.15", true},
    {QStringLiteral("2019-03-15x"), "2019.03.15", true},   // whatever follows the day
    {QStringLiteral("2019-03-15 25:00"), "2019.03.15", true},
    {QStringLiteral("1899-12-30"), "1899.12.30", true},
    {QStringLiteral(" 2019-03-15"), "2019.03.15", false},
    {QStringLiteral("2019.03.15"), "2019.03.15", false},   // the program's own text
    {QStringLiteral("2019.03.15 10:00"), "2019.03.15", false},
    {QStringLiteral("2019-3-15"), "2019.03.15", false},
    {QStringLiteral("19.03.15"), "2019.03.15", false},
    {43539.0, "2019.03.15", false},   // days from 1899.12.30
    {43539, "2019.03.15", false},
    {QByteArray("2019-03-15"), "2019.03.15", false},   // a blob
    {QStringLiteral("2019-02-30"), "2019-02-30", false},   // no day: the text itself
    {QStringLiteral("2019-03-32"), "2019-03-32", false},
    {QStringLiteral("0000-03-15"), "0000-03-15", false},
    {QStringLiteral("+019-03-15"), "+019-03-15", false},
    {QStringLiteral("2019.03.15x"), "2019.03.15x", false},
    {QStringLiteral("hétfő"), "hétfő", false},
    {QVariant(), "1899.12.30", false},   // unset
    {QStringLiteral(""), "1899.12.30", false},
    {QStringLiteral("  "), "1899.12.30", false},
};

}
