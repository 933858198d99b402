#pragma once
// The application's test fixture: the platform fixture's database made by
// the program's own schema (the calendar's rows included), with the columns
// the start-up adds, the data module's connection set and the settings
// record as a started program has it.

#include "platformfixture.h"

class DbFixture : public PlatformFixture {
protected:
    DbFixture();
    void SetUp() override;
    void TearDown() override;
    void createDatabase(const QString &path) override;

    // Adds the columns that the program adds at start-up.
    bool addStartupColumns = true;
};

// The settings record as the demonstration row gives it.
void setDemoSettings();

// The next number the invoice list of the header table `tabla` gives, as the
// list orders its headers.
QString kovetkezo_szamlaszam(Connection &conn, const QString &tabla);
