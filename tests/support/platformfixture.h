#pragma once
// The platform layer's test fixture: a fresh database from the shipped
// schema in a temporary working directory, with the test seam installed. It
// links nothing of the application: the columns' kinds and widths come from
// the schema file through TestSchema, not from the program's data model.

#include "connection.h"
#include "datasetbase.h"
#include "testseam.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the database file `path`; by default from assets/schema.sql.
    virtual void createDatabase(const QString &path);

    // Runs SQL directly on the fixture's database.
    void sql(const QString &statement);
    QVariant scalar(const QString &query);
    // Copies a shipped asset (path under assets/) into the working directory.
    void copyAsset(const QString &assetPath, const QString &targetName = QString());
    QString path(const QString &name) const;

    QTemporaryDir dir;
    QString oldDir;
    Connection conn;
    TestSeam seam;
    // The database's file name in the working directory.
    QString databaseFile = QStringLiteral("teszt.db");
};

// The shipped schema's tables and columns, read from assets/schema.sql.
namespace TestSchema {
// Declares the named columns of a table as fields of a dataset.
void declare(DatasetBase &ds, const QString &table, const QStringList &names);
// Declares every column of the table.
void declareAll(DatasetBase &ds, const QString &table);
}
