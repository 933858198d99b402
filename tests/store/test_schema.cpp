// The shipped schema, the data model read from it, the data module, and the
// indexes by which a period's invoice headers are chosen.

#include "dataset.h"
#include "errors.h"
#include "fixture.h"
#include "idoszak.h"
#include "schema.h"
#include "taroltdatumok.h"
#include "uadat.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <iterator>

namespace {
class SchemaTest : public DbFixture {};
class BareSchemaTest : public DbFixture {
protected:
    // The start-up additions are turned off before the base SetUp, so the database keeps only the
    // shipped schema.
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
    // createDatabase refuses a path that already exists and throws; the file's bytes are then read
    // back unchanged.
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
    // Both the table and column lookups ignore letter case, so "MSZKIFEJ" and "kod" find the KOD
    // column.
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
    // The fixture database ships three hang rows and no system row.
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
    // Apart from opening, the module is also expected to hold exactly 19 datasets, so adding or
    // removing a dataset shows up here.
    EXPECT_EQ(module.findChildren<Dataset *>().size(), 19);
}

TEST_F(BareSchemaTest, WithoutTheAdditionsOnlyTheFormsDeclaringThemFail)
{
    Tadat module;
    // These two datasets declare columns that only the start-up additions create, so they fail to
    // open without them; the other two do not and still open.
    EXPECT_THROW(module.tmszkifej->open(), DatabaseError);
    EXPECT_THROW(module.tugyfelek->open(), DatabaseError);
    EXPECT_NO_THROW(module.tcikktorzs->open());
    EXPECT_NO_THROW(module.tmszkifej_deviza->open());
}

// The usual form SQL finds by the date index is the form the readers take
// by its bytes; a period's condition keeps every header whose date text can
// lie within it, and of the usual ones exactly those, by either date column.
TEST_F(SchemaTest, APeriodsConditionKeepsEveryHeaderItsDateTextPutsThere)
{
    // For both header tables and both date columns, the date index and its _nem_szokasos partner
    // must both exist.
    for (const char *tabla : {"mszkifej", "mszkifej_deviza"})
        for (const char *oszlop : {"datum", "telj_dat"}) {
            const QString ix = QStringLiteral("ix_%1_%2").arg(QLatin1String(tabla), QLatin1String(oszlop));
            EXPECT_EQ(conn.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN (?, ?)",
                                  {ix, ix + "_nem_szokasos"}).toInt(),
                      2)
                << ix.toStdString();
        }
    // SQLite finds both parts by their indexes, whatever the column.
    for (const char *oszlop : {"DATUM", "TELJ_DAT"}) {
        QVariantList ertekek;
        Statement terv(conn, "EXPLAIN QUERY PLAN SELECT KOD FROM mszkifej WHERE "
                                 + idoszak::feltetel("mszkifej", oszlop, "2019.03.01", "2019.03.31", &ertekek));
        QStringList lepesek;
        // The text at column 3 of each plan row is SQLite's description of that step.
        while (terv.step())
            lepesek << terv.text(3);
        const QString ix = QStringLiteral("ix_mszkifej_%1").arg(QString::fromLatin1(oszlop).toLower());
        // Each of the two indexes is used by exactly one step, and no step scans the whole
        // mszkifej table.
        EXPECT_TRUE(lepesek.filter(QRegularExpression("USING (COVERING )?INDEX " + ix + " ")).size() == 1
                    && lepesek.filter(QRegularExpression("USING (COVERING )?INDEX " + ix + "_nem_szokasos")).size() == 1
                    && lepesek.filter(QRegularExpression("^SCAN mszkifej$")).isEmpty())
            << lepesek.join(" | ").toStdString();
    }
    // The partial indexes of an earlier release go at the next start.
    sql("CREATE INDEX ix_mszkifej_datum_szokatlan ON mszkifej (DATUM) WHERE DATUM IS NULL");
    // Every start-up statement is run directly; errors from columns that already exist are
    // ignored, and the run must drop the old partial index created just above.
    for (const QString &u : Schema::startupAdditions()) {
        try {
            conn.executeDirect(u);
        } catch (const DatabaseError &) {   // the columns are there already
        }
    }
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'ix_mszkifej_datum_szokatlan'").toInt(), 0);

    const auto &formak = taroltdatumok::kFormak;
    for (size_t i = 0; i < std::size(formak); ++i)
        conn.exec("INSERT INTO mszkifej (KOD, DATUM, TELJ_DAT) VALUES (?, ?, ?)",
                  {qlonglong(i), formak[i].tarolt, formak[i].tarolt});
    // Runs a condition with its bound values and returns the set of KOD values it selects.
    auto sorok = [&](const QString &hol, const QVariantList &ertekek = {}) {
        QSet<qlonglong> s;
        Statement st(conn, "SELECT KOD FROM mszkifej WHERE " + hol);
        st.bindAll(ertekek);
        while (st.step())
            s.insert(st.int64(0));
        return s;
    };
    const QSet<qlonglong> szokatlan = sorok(Schema::unusualDate("DATUM"));
    for (size_t i = 0; i < std::size(formak); ++i)
        EXPECT_EQ(szokatlan.contains(qlonglong(i)), !formak[i].szokasos) << formak[i].tarolt.toString().toStdString();

    // The periods include a single day, a full month, dates that cannot exist, letters, empty
    // bounds, a bound with a trailing character, short days and a reversed range.
    const std::pair<const char *, const char *> idoszakok[] = {
        {"2019.03.15", "2019.03.15"}, {"2019.03.01", "2019.03.31"}, {"2019.03.16", "2019.12.31"},
        {"1899.12.30", "1899.12.30"}, {"2019-02-30", "2019-02-30"}, {"h", "i"},
        {"2019.03.15", "2019.03.15x"}, {"2019.03.1", "2019.03.2"}, {"", ""}, {"2019.04", "2019.03"},
    };
    for (const char *oszlop : {"DATUM", "TELJ_DAT"})
        for (const auto &[k, z] : idoszakok) {
            QVariantList ertekek;
            const QSet<qlonglong> talalt = sorok(idoszak::feltetel("mszkifej", oszlop, k, z, &ertekek), ertekek);
            for (size_t i = 0; i < std::size(formak); ++i) {
                const QByteArray szoveg(formak[i].szoveg);
                // The expected match is a byte comparison of the form's text with both bounds; for
                // the reversed period "2019.04" to "2019.03" it is false for every form.
                const bool benne = szoveg >= QByteArray(k) && szoveg <= QByteArray(z);
                // Usual forms must be found exactly when their text lies in the period. Unusual
                // forms are kept under every period, so a header is never lost because its date
                // text is odd.
                if (formak[i].szokasos)
                    EXPECT_EQ(talalt.contains(qlonglong(i)), benne) << oszlop << " " << k << "-" << z << " " << szoveg.data();
                else
                    EXPECT_TRUE(talalt.contains(qlonglong(i))) << oszlop << " " << k << "-" << z << " " << szoveg.data();
            }
        }
}
