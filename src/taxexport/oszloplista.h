#pragma once
// Reading the invoice tables whatever their layout: the columns a table has,
// and a select list that reads NULL for those it lacks, so that a table of
// an older layout can still be read. Both data supplies select this way.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Connection;
class Statement;

namespace oszloplista {

// The columns a table has, upper case; throws when the table is missing.
QSet<QString> oszlopok(Connection &c, const QString &tabla);

// The select list of `kell`, NULL in place of the columns not in `van`.
QString lista(const QSet<QString> &van, const QStringList &kell);

// A query over named columns of a table. Where the table has them all (the
// usual case) its text does not depend on the table's layout: it is
// prepared once for the connection and the table's columns are not looked
// up. Otherwise the columns the table lacks are read as NULL.
class Lekerdezes {
public:
    // `sql` makes the text from the select list and the table's columns
    // (nullptr: all of them).
    using Szoveg = std::function<QString(const QString &lista, const QSet<QString> *van)>;
    Lekerdezes(Connection &c, const QString &tabla, const QStringList &kell, const Szoveg &sql);
    // A kept statement must not go on reading after its use.
    ~Lekerdezes();
    Lekerdezes(const Lekerdezes &) = delete;
    Lekerdezes &operator=(const Lekerdezes &) = delete;
    Statement &operator*() const { return *m_s; }
    Statement *operator->() const { return m_s; }

private:
    Statement *m_s = nullptr;
    std::unique_ptr<Statement> m_sajat;
};

}
