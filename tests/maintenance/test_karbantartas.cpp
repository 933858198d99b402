// The maintenance commands without windows: year change and its seeds, the
// deletions, the start numbers, the customer address fill; each one all or
// nothing when a statement fails.

#include "adatbazis_kep.h"
#include "dataset.h"
#include "errors.h"
#include "fixture.h"
#include "karbantartas.h"
#include "schema.h"
#include "urendszeradatok.h"
#include "uszamla.h"

using namespace karbantartas;

namespace {
// Each test starts from a database that has exactly one system row, with business year 2019, and
// adds any other rows it needs.
class KarbantartasTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The year 2019 here is the starting point for the year change cases and the year that the
        // start number texts are checked against.
        sql("INSERT INTO system (AKTEV, TULAJDONOS) VALUES ('2019', 'Demó KFT ')");
    }
    // The next number the invoice lists would give, as they order their headers.
    QString kovetkezo(const QString &tabla) { return kovetkezo_szamlaszam(conn, tabla); }
    // Each row comes back as one string with its columns joined by '|' and NULL written as "NULL",
    // so a seed with only KOD set reads "2019-00057|NULL|NULL".
    QStringList sorok(const QString &query) { return lekerdezes_sorai(conn, query); }
    // Fails the n-th statement whose SQL contains `resz` (1-based).
    void hibat_okoz(const QString &resz, int n = 1)
    {
        // The counter is held in a shared pointer so that every call of the copied lambda counts
        // up the same value. With n = 3 and "UPDATE ugyfelek", the first two updates pass and the
        // third fails. Later matches push the counter past n, so only that one statement fails.
        auto db = std::make_shared<int>(0);
        conn.setFailureHook([resz, n, db](const QString &s) { return s.contains(resz) && ++*db == n; });
    }
    // The fixture data: two domestic invoices and one foreign invoice with their lines, two items,
    // three customers and one city.
    void tesztadatok()
    {
        sql("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, SZAMLFT) VALUES ('2019-00001', '2019-00001/BSZ', 'A1', 100),"
            " ('2019-00002', '2019-00002/BSZ', 'B2', 200)");
        sql("INSERT INTO mktet (KOD, CIKKSZAM, KESZLET) VALUES ('2019-00001', 'C1', 1), ('2019-00002', 'C2', 2)");
        sql("INSERT INTO mszkifej_deviza (KOD, kod_hosszu) VALUES ('2019-00001', '2019-00001/DEV')");
        sql("INSERT INTO mktet_deviza (KOD, CIKKSZAM) VALUES ('2019-00001', 'C1')");
        sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('C1', 'Csavar'), ('C2', 'Anya')");
        // The three CIM cases are a real address, an empty one over an old r_cimnev, and NULL over
        // 'x'. After the fill, B2 ends up empty and C3 ends up NULL.
        sql("INSERT INTO ugyfelek (KOD, NEV1, CIM, r_cimnev) VALUES ('A1', 'Alfa Kft', 'Fő utca 1.', NULL),"
            " ('B2', 'Béta Bt', '', 'régi'), ('C3', 'Gamma', NULL, 'x')");
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('1011', 'Budapest')");
    }
};
}

