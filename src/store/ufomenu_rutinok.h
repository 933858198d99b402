#pragma once
// The logic of the main window's shared routines as plain functions, so that
// they can be used and tested without the window.

#include "datasetbase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rutinok {
// The sound command: program and arguments that play a sound file of the
// working directory ("sh", "hang.sh", the file's path as one argument, ">",
// "hanghiba.txt").
QStringList hang_parancs(const QString &workingDirectory, const QString &hangfile);
extern const QString hanghiba_uzenet;   // "Hiba a hangfile lejátszásakor."

// The VAT-limit rule: 100000 forint of VAT on one invoice, July 2018.
enum class AfaLimit { Rendben, Figyelmeztet, Tilt };
AfaLimit afa_limit(double afaErtek, const QDateTime &datum);
QString afa_limit_uzenet(AfaLimit eset, double afaErtek);
// Warns when the VAT is at the limit; false when the invoice must not be
// printed or closed.
bool afa_limit_ell(double afaErtek, const QDateTime &datum);

// True when the customer's address is incomplete for the tax authority.
bool nav_cim_hianyos(const QString &irszam, const QString &varos, const QString &cim, const QString &r_cimnev);
extern const QString nav_cim_uzenet;
// Shows the warning once when the customer row's address is incomplete.
void nav_cim_figyelmeztetes(DatasetBase &ugyfel);

// Cash rounding to a whole forint ending in 0 or 5.
double otrekerekites(double x);

// "yyyy-mm-dd hh:mm:ss" in universal time.
QString datetostr_hosszu(const QDateTime &ido);
}
