#pragma once
// Reading the invoice tables whatever their layout: the columns a table has,
// and a select list that reads NULL for those it lacks, so that a table of
// an older layout can still be read. Both data supplies select this way.

#include <QSet>
#include <QString>
#include <QStringList>

class Connection;

namespace oszloplista {

// The columns a table has, upper case; throws when the table is missing.
QSet<QString> oszlopok(Connection &c, const QString &tabla);

// The select list of `kell`, NULL in place of the columns not in `van`.
QString lista(const QSet<QString> &van, const QStringList &kell);

}
