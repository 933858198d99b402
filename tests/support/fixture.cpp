/*
 * Builds the database through the program's own Schema rather than the raw schema file, then adds
 * the start-up columns, hands the connection to the data module and fills the settings record with
 * demonstration values. The constructor sets the file name before SetUp, because
 * PlatformFixture::SetUp creates and connects to that file.
 */
#include "fixture.h"

#include "adatkapcsolat.h"
#include "dataset.h"
#include "schema.h"
#include "urendszeradatok.h"
#include "uszamla.h"

DbFixture::DbFixture() { databaseFile = Schema::databaseFile; }

void DbFixture::SetUp()
{
    PlatformFixture::SetUp();
    // An ASSERT inside createDatabase returns only from that function, so a failed build is caught
    // here before any statement runs on the database.
    if (HasFatalFailure())
        return;
    if (addStartupColumns)
        for (const QString &s : Schema::startupAdditions())
            conn.executeDirect(s);
    set_adatkapcsolat(&conn);
    setDemoSettings();
}

void DbFixture::TearDown()
{
    set_adatkapcsolat(nullptr);
    PlatformFixture::TearDown();
}

void DbFixture::createDatabase(const QString &path) { Schema::createDatabase(path); }

void setDemoSettings()
{
    Trendszeradatok &r = rendszeradatok;
    // Assigning a fresh record first drops every value that an earlier test left in the shared
    // record.
    r = Trendszeradatok();
    r.setSafeDefaults();
    r.aktev = QStringLiteral("2019");
    r.aktho = QStringLiteral("AM");
    r.tulajdonos = QStringLiteral("Demó KFT ");
    r.adoszam = QStringLiteral("12345678-1-11");
    r.irszam = QStringLiteral("9999");
    r.irszam_varos = QStringLiteral("9999 9999 Üveghegy");
    r.cim = QStringLiteral("seholsincs utca -3");
    r.bank = QStringLiteral("12345678-12345678-12345678");
    r.eubank = QStringLiteral("XX-12345678-12345678");
    r.kellsound = false;
    r.kellszoveg = true;
    r.sz_szoveg = QStringLiteral("Köszönjük hogy nálunk vásárolt.");
    r.kellkeses = true;
    r.k_szoveg = QStringLiteral("A késedelmi kamat a jegybank alapkamat kétszerese. Ezt érvényesítjük.");
    r.peldanysz = 2;
    r.bdenev = QStringLiteral("20");
    r.bdeutvonal = QStringLiteral("20");
    r.programnev = QStringLiteral("Számlázó program");
    r.verzio = QStringLiteral("Standard");
    r.labsor = QStringLiteral("Korvadin számla    V 4.1.0 (6) offline 64bit");
}

QString kovetkezo_szamlaszam(Connection &conn, const QString &tabla)
{
    Dataset fej(&conn, tabla);
    Schema::declare(fej, tabla, {"KOD"});
    // Only this table's headers are put in ascending KOD order; every other table opens in the
    // dataset's own order.
    if (tabla == "mszkifej_deviza")
        fej.setOrder("KOD Asc");
    fej.open();
    return szamla::kovetkezo_szam(fej, true);
}