TEST_F(KarbantartasTest, YearChangeWritesTheYearAndBothSeedsWithAndWithoutSiteCode)
{
    // Each case pairs a site code with the long codes expected for the domestic seed and the
    // foreign seed.
    struct Eset {
        const char *telephely, *bsz, *dev;
    } esetek[] = {
        {"", "2020-00001/BSZ", "2020-00001/DEV"},
        {"12", "2020-00001/BSZ/12", "2020-00001/DEV/12"},
    };
    for (const Eset &e : esetek) {
        // The reset lets every case start again from 2019 with empty header tables.
        sql("UPDATE system SET AKTEV = '2019'");
        sql("DELETE FROM mszkifej");
        sql("DELETE FROM mszkifej_deviza");
        // A header of the new year that is there already stays; the seed comes after it.
        sql("INSERT INTO mszkifej (KOD, kod_hosszu) VALUES ('2020-00003', '2020-00003/BSZ')");
        EXPECT_EQ(evvaltas(conn, e.telephely), "2020");
        EXPECT_EQ(scalar("SELECT AKTEV FROM system").toString(), "2020");
        // Ordering by rowid shows that the seed is inserted after the 2020-00003 header that was
        // already there.
        EXPECT_EQ(sorok("SELECT KOD, kod_hosszu FROM mszkifej ORDER BY rowid"),
                  QStringList({"2020-00003|2020-00003/BSZ", QStringLiteral("2020-00001|") + e.bsz}));
        EXPECT_EQ(sorok("SELECT KOD, kod_hosszu FROM mszkifej_deviza"),
                  QStringList({QStringLiteral("2020-00001|") + e.dev}));
        // Nothing else is set on a seed.
        EXPECT_EQ(scalar("SELECT count(*) FROM mszkifej WHERE KOD = '2020-00001' AND AVKOD IS NULL AND DATUM IS NULL"
                         " AND SZAMLFT IS NULL AND LEZARVA IS NULL").toInt(), 1);
    }
    // Once more: a year skipped, a seed for each year passed.
    EXPECT_EQ(evvaltas(conn, ""), "2021");
    // AKTEV is 2020 at this point, so this run returns 2021 and adds a second foreign seed after
    // the 2020 one.
    EXPECT_EQ(sorok("SELECT KOD FROM mszkifej_deviza ORDER BY rowid"), QStringList({"2020-00001", "2021-00001"}));
}

TEST_F(KarbantartasTest, NumberingGoesOnFromTheSeedInTheNewYear)
{
    tesztadatok();
    // The new year is stored in rendszeradatok so the numbering looks at 2020. The seed 2020-00001
    // makes 2020-00002 the next number, and the 2019 headers play no part.
    rendszeradatok.aktev = evvaltas(conn, "");
    EXPECT_EQ(kovetkezo("mszkifej"), "2020-00002");
    EXPECT_EQ(kovetkezo("mszkifej_deviza"), "2020-00002");
}

TEST_F(KarbantartasTest, AYearThatIsNoNumberChangesNothing)
{
    // None of these year values may be used: each one must raise ConvertError and leave the
    // database image exactly as it was.
    for (const char *ev : {"", "20x9", "9999", "99"}) {
        sql(QStringLiteral("UPDATE system SET AKTEV = '%1'").arg(ev));
        const QString elotte = adatbazis_kep(conn);
        EXPECT_THROW(evvaltas(conn, ""), ConvertError) << ev;
        EXPECT_EQ(adatbazis_kep(conn), elotte) << ev;
    }
    // With no system row at all the error is DatabaseError instead, and no seed is written.
    sql("DELETE FROM system");
    EXPECT_THROW(evvaltas(conn, ""), DatabaseError);
    EXPECT_EQ(scalar("SELECT count(*) FROM mszkifej").toInt(), 0);
}

