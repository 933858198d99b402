#pragma once
// The program's one database connection. The main window owns it and
// registers it here; every dataset of every form is made on it. Tests
// register a connection of their own.

class Connection;

Connection *adatkapcsolat();
void set_adatkapcsolat(Connection *connection);
// Unregisters `connection` when it is the registered one (its owner goes).
void adatkapcsolat_elengedese(Connection *connection);
