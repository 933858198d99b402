#pragma once
// Rows of the database as texts: those of one query, and every row of every
// table as one text, to tell that a command left the database exactly as it
// was.

#include "connection.h"

#include <QString>
#include <QStringList>

// The rows a query gives, each as its fields joined by "|" (NULL for null).
inline QStringList lekerdezes_sorai(Connection &c, const QString &query)
{
    QStringList out;
    Statement st(c, query);
    while (st.step()) {
        QStringList mezok;
        for (int i = 0; i < st.columnCount(); ++i)
            mezok << (st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
        out << mezok.join(QLatin1Char('|'));
    }
    return out;
}

inline QString adatbazis_kep(Connection &c)
{
    QStringList tablak;
    {
        Statement st(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (st.step())
            tablak << st.text(0);
    }
    QString kep;
    for (const QString &t : tablak) {
        kep += QStringLiteral("[%1]\n").arg(t);
        for (const QString &sor : lekerdezes_sorai(c, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t)))
            kep += sor + QLatin1Char('\n');
    }
    return kep;
}
