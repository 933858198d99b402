#pragma once
// Every row of every table as one text, to tell that a command left the
// database exactly as it was.

#include "connection.h"

#include <QString>
#include <QStringList>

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
        Statement st(c, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        while (st.step()) {
            QStringList mezok;
            for (int i = 0; i < st.columnCount(); ++i)
                mezok << (st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
            kep += mezok.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return kep;
}
