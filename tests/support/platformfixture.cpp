/*
 * Creates each test's database by running assets/schema.sql through sqlite in a temporary working
 * directory, then connects the fixture's Connection to it. The same schema text is parsed once
 * into a map from table names to declared columns, and TestSchema uses that map to give datasets
 * their fields. SetUp saves the old working directory, pins the locale and printers, installs the
 * seam and only then creates and connects the database; TearDown undoes these steps in reverse
 * order.
 */
#include "platformfixture.h"

#include "dataset.h"
#include "errors.h"
#include "formats.h"
#include "paths.h"
#include "printers.h"
#include "seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <sqlite3.h>

namespace {
QByteArray schemaSql()
{
    QFile f(QStringLiteral(SZAMLA_ASSETS "/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("A séma nem olvasható: %1").arg(f.fileName()));
    return f.readAll();
}

const QHash<QString, QList<DeclaredColumn>> &model()
{
    // The map is built on first use and kept for the whole process. Its keys are lower-cased, so
    // lookups do not depend on the case of a table name.
    static const QHash<QString, QList<DeclaredColumn>> m = [] {
        QHash<QString, QList<DeclaredColumn>> m;
        for (const DeclaredTable &t : declaredTables({schemaSql()}))
            m.insert(t.name.toLower(), t.columns);
        return m;
    }();
    return m;
}
}

void PlatformFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    oldDir = QDir::currentPath();
    // The connection gets only the bare file name, so it depends on this working directory, while
    // createDatabase gets the full path.
    QDir::setCurrent(dir.path());
    Paths::setProgramFolder(dir.path());
    Formats::setLocale(QLocale::c());
    QLocale::setDefault(QLocale::c());   // the main window's start-up sets its own
    Printers::overrideSystemPrinters(QStringList());
    Seam::install(&seam);
    createDatabase(dir.filePath(databaseFile));
    conn.Database = databaseFile;
    conn.connect();
}

void PlatformFixture::TearDown()
{
    conn.disconnect();
    Seam::install(nullptr);
    QDir::setCurrent(oldDir);
}

void PlatformFixture::createDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, schemaSql().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it. The handle is closed before the
    // ASSERT, so it is closed on failure as well.
    const QString why = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why.toStdString();
}

void PlatformFixture::sql(const QString &statement) { conn.executeDirect(statement); }

QVariant PlatformFixture::scalar(const QString &query) { return conn.scalar(query); }

void PlatformFixture::copyAsset(const QString &assetPath, const QString &targetName)
{
    const QString src = QStringLiteral(SZAMLA_ASSETS) + QLatin1Char('/') + assetPath;
    const QString dst = dir.filePath(targetName.isEmpty() ? QFileInfo(assetPath).fileName() : targetName);
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(dst);
    ASSERT_TRUE(QFile::copy(src, dst)) << src.toStdString();
}

QString PlatformFixture::path(const QString &name) const { return dir.filePath(name); }

namespace TestSchema {
void declare(DatasetBase &ds, const QString &table, const QStringList &names)
{
    const QList<DeclaredColumn> cols = model().value(table.toLower());
    for (const QString &n : names) {
        auto it = std::find_if(cols.begin(), cols.end(),
                               [&](const DeclaredColumn &c) { return c.name.compare(n, Qt::CaseInsensitive) == 0; });
        // An unknown table gives an empty column list, so its first requested name lands here.
        // declareAll instead adds nothing for such a table.
        if (it == cols.end())
            throw DatabaseError(QStringLiteral("Ismeretlen mező a sémában: %1.%2").arg(table, n));
        ds.addField(n, it->kind, it->width);
    }
}

void declareAll(DatasetBase &ds, const QString &table)
{
    for (const DeclaredColumn &c : model().value(table.toLower()))
        ds.addField(c.name, c.kind, c.width);
}
}
