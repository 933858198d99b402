#pragma once
// Whether the program can run on a database that a restore would put in
// place of its own. The file is opened as the program opens its database
// (the settings row read into a settings record, every table and column
// the program reads), and its schema may hold nothing the program's schema
// does not: no trigger, view, constraint, default, other column kind or
// index that keeps or computes values, since such a thing would act on the
// data behind the program's back or refuse its writes.
//
// The backup script asks the program itself before it swaps a restored
// database in (szamla started with SZAMLA_ADATBAZIS_VIZSGALAT set to the
// file), so the program and the script judge a file alike.

#include <QString>

namespace mentesek {

// Why the program could not run on the file, or what in its schema the
// program's schema does not hold, in Hungarian; empty when it may take the
// data's place. The file is only read.
QString futtathatosag_hiba(const QString &fajl);

// The environment variable of the check mode.
extern const char *const vizsgalat_valtozo;   // "SZAMLA_ADATBAZIS_VIZSGALAT"
// The check mode: writes the reason as one line to the standard output and
// gives 1, or gives 0 and writes nothing.
int vizsgalat_parancs(const QString &fajl);
}
