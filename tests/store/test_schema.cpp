// The shipped schema, the data model read from it, and the data module.

#include "dataset.h"
#include "errors.h"
#include "fixture.h"
#include "schema.h"
#include "uadat.h"

#include <QFile>

namespace {
class SchemaTest : public DbFixture {};
class BareSchemaTest : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;
        DbFixture::SetUp();
    }
};
}

TEST_F(SchemaTest, CreatingNeverOverwrites)
{
    QFile f(path("meglevo.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("felhasználói adat");
    f.close();
    EXPECT_THROW(Schema::createDatabase(path("meglevo.db")), DatabaseError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("felhasználói adat"));
}

TEST_F(SchemaTest, ModelKnowsKindsWidthsAndOrder)
{
    const auto &cols = Schema::columns("mszkifej");
    ASSERT_FALSE(cols.isEmpty());
    EXPECT_EQ(cols.first().name, "KOD");
    EXPECT_EQ(cols.last().name, "bank");   // the start-up addition comes last
    const Schema::Column kod = Schema::column("MSZKIFEJ", "kod");
    EXPECT_EQ(kod.kind, FieldKind::String);
    EXPECT_EQ(kod.width, 10);
    EXPECT_EQ(Schema::column("mszkifej", "DATUM").kind, FieldKind::DateTime);
    EXPECT_EQ(Schema::column("mszkifej", "TELJESITVE").kind, FieldKind::Date);
    EXPECT_EQ(Schema::column("mszkifej", "EGYEDIVEVO").kind, FieldKind::Boolean);
    EXPECT_EQ(Schema::column("mktet_deviza", "DATUM").kind, FieldKind::String);   // text date
    EXPECT_EQ(Schema::column("system", "SZ_SZOVEG").kind, FieldKind::Memo);
    EXPECT_EQ(Schema::column("varosok", "SZURO").kind, FieldKind::Integer);
    EXPECT_EQ(Schema::column("ugyfelek", "brutto_ertek").kind, FieldKind::Float);
    EXPECT_THROW(Schema::column("ugyfelek", "nincs"), DatabaseError);
    // Both colour-row keys are there: the main window declares one, the colour form the other.
    EXPECT_NO_THROW(Schema::column("szinek", "id"));
    EXPECT_NO_THROW(Schema::column("szinek", "rekordssz"));
    EXPECT_EQ(scalar("SELECT count(*) FROM hang").toInt(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM system").toInt(), 0);
}

TEST_F(SchemaTest, EveryDatasetOfTheDataModuleOpens)
{
    Tadat module;
    for (Dataset *ds : module.findChildren<Dataset *>()) {
        EXPECT_NO_THROW(ds->open()) << ds->tableName().toStdString();
        ds->close();
    }
    EXPECT_EQ(module.findChildren<Dataset *>().size(), 19);
}

TEST_F(BareSchemaTest, WithoutTheAdditionsOnlyTheFormsDeclaringThemFail)
{
    Tadat module;
    EXPECT_THROW(module.tmszkifej->open(), DatabaseError);
    EXPECT_THROW(module.tugyfelek->open(), DatabaseError);
    EXPECT_NO_THROW(module.tcikktorzs->open());
    EXPECT_NO_THROW(module.tmszkifej_deviza->open());
}
