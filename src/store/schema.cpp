#include "schema.h"

#include "connection.h"
#include "dataset.h"
#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

extern const char *const kSchemaSql;
extern const char *const kNaptarSql;

namespace Schema {
const QString databaseFile = QStringLiteral("szamla_fp_5_0_0_2018_utf8.db");

QString sql() { return QString::fromUtf8(kSchemaSql); }

QString naptarSql() { return QString::fromUtf8(kNaptarSql); }

QStringList startupAdditions()
{
    QStringList s = {
        QStringLiteral("ALTER TABLE mszkifej ADD COLUMN bank    VARCHAR(45);"),
        QStringLiteral("ALTER TABLE ugyfelek ADD COLUMN ertek   decimal(10,2);"),
        QStringLiteral("ALTER TABLE ugyfelek ADD COLUMN keszlet decimal(10,2);"),
        QStringLiteral("ALTER TABLE ugyfelek ADD COLUMN brutto_ertek decimal(10,2);"),
        // The browsers' search by name walks these.
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_cikktorzs_nev ON cikktorzs (\"NEV\");"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_ugyfelek_nev1 ON ugyfelek (\"NEV1\");"),
    };
    // The tax exports and the invoice lists choose a period's headers by
    // these: by the issue date, and the lists also by the date of
    // fulfilment (ix_mszkifej_datum, ix_mszkifej_datum_nem_szokasos, ...).
    // The partial indexes of an earlier release missed dates such as
    // 2019-03-32; SQLite would not use them for the condition now.
    s << QStringLiteral("DROP INDEX IF EXISTS ix_mszkifej_datum_szokatlan;")
      << QStringLiteral("DROP INDEX IF EXISTS ix_mszkifej_deviza_datum_szokatlan;");
    for (const char *tabla : {"mszkifej", "mszkifej_deviza"})
        for (const char *oszlop : {"DATUM", "TELJ_DAT"}) {
            const QString t = QLatin1String(tabla), o = QLatin1String(oszlop);
            const QString ix = QStringLiteral("ix_%1_%2").arg(t, o.toLower());
            s << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3);").arg(ix, t, quoteId(o))
              << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_nem_szokasos ON %2 (%3) WHERE %4;")
                     .arg(ix, t, quoteId(o), unusualDate(o));
        }
    return s;
}

QString unusualDate(const QString &column)
{
    const QString c = quoteId(column);
    // IS, not =: date() gives NULL for a day such as 2019-03-32, and the
    // condition must still hold for it.
    return QStringLiteral("NOT (typeof(%1) = 'text' AND %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"
                          " AND substr(%1, 1, 4) <> '0000' AND date(substr(%1, 1, 10), '+0 days') IS substr(%1, 1, 10))")
        .arg(c);
}

void createDatabase(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("A(z) „%1” fájl már létezik, nem írom felül.").arg(path));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw DatabaseError(QStringLiteral("Az adatbázis nem hozható létre: %1 (%2)").arg(path, why));
    }
    char *err = nullptr;
    int rc = sqlite3_exec(db, kSchemaSql, nullptr, nullptr, &err);
    // A new database starts with the calendar's days and name days.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, kNaptarSql, nullptr, nullptr, &err);
    const QString why = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw DatabaseError(QStringLiteral("Az adatbázis nem hozható létre: %1 (%2)").arg(path, why));
    }
}

namespace {
struct Model {
    QStringList tables;
    QHash<QString, QList<Column>> columns;   // key: lower-case table name
};

const Model &model()
{
    static const Model m = [] {
        Model m;
        QList<QByteArray> scripts{QByteArray(kSchemaSql)};
        for (const QString &s : startupAdditions())
            scripts << s.toUtf8();
        for (const DeclaredTable &t : declaredTables(scripts)) {
            m.tables << t.name;
            m.columns.insert(t.name.toLower(), t.columns);
        }
        return m;
    }();
    return m;
}
}

QStringList tables() { return model().tables; }

const QList<Column> &columns(const QString &table)
{
    static const QList<Column> none;
    const auto it = model().columns.constFind(table.toLower());
    return it == model().columns.constEnd() ? none : it.value();
}

Column column(const QString &table, const QString &name)
{
    for (const Column &c : columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    throw DatabaseError(QStringLiteral("Ismeretlen mező az adatmodellben: %1.%2").arg(table, name));
}

void declare(DatasetBase &ds, const QString &table, const QStringList &names)
{
    // The names mostly come in the table's order: each is looked for from
    // the place after the one before.
    const QList<Column> &cols = columns(table);
    const qsizetype n = cols.size();
    qsizetype next = 0;
    for (const QString &name : names) {
        qsizetype k = 0;
        while (k < n && cols[(next + k) % n].name.compare(name, Qt::CaseInsensitive) != 0)
            ++k;
        if (k == n)
            throw DatabaseError(QStringLiteral("Ismeretlen mező az adatmodellben: %1.%2").arg(table, name));
        const Column &c = cols[(next + k) % n];
        next = (next + k) % n + 1;
        ds.addField(name, c.kind, c.width);
    }
}

void declareAll(DatasetBase &ds, const QString &table)
{
    for (const Column &c : columns(table))
        ds.addField(c.name, c.kind, c.width);
}
}
