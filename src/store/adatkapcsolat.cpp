/*
 * Keeps the registered connection in a file-local pointer; adatkapcsolat throws DatabaseError
 * while none is set.
 */
#include "adatkapcsolat.h"

#include "connection.h"
#include "errors.h"

namespace {
Connection *g_connection = nullptr;
}

Connection *adatkapcsolat()
{
    if (!g_connection)
        throw DatabaseError(QStringLiteral("Nincs adatbázis kapcsolat."));
    return g_connection;
}

void set_adatkapcsolat(Connection *connection) { g_connection = connection; }

void adatkapcsolat_elengedese(Connection *connection)
{
    // A different connection's release leaves the registered one in place.
    if (g_connection == connection)
        g_connection = nullptr;
}
