// The settings record as the store fills it from the `system` and `szinek`
// rows at start-up.

#include "dataset.h"
#include "fixture.h"
#include "schema.h"
#include "urendszeradatok.h"

namespace {
class RendszeradatokTest : public DbFixture {
protected:
    Dataset *tabla(const QString &nev)
    {
        auto *ds = new Dataset(&conn, nev, &szulo);
        Schema::declareAll(*ds, nev);
        return ds;
    }
    QObject szulo;
};
}

// An empty table gets the demonstration row once; the record then carries
// its values, the derived ones included.
TEST_F(RendszeradatokTest, TheDemoRowFillsTheRecord)
{
    conn.exec("DELETE FROM system");
    Dataset *system = tabla("system");
    demo_sor_ha_ures(*system);
    EXPECT_FALSE(system->active());
    demo_sor_ha_ures(*system);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM system").toInt(), 1);
    aktualis_ev_potlasa(*system);
    Trendszeradatok r;
    r.sor_atvetele(*system);
    r.alapertekek_potlasa();
    EXPECT_EQ(r.tulajdonos, "Demó KFT ");
    EXPECT_EQ(r.irszam_varos, "9999 9999 Üveghegy");
    EXPECT_EQ(r.aktev, QString::number(Seam::today().year()));
    EXPECT_EQ(r.aktho, "AM");
    EXPECT_EQ(r.peldanysz, 2);
    EXPECT_TRUE(r.kellsound);
    EXPECT_TRUE(r.kelljelszo);
    EXPECT_FALSE(r.kelllogo);
    EXPECT_FALSE(r.grafika_be);
    EXPECT_TRUE(r.labsor.endsWith("V 4.1.0 (6) offline 64bit"));
}

// An empty year is saved as "2019"; the background flag comes from
// `logika5`; a set AKTHO stays.
TEST_F(RendszeradatokTest, AnEmptyYearIsSavedAndTheFlagsAreCopied)
{
    conn.exec("DELETE FROM system");
    conn.exec("INSERT INTO system (AKTEV, AKTHO, logika5, logika2, telephelykod) VALUES ('', 'TAM', 1, 1, 'T1')");
    Dataset *system = tabla("system");
    aktualis_ev_potlasa(*system);
    EXPECT_EQ(conn.scalar("SELECT AKTEV FROM system").toString(), "2019");
    Trendszeradatok r;
    r.sor_atvetele(*system);
    r.alapertekek_potlasa();
    EXPECT_EQ(r.aktev, "2019");
    EXPECT_EQ(r.aktho, "TAM");
    EXPECT_TRUE(r.grafika_be);
    EXPECT_TRUE(r.logika2);
    EXPECT_EQ(r.telephelykod, "T1");
}

// The saved colours, as names or hexadecimal text; the defaults for an
// empty table, which gets no row.
TEST_F(RendszeradatokTest, ColoursFromTheRowOrTheDefaults)
{
    conn.exec("DELETE FROM szinek");
    Dataset *szinek = tabla("szinek");
    szinek->open();
    Trendszeradatok r;
    r.szinek_atvetele(*szinek);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(*r.szin(i), kAlapSzinek[i - 1]) << i;
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM szinek").toInt(), 0);
    szinek->close();
    conn.exec("INSERT INTO szinek (SZIN01, SZIN02, SZIN03, SZIN04, SZIN05, SZIN06, SZIN07, SZIN08, SZIN09) VALUES"
              " ('clWhite', '$00112233', 'clBlack', '$00000000', '$00FFFFFF', '$00010203', 'clWhite', 'clBlack',"
              " '$000000FF')");
    szinek->open();
    r.szinek_atvetele(*szinek);
    EXPECT_EQ(r.szin01, 0xFFFFFFu);
    EXPECT_EQ(r.szin02, 0x112233u);
    EXPECT_EQ(r.szin06, 0x010203u);
    EXPECT_EQ(r.szin09, 0x0000FFu);
}
