#pragma once
// A fresh database from the shipped schema in a temporary working
// directory, with the test seam installed and the settings record set as a
// started program has it.

#include "connection.h"
#include "testseam.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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
    // Adds the columns that the program adds at start-up.
    bool addStartupColumns = true;
};

// The settings record as the demonstration row gives it.
void setDemoSettings();
