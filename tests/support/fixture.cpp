#include "fixture.h"

#include "adatkapcsolat.h"
#include "formats.h"
#include "paths.h"
#include "printers.h"
#include "schema.h"
#include "seam.h"
#include "urendszeradatok.h"

#include <QDir>
#include <QFile>

void DbFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Paths::setProgramFolder(dir.path());
    Formats::setLocale(QLocale::c());
    QLocale::setDefault(QLocale::c());   // the main window's start-up sets its own
    Printers::overrideSystemPrinters(QStringList());
    Seam::install(&seam);
    Schema::createDatabase(dir.filePath(Schema::databaseFile));
    conn.Database = Schema::databaseFile;
    conn.connect();
    if (addStartupColumns)
        for (const QString &s : Schema::startupAdditions())
            conn.executeDirect(s);
    set_adatkapcsolat(&conn);
    setDemoSettings();
}

void DbFixture::TearDown()
{
    conn.disconnect();
    set_adatkapcsolat(nullptr);
    Seam::install(nullptr);
    QDir::setCurrent(oldDir);
}

void DbFixture::sql(const QString &statement) { conn.executeDirect(statement); }

QVariant DbFixture::scalar(const QString &query) { return conn.scalar(query); }

void DbFixture::copyAsset(const QString &assetPath, const QString &targetName)
{
    const QString src = QStringLiteral(SZAMLA_ASSETS) + QLatin1Char('/') + assetPath;
    const QString dst = dir.filePath(targetName.isEmpty() ? QFileInfo(assetPath).fileName() : targetName);
    QFile::remove(dst);
    ASSERT_TRUE(QFile::copy(src, dst)) << src.toStdString();
}

QString DbFixture::path(const QString &name) const { return dir.filePath(name); }

void setDemoSettings()
{
    Trendszeradatok &r = rendszeradatok;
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