TEST_F(KarbantartasTest, DeletingDocumentsAndMastersTouchesNothingElse)
{
    tesztadatok();
    // Only the four invoice tables are cleared; the customer and item masters keep their rows.
    bizonylatok_torlese(conn);
    for (const char *t : {"mszkifej", "mktet", "mszkifej_deviza", "mktet_deviza"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 0) << t;
    EXPECT_EQ(scalar("SELECT count(*) FROM ugyfelek").toInt(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 2);

    // An invoice made after the deletion lets the test check that deleting the masters leaves
    // invoices and their copied names in place.
    sql("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1) VALUES ('2019-00003', 'A1', 'Alfa Kft')");
    sql("INSERT INTO mktet (KOD, CIKKSZAM) VALUES ('2019-00003', 'C1')");
    torzsek_torlese(conn);
    EXPECT_EQ(scalar("SELECT count(*) FROM ugyfelek").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 0);
    // Invoices keep their copies and their item codes.
    EXPECT_EQ(sorok("SELECT KOD, AVNEV1 FROM mszkifej"), QStringList({"2019-00003|Alfa Kft"}));
    EXPECT_EQ(sorok("SELECT CIKKSZAM FROM mktet"), QStringList({"C1"}));
    // The city table and the business year also stay untouched.
    EXPECT_EQ(scalar("SELECT count(*) FROM varosok").toInt(), 1);
    EXPECT_EQ(scalar("SELECT AKTEV FROM system").toString(), "2019");
}

TEST_F(KarbantartasTest, StartNumberTexts)
{
    // Each case gives the typed text, the kind expected back and the code expected back. The cases
    // show that surrounding spaces are trimmed, that 00000 counts as no start number, and that a
    // wrong year, a wrong digit count or a missing part is invalid.
    struct Eset {
        const char *szoveg;
        KezdoSorszam::Fajta fajta;
        const char *kod;
    } esetek[] = {
        {"2019-00057", KezdoSorszam::Mag, "2019-00057"},
        {" 2019-00057 ", KezdoSorszam::Mag, "2019-00057"},
        {"2019-99999", KezdoSorszam::Mag, "2019-99999"},
        {"2019-00000", KezdoSorszam::Nincs, ""},
        {"", KezdoSorszam::Nincs, ""},
        {"   ", KezdoSorszam::Nincs, ""},
        {"2018-00057", KezdoSorszam::Hibas, ""},   // not the business year
        {"2018-00000", KezdoSorszam::Hibas, ""},
        {"2019-0057", KezdoSorszam::Hibas, ""},
        {"2019-000570", KezdoSorszam::Hibas, ""},
        {"2019-0005x", KezdoSorszam::Hibas, ""},
        {"2019 00057", KezdoSorszam::Hibas, ""},
        {"57", KezdoSorszam::Hibas, ""},
        {"-00057", KezdoSorszam::Hibas, ""},
    };
    for (const Eset &e : esetek) {
        const KezdoSorszam k = kezdo_sorszam(QString::fromUtf8(e.szoveg), "2019");
        EXPECT_EQ(k.fajta, e.fajta) << e.szoveg;
        EXPECT_EQ(k.kod, QString::fromUtf8(e.kod)) << e.szoveg;
    }
}

TEST_F(KarbantartasTest, StartNumberSeedsOnlyTheKindGiven)
{
    // An empty foreign text writes no foreign seed, and the domestic seed carries nothing but KOD.
    kezdo_sorszamok_irasa(conn, "2019-00057", "");
    EXPECT_EQ(sorok("SELECT KOD, kod_hosszu, AVKOD FROM mszkifej"), QStringList({"2019-00057|NULL|NULL"}));
    EXPECT_EQ(scalar("SELECT count(*) FROM mszkifej_deviza").toInt(), 0);
    // Numbering goes on from the seed, so 57 is followed by 58. The foreign list, having no seed,
    // begins at 00001.
    EXPECT_EQ(kovetkezo("mszkifej"), "2019-00058");
    EXPECT_EQ(kovetkezo("mszkifej_deviza"), "2019-00001");
}

TEST_F(KarbantartasTest, AddressFillCopiesEveryAddressAndASecondRunChangesNothing)
{
    tesztadatok();
    const QString hosszu = QString(50, QChar(0x0151));   // 50 × "ő": 100 bytes, within 45 × 4
    const QString nagyonHosszu = QString(70, QChar(0x20AC));   // 70 × "€": 210 bytes
    conn.exec("INSERT INTO ugyfelek (KOD, NEV1, CIM) VALUES ('D4', 'Delta', ?), ('E5', 'Epszilon', ?)",
              {hosszu, nagyonHosszu});
    QStringList nevek;
    // The callback receives every customer name in rowid order. The result counts all five
    // customers, including those whose address is empty or NULL.
    EXPECT_EQ(cimek_feltoltese(conn, [&](const QString &n) { nevek << n; }), 5);
    EXPECT_EQ(nevek, QStringList({"Alfa Kft", "Béta Bt", "Gamma", "Delta", "Epszilon"}));
    // The 50-character address is copied whole, while the 70 euro signs are cut to 60 characters.
    EXPECT_EQ(sorok("SELECT KOD, r_cimnev FROM ugyfelek ORDER BY rowid"),
              QStringList({"A1|Fő utca 1.", "B2|", "C3|NULL", "D4|" + hosszu, "E5|" + QString(60, QChar(0x20AC))}));
    // The rest of the row stays.
    EXPECT_EQ(sorok("SELECT CIM FROM ugyfelek WHERE KOD = 'A1'"), QStringList({"Fő utca 1."}));

    // A second run over filled addresses must leave the whole database image unchanged.
    const QString egyszer = adatbazis_kep(conn);
    cimek_feltoltese(conn);
    EXPECT_EQ(adatbazis_kep(conn), egyszer);
}

TEST_F(KarbantartasTest, AddressFillOfAnEmptyTable)
{
    const QString elotte = adatbazis_kep(conn);
    int hivas = 0;
    // On an empty customer table the fill returns 0, never calls the callback and changes nothing.
    EXPECT_EQ(cimek_feltoltese(conn, [&](const QString &) { ++hivas; }), 0);
    EXPECT_EQ(hivas, 0);
    EXPECT_EQ(adatbazis_kep(conn), elotte);
}

// Every statement of every command failing in turn: the command reports it
// and the database is as it was.
TEST_F(KarbantartasTest, AFailingStatementLeavesTheDatabaseAsItWas)
{
    // Each case names the command, gives the SQL fragment whose statement is made to fail, and
    // says which matching occurrence fails.
    struct Eset {
        const char *nev;
        std::function<void(Connection &)> parancs;
        const char *hibas;
        int hanyadik;
    };
    // Matching is by substring, so the trailing ';' or space keeps a match on "mszkifej" from also
    // hitting "mszkifej_deviza".
    const std::vector<Eset> esetek = {
        {"year: system", [](Connection &c) { evvaltas(c, "02"); }, "UPDATE system", 1},
        {"year: domestic seed", [](Connection &c) { evvaltas(c, "02"); }, "INSERT INTO mszkifej ", 1},
        {"year: foreign seed", [](Connection &c) { evvaltas(c, "02"); }, "INSERT INTO mszkifej_deviza", 1},
        {"documents: mszkifej", bizonylatok_torlese, "DELETE FROM mszkifej;", 1},
        {"documents: mktet", bizonylatok_torlese, "DELETE FROM mktet;", 1},
        {"documents: mszkifej_deviza", bizonylatok_torlese, "DELETE FROM mszkifej_deviza;", 1},
        {"documents: mktet_deviza", bizonylatok_torlese, "DELETE FROM mktet_deviza;", 1},
        {"masters: cikktorzs", torzsek_torlese, "DELETE FROM cikktorzs;", 1},
        {"masters: ugyfelek", torzsek_torlese, "DELETE FROM ugyfelek;", 1},
        {"start numbers: domestic", [](Connection &c) { kezdo_sorszamok_irasa(c, "2019-00057", "2019-00012"); },
         "INSERT INTO mszkifej ", 1},
        {"start numbers: foreign", [](Connection &c) { kezdo_sorszamok_irasa(c, "2019-00057", "2019-00012"); },
         "INSERT INTO mszkifej_deviza", 1},
        {"address fill: first row", [](Connection &c) { cimek_feltoltese(c); }, "UPDATE ugyfelek", 1},
        {"address fill: last row", [](Connection &c) { cimek_feltoltese(c); }, "UPDATE ugyfelek", 3},
        {"any command: the transaction cannot begin", bizonylatok_torlese, "BEGIN", 1},
    };
    tesztadatok();
    for (const Eset &e : esetek) {
        // A snapshot taken before each case is what the database must equal once the command has
        // thrown.
        const QString elotte = adatbazis_kep(conn);
        hibat_okoz(QString::fromUtf8(e.hibas), e.hanyadik);
        EXPECT_THROW(e.parancs(conn), DatabaseError) << e.nev;
        // The hook is removed so that the check and the next case run without any injected
        // failure.
        conn.setFailureHook(nullptr);
        EXPECT_EQ(adatbazis_kep(conn), elotte) << e.nev;
        // No transaction may be left open after a failure, or the next case would start inside it.
        EXPECT_FALSE(conn.inTransaction()) << e.nev;
    }
    // And without the failure each of them does its work.
    cimek_feltoltese(conn);
    // After every failed attempt the fill still does its work, so A1 gets its address.
    EXPECT_EQ(scalar("SELECT r_cimnev FROM ugyfelek WHERE KOD = 'A1'").toString(), "Fő utca 1.");
}
