#pragma once
// Another program that holds the database, as the sqlite3 shell does: a
// second connection that takes a lock (BEGIN EXCLUSIVE, or BEGIN IMMEDIATE
// for a write lock only) and gives it back.

#include "connection.h"

class Zarolo {
public:
    void adatbazis(const QString &fajl) { m_c.Database = fajl; }
    void zar(const char *utasitas = "BEGIN EXCLUSIVE")
    {
        if (!m_c.handle())
            m_c.connect();
        m_c.executeDirect(QString::fromLatin1(utasitas));
        m_zarva = true;
    }
    void elenged()
    {
        if (!m_zarva)
            return;
        m_c.executeDirect(QStringLiteral("ROLLBACK"));
        m_zarva = false;
    }
    bool zarva() const { return m_zarva; }
    // Lets go of the lock and the file (before the test's folder goes).
    void bezar()
    {
        elenged();
        m_c.disconnect();
    }

private:
    Connection m_c;
    bool m_zarva = false;
};
