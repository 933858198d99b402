// The imports of the older editions' dBase files, from fixtures written by
// independent writers (tests/maintenance/forrasok/keszit.sh): the mappings,
// the code page, the index order, deleted records, empty and missing
// sources, and a failure leaving the target as it was.

#include "adatbazis_kep.h"
#include "connection.h"
#include "dbftable.h"
#include "errors.h"
#include "fixture.h"
#include "konverzio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <functional>

using namespace konverzio;

// Rows as plain strings, so a failure shows them readably.
using Sorok = std::vector<std::string>;
// Builds the expected rows from string literals, turning each into a std::string so gtest prints
// both sides readably when they differ.
Sorok v(std::initializer_list<const char *> l) { return Sorok(l.begin(), l.end()); }

namespace {
// Callers append a folder name straight after this path, so its trailing slash is needed; the
// string-literal concatenation with SZAMLA_TESTDATA happens at compile time.
QString forrasok() { return QStringLiteral(SZAMLA_TESTDATA "/maintenance/forrasok/"); }

// Helpers on top of DbFixture's connection and path helpers: they put fixture folders where the
// import commands look for them, seed old rows, and read query results back as plain strings.
class KonverzioTest : public DbFixture {
protected:
    // Copies a fixture folder to the program folder under the name the
    // holders look for.
    void hoz(const QString &minta, const QString &mappa)
    {
        // QFile::copy does not overwrite an existing file, so the folder is cleared first;
        // otherwise a second call in the same test would fail the ASSERT, and a file deleted or
        // damaged by an earlier step would linger.
        QDir(path(mappa)).removeRecursively();
        QDir().mkpath(path(mappa));
        // Only plain files are copied, so subfolders of a fixture (such as hibas/ or szelso/) are
        // never brought over by accident; ASSERT_TRUE returns from this void helper at the first
        // failed copy.
        for (const QFileInfo &fi : QDir(forrasok() + minta).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fi.filePath(), path(mappa + "/" + fi.fileName())));
    }
    // Puts the single-line fixture (or a variant such as "egysoros_ures") into the "forras"
    // folder.
    void egysoros(const QString &minta = QStringLiteral("egysoros")) { hoz(minta, QStringLiteral("forras")); }
    // Puts the 2.0.0-edition fixture (or a variant such as "szamla200_ures") into
    // "forras_fp_szamla200".
    void fp200(const QString &minta = QStringLiteral("szamla200")) { hoz(minta, QStringLiteral("forras_fp_szamla200")); }
    // Asserts the removal, so a misspelt file name fails the test instead of silently testing an
    // untouched folder.
    void torol(const QString &fajl) { ASSERT_TRUE(QFile::remove(path(fajl))); }

    // As the expectations show, each row comes back with its fields joined by "|" and SQL NULL
    // written as NULL.
    Sorok sorok(const QString &query)
    {
        Sorok out;
        for (const QString &sor : lekerdezes_sorai(conn, query))
            out.push_back(sor.toStdString());
        return out;
    }
    // Seeds one old row into each target table, so a test can tell whether an import replaced a
    // table, left it alone or, on failure, restored it.
    void regiAdatok()
    {
        sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('R1', 'Régi ügyfél')");
        sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('R1', 'Régi cikk')");
        sql("INSERT INTO system (AKTEV, TULAJDONOS) VALUES ('2019', 'Régi cég')");
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('0000', 'Régi')");
        sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001')");
        sql("INSERT INTO mktet (KOD) VALUES ('2019-00001')");
    }
};
}

TEST_F(KonverzioTest, SingleLineCustomersMapConvertedTextsTaxNumberFromFaxAndTheAddress)
{
    egysoros();
    regiAdatok();
    std::vector<QString> sorLista;
    // Starts at -1 so a Kijelzo that never receives indul is told apart from one that receives 0.
    int max = -1;
    Kijelzo k;
    // indul receives the number of records before any row is written; sor receives each row's
    // 1-based position, code and name as it is written.
    k.indul = [&](int db) { max = db; };
    k.sor = [&](int hol, const QString &kod, const QString &nev) { sorLista.push_back(QString::number(hol) + ":" + kod + " " + nev); };
    // The fixture has three records, one deleted, so both the return value and the announced total
    // are 2.
    EXPECT_EQ(egysoros_ugyfelek(conn, k), 2);
    EXPECT_EQ(max, 2);   // the deleted record is not counted
    // V0002 before V0001: records are reported in file order, not code order.
    EXPECT_EQ(sorLista, (std::vector<QString>{"1:V0002 Öntöde Zrt.", "2:V0001 Béla Bt."}));
    // File order; the fax number doubles as the tax number; the address comes over.
    EXPECT_EQ(sorok("SELECT KOD, NEV1, NEV2, IRSZAM, TAVOLSAG, VAROS, CIM, BANK, TELEFON, TELEFAX, INFORMACIO,"
                    " FIZMOD, ATUT_HAT, KEDVEZMENY, ADOSZAM, PENZ_INTEZ, F_KOD, SZURO FROM ugyfelek ORDER BY id"),
              (v({"V0002|Öntöde Zrt.|Gyártósor|1011|12|Székesfehérvár|Ipari park 5.|11773016-00000000|06-1-234|"
                           "12345678-2-41|Fontos ügyfél: árengedmény 5%|átutalás|8|5|12345678-2-41|NULL|NULL|NULL",
                           "V0001|Béla Bt.||6720|0|Szeged|Kárász u. 2.|||||készpénz|0|||NULL|NULL|NULL"})));
    // Twice gives the same table.
    egysoros_ugyfelek(conn);
    // A second run leaves two rows, not four; the seeded R1 row is gone too, so the import
    // replaces the table rather than appending.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ugyfelek").toInt(), 2);
}

TEST_F(KonverzioTest, SingleLineItemsRoundHalvesToEvenAndKeepPurchasePrices)
{
    egysoros();
    // ELADAR shows the rounding: a price of 1234.5 becomes 1234.0 and 1235.5 becomes 1236.0,
    // halves going to the even neighbour.
    EXPECT_EQ(egysoros_cikktorzs(conn), 2);
    EXPECT_EQ(sorok("SELECT KOD, NEV, INFORMACIO, AFA, KESZLET, BESZAR, ELADAR, ITJSZTJ, MEGYSEG, OKESZLET, SZAM,"
                    " ERTEK, EGYSEGAR, SZURO, BIZOMANYOS FROM cikktorzs ORDER BY id"),
              (v({"C0002|Szög, horganyzott 100 mm|Dobozban, 5 kg-os|25|10.0|99.75|1234.0|2811|kg|2.0|7|1000.25|120.5|NULL|NULL",
                           "C0001|Fúrógép ütvefúró||27|12.0|10000.0|1236.0|Ütő|db|4.0|0|0.0|0.0|NULL|NULL"})));
}

TEST_F(KonverzioTest, TownsCalendarAndSoundsComeInCodeOrderWhateverTheFileOrder)
{
    egysoros();
    regiAdatok();
    // Three towns arrive sorted by KOD, whatever their order in the file; SKOD is not filled and
    // stays NULL.
    EXPECT_EQ(egysoros_telepulesek(conn), 3);
    EXPECT_EQ(sorok("SELECT KOD, NEV, SKOD FROM varosok ORDER BY id"),
              (v({"1011|Budapest I.|NULL", "6720|Szeged|NULL", "9021|Győr|NULL"})));
    EXPECT_EQ(egysoros_naptar(conn), 3);
    EXPECT_EQ(sorok("SELECT KOD, NEV FROM naptar1 ORDER BY id"),
              (v({"01.01|Újév, Fruzsina", "01.02|Ábel", "12.31|Szilveszter"})));
    // This old row must disappear: the sound import replaces the table.
    sql("INSERT INTO hang (KOD, NEV) VALUES ('x', 'régi')");
    // HANGERO is not taken from the file and comes out NULL.
    EXPECT_EQ(egysoros_hang(conn), 2);
    EXPECT_EQ(sorok("SELECT KOD, NEV, HANGFILE, HANGERO FROM hang ORDER BY id"),
              (v({"indul|Indulás|indul.wav|NULL", "vege|Kilépés hangja|vege.wav|NULL"})));
}

TEST_F(KonverzioTest, SingleLineInvoicesTakeHeadersThenLinesWithDates)
{
    egysoros();
    regiAdatok();
    std::vector<int> menetek;
    Kijelzo k;
    // indul is called once per pass, first for the headers and then for the lines, so two passes
    // of two records give {2, 2}, and the return value is their sum, 4.
    k.indul = [&](int db) { menetek.push_back(db); };
    EXPECT_EQ(egysoros_szamlak(conn, k), 4);
    EXPECT_EQ(menetek, (std::vector<int>{2, 2}));
    // date() normalises the stored timestamps so the comparison does not depend on a time part;
    // the columns NEV, AVNEV1, kod_hosszu and MEGJEGYZES get no value from the source.
    EXPECT_EQ(sorok("SELECT KOD, AVKOD, AVIRSZAM, AVCIM, POTL_FT, NY_PELDANY, FIZMOD, SZAMLFT, date(DATUM),"
                    " date(FIZ_HAT), date(TELJ_DAT), NEV, AVNEV1, kod_hosszu, MEGJEGYZES FROM mszkifej ORDER BY id"),
              (v({"1998-00001|V0002|1011|Ipari park 5.|12.5|1|átutalás|127000.0|1998-11-30|1998-12-08|1998-11-30|NULL|NULL|NULL|NULL",
                           "1998-00002|V0001|6720|Kárász u. 2.|0.0|2|készpénz|2540.0|1998-12-02|1998-12-02|1998-12-01|NULL|NULL|NULL|NULL"})));
    // The lines carry the header's customer code (AVKOD) and a date alongside the item; ertek and
    // AFAERTEK are filled as well.
    EXPECT_EQ(sorok("SELECT KOD, CIKKSZAM, NEV, ITJ, AVKOD, KESZLET, EGYSEGAR, AFA, MEGYSEG, date(DATUM), ertek,"
                    " AFAERTEK FROM mktet ORDER BY id"),
              (v({"1998-00001|C0001|Fúrógép|Ütő|V0002|1.5|66666.67|27.0|db|1998-11-30|100000.0|27000.0",
                           "1998-00002|C0002|Szög, horganyzott|2811|V0001|2.0|1000.0|27.0|kg|1998-12-02|2000.0|540.0"})));
}

TEST_F(KonverzioTest, SingleLineSettingsReplaceEveryRowAndLeaveLogoAndSoundOff)
{
    egysoros();
    // Two old rows, both with logo and sound set; afterwards only one row exists, and kelllogo and
    // kellsound come out NULL.
    sql("INSERT INTO system (AKTEV, TULAJDONOS, kellsound, kelllogo) VALUES ('2019', 'Régi', 1, 1), ('2020', 'Másik', 1, 1)");
    EXPECT_EQ(egysoros_rendszeradatok(conn), 1);
    // The CRLF inside SZ_SZOVEG and the accented letters come over unchanged through the code page
    // conversion.
    EXPECT_EQ(sorok("SELECT AKTEV, AKTHO, TULAJDONOS, ADOSZAM, CIM, BANK, VAROS, IRSZAM, ALAIRAS, kelljelszo, kellkeses,"
                    " SZ_SZOVEG, K_SZOVEG, JELSZO, kellszoveg, TULAJDON1, leporello, PELDANYSZ, kelllogo, kellsound,"
                    " SZAMLASZAM, NET_UTVONA FROM system"),
              (v({"1998|12|Kovács és Társa Kft.|12345678211|Fő utca 1.|OTP Bank|Győr|9021|Tóth Ödön|1|0|"
                           "Köszönjük a vásárlást!\r\nÚjra várjuk.|Árvíztűrő tükörfúrógép|titok|1|Második sor: Ő és Ű|1|3|"
                           "NULL|NULL|NULL|NULL"})));
}

TEST_F(KonverzioTest, EmptySourcesEmptyTheTargetAndComplete)
{
    // Both editions' empty fixtures are placed, so each kind of command meets a source with no
    // records.
    egysoros(QStringLiteral("egysoros_ures"));
    fp200(QStringLiteral("szamla200_ures"));
    regiAdatok();
    int max = -1;
    Kijelzo k;
    k.indul = [&](int db) { max = db; };
    EXPECT_EQ(egysoros_ugyfelek(conn, k), 0);
    // indul is still called, with 0, even when there is nothing to import.
    EXPECT_EQ(max, 0);
    EXPECT_EQ(egysoros_szamlak(conn), 0);
    EXPECT_EQ(egysoros_telepulesek(conn), 0);
    // The seeded rows are gone as well: an empty source empties the target table instead of
    // leaving it alone.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ugyfelek").toInt() + scalar("SELECT COUNT(*) FROM mszkifej").toInt()
                  + scalar("SELECT COUNT(*) FROM mktet").toInt() + scalar("SELECT COUNT(*) FROM varosok").toInt(),
              0);
    EXPECT_EQ(fp200_cikktorzs(conn), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 0);
    // An empty settings table gives one row of empty values.
    EXPECT_EQ(egysoros_rendszeradatok(conn), 1);
    // Unlike the other tables, the settings get one row even from an empty file: blank texts and
    // zero flags and counts.
    EXPECT_EQ(sorok("SELECT AKTEV, TULAJDONOS, kelljelszo, leporello, PELDANYSZ FROM system"), v({"||0|0|0"}));
    EXPECT_EQ(fp200_rendszeradatok(conn), 1);
    EXPECT_EQ(sorok("SELECT AKTEV, TULAJDONOS, kelllogo, leporello, PELDANYSZ FROM system"), v({"||0|0|0"}));
}

TEST_F(KonverzioTest, MissingFilesAndFieldsChangeNothing)
{
    regiAdatok();
    // A label column per table keeps the six counts distinguishable, so a change in any single
    // table shows in the comparison.
    const Sorok elotte = sorok("SELECT 'u', COUNT(*) FROM ugyfelek UNION ALL SELECT 'c', COUNT(*) FROM cikktorzs"
                                     " UNION ALL SELECT 's', COUNT(*) FROM system UNION ALL SELECT 'v', COUNT(*) FROM varosok"
                                     " UNION ALL SELECT 'm', COUNT(*) FROM mszkifej UNION ALL SELECT 't', COUNT(*) FROM mktet");
    auto valtozatlan = [&] {
        EXPECT_EQ(sorok("SELECT 'u', COUNT(*) FROM ugyfelek UNION ALL SELECT 'c', COUNT(*) FROM cikktorzs"
                        " UNION ALL SELECT 's', COUNT(*) FROM system UNION ALL SELECT 'v', COUNT(*) FROM varosok"
                        " UNION ALL SELECT 'm', COUNT(*) FROM mszkifej UNION ALL SELECT 't', COUNT(*) FROM mktet"),
                  elotte);
    };
    // No folder at all.
    EXPECT_THROW(egysoros_ugyfelek(conn), DatabaseError);
    // No fixture has been copied yet, so neither edition's folder exists.
    EXPECT_THROW(fp200_ugyfelek(conn), DatabaseError);
    valtozatlan();
    // Without "system.dbf" every single-line command fails before it changes anything.
    egysoros();
    torol("forras/system.dbf");
    // The same six commands all take a connection and a Kijelzo; {} passes an empty Kijelzo.
    for (auto *parancs : {&egysoros_ugyfelek, &egysoros_cikktorzs, &egysoros_naptar, &egysoros_telepulesek,
                          &egysoros_szamlak, &egysoros_hang})
        EXPECT_THROW(parancs(conn, {}), DatabaseError);
    // The settings command is called separately, with only the connection.
    EXPECT_THROW(egysoros_rendszeradatok(conn), DatabaseError);
    valtozatlan();
    // The lines missing: the headers are not imported alone.
    egysoros();
    // With mktet.dbf gone, the invoice headers in mszkifej.dbf must not be imported on their own,
    // and the seeded invoice row stays.
    torol("forras/mktet.dbf");
    EXPECT_THROW(egysoros_szamlak(conn), DatabaseError);
    valtozatlan();
    // Without the 2.0.0 "cikktorzs.dbf" all three commands stop.
    fp200();
    // Without this one file, the settings and customer commands stop as well, not only the item
    // command.
    torol("forras_fp_szamla200/cikktorzs.dbf");
    EXPECT_THROW(fp200_rendszeradatok(conn), DatabaseError);
    EXPECT_THROW(fp200_ugyfelek(conn), DatabaseError);
    valtozatlan();
    // A file without a declared field: the single-line customer file in the
    // 2.0.0 folder lacks MAIL.
    fp200();
    // Both the 2.0.0 table and its memo file are removed; the single-line customer table is then
    // put in its place.
    QFile::remove(path("forras_fp_szamla200/ugyfelek.dbf"));
    QFile::remove(path("forras_fp_szamla200/ugyfelek.dbt"));
    // The copied file has no MAIL field, so the 2.0.0 customer command must refuse it and change
    // nothing.
    ASSERT_TRUE(QFile::copy(forrasok() + "egysoros/ugyfelek.dbf", path("forras_fp_szamla200/ugyfelek.dbf")));
    EXPECT_THROW(fp200_ugyfelek(conn), DatabaseError);
    valtozatlan();
}

TEST_F(KonverzioTest, AFailedWriteLeavesTheTargetAsItWas)
{
    egysoros();
    regiAdatok();
    int n = 0;
    // The hook is consulted for each SQL statement; returning true fails that statement. Here the
    // first INSERT goes through and the second fails, so the test shows the first insert being
    // undone too.
    conn.setFailureHook([&n](const QString &s) { return s.startsWith("INSERT INTO") && ++n == 2; });
    EXPECT_THROW(egysoros_ugyfelek(conn), DatabaseError);
    // Only the seeded R1 row remains: neither the deletion of the old rows nor the first new row
    // survived the failure.
    EXPECT_EQ(sorok("SELECT KOD FROM ugyfelek"), v({"R1"}));
    n = 0;
    // The first INSERT touching mktet fails, which comes after the headers were already written to
    // mszkifej.
    conn.setFailureHook([&n](const QString &s) { return s.contains("mktet") && s.startsWith("INSERT") && ++n == 1; });
    EXPECT_THROW(egysoros_szamlak(conn), DatabaseError);
    // Both tables hold only their seeded rows, so the headers written before the failure were
    // undone with it.
    EXPECT_EQ(sorok("SELECT KOD FROM mszkifej UNION ALL SELECT KOD FROM mktet"), (v({"2019-00001", "2019-00001"})));
    // Clears the hook so later statements, including the fixture's own, run normally.
    conn.setFailureHook({});
}

TEST_F(KonverzioTest, Edition200SettingsTakeKellogoAndTheContactsButNoSoundOrSiteCode)
{
    fp200();
    // kellsound and telephelykod are set beforehand; afterwards they are NULL, so this edition's
    // import neither keeps nor fills them.
    sql("INSERT INTO system (AKTEV, kellsound, telephelykod) VALUES ('2019', 1, '12')");
    EXPECT_EQ(fp200_rendszeradatok(conn), 1);
    // AKTHO keeps its leading zero ("05"), and the contact fields telefon, fax and email are
    // filled while web, euadoszam, iban_code and SZAMLASZAM stay NULL.
    EXPECT_EQ(sorok("SELECT AKTEV, AKTHO, TULAJDONOS, ADOSZAM, CIM, BANK, VAROS, IRSZAM, ALAIRAS, kelllogo, kelljelszo,"
                    " kellkeses, SZ_SZOVEG, K_SZOVEG, JELSZO, kellszoveg, TULAJDON1, leporello, PELDANYSZ, telefon, fax,"
                    " email, kellsound, telephelykod, web, euadoszam, iban_code, SZAMLASZAM FROM system"),
              (v({"2012|05|Wendugrimo Kft.|12345678-2-41|Kossuth Lajos utca 12.|11773016-12345678|Győr|9021|"
                           "Nagy Éva|1|0|1|Számla lábléc: köszönjük!|Kísérő szöveg|jelszo|1|Wendugrimo Kereskedelmi Kft.|0|2|"
                           "+36 96 123 456|+36 96 123 457|iroda@example.hu|NULL|NULL|NULL|NULL|NULL|NULL"})));
}

TEST_F(KonverzioTest, Edition200CustomersAndItemsFromLevel7)
{
    fp200();
    regiAdatok();
    std::vector<QString> lista;
    Kijelzo k;
    // Reused for both commands; the list is cleared in between.
    k.sor = [&](int hol, const QString &kod, const QString &nev) { lista.push_back(QString::number(hol) + ":" + kod + " " + nev); };
    EXPECT_EQ(fp200_ugyfelek(conn, k), 2);
    EXPECT_EQ(lista, (std::vector<QString>{"1:U0002 Őrség Fa Kft.", "2:U0001 Kis Pál"}));
    // TELEFAX and ADOSZAM are separate values here, unlike the single-line edition, where the fax
    // number doubles as the tax number.
    EXPECT_EQ(sorok("SELECT KOD, NEV1, NEV2, IRSZAM, TAVOLSAG, VAROS, CIM, BANK, TELEFON, TELEFAX, INFORMACIO, FIZMOD,"
                    " ATUT_HAT, ADOSZAM, SZURO, F_KOD, KEDVEZMENY FROM ugyfelek ORDER BY id"),
              (v({"U0002|Őrség Fa Kft.|Asztalosüzem|9941|250|Őriszentpéter|Templom tér 3.|10400000-00000000|"
                           "94/123-456|94/123-457|Szállítás csütörtökön|átutalás|15|87654321-2-18|NULL|NULL|NULL",
                           "U0001|Kis Pál||1011|0|Budapest|Fő u. 1.|||||készpénz|0||NULL|NULL|NULL"})));
    lista.clear();
    EXPECT_EQ(fp200_cikktorzs(conn, k), 2);
    EXPECT_EQ(lista, (std::vector<QString>{"1:T0002 Gyalult léc 2 m", "2:T0001 Csavarhúzó készlet"}));
    // A negative binary value (ERTEK -1250.75) and the purchase-price fields MAXBESZAR and
    // UTBESZAR come over; VONALKOD does not.
    EXPECT_EQ(sorok("SELECT KOD, NEV, INFORMACIO, AFA, KESZLET, BESZAR, ELADAR, ITJSZTJ, MEGYSEG, OKESZLET, SZAM,"
                    " ERTEK, EGYSEGAR, MAXBESZAR, UTBESZAR, VONALKOD, SZURO, BIZOMANYOS FROM cikktorzs ORDER BY id"),
              (v({"T0002|Gyalult léc 2 m|Bükk, gőzölt|27|10.0|99.75|1234.0|1610|fm|2.0|4|-1250.75|450.25|500.0|480.0|NULL|NULL|NULL",
                           "T0001|Csavarhúzó készlet||5|12.0|1000.0|1236.0||db|0.0|4|0.0|0.0|0.0|0.0|NULL|NULL|NULL"})));
}

TEST(KonverzioKerekites, HalvesGoToTheEvenNeighbour)
{
    // Halves go to the even neighbour in both directions (2.5 to 2, 3.5 to 4, -2.5 to -2); other
    // values go to the nearest whole number (10.49 to 10, 10.51 to 11).
    const std::pair<double, double> esetek[] = {{2.5, 2}, {3.5, 4}, {1234.5, 1234}, {1235.5, 1236}, {-2.5, -2},
                                                {10.49, 10}, {10.51, 11}, {0, 0}};
    // Streaming the input after the check names the failing case in the output.
    for (auto [be, ki] : esetek)
        EXPECT_EQ(kerekit(be), ki) << be;
}

// The level 7 reader on what the independent writer made: binary numbers
// (I, +, O with negative values), memos and deleted records.
TEST_F(KonverzioTest, Level7ReaderGivesTheFieldsTheWriterStored)
{
    fp200();
    DbfTable t;
    // The folder and the table name are set separately; the same object is reopened below with
    // only TableName changed.
    t.FilePath = QStringLiteral(".\\forras_fp_szamla200\\");
    t.TableName = QStringLiteral("ugyfelek.dbf");
    t.CodePage = QStringLiteral("UTF-8");
    t.ReadOnly = true;
    t.open();
    // The fixture's header marks level 7, the layout with 32-byte field names.
    EXPECT_EQ(t.fileLevel(), 7);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    // A negative value read from a binary integer field.
    EXPECT_EQ(t.fieldByName("FKOD").asInteger(), -3);
    EXPECT_DOUBLE_EQ(t.fieldByName("KEDVEZMENY").asFloat(), 2.5);
    EXPECT_TRUE(t.fieldByName("SZURO").asBoolean());
    // next moves to the following record, and recNo counts from 1.
    t.next();
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    // An empty memo reads as null, not as an empty string.
    EXPECT_TRUE(t.fieldByName("INFORMACIO").isNull());
    t.next();
    // Two records and two next calls: the table is at its end.
    EXPECT_TRUE(t.eof());
    t.close();
    // After close, the same object opens another table in the same folder.
    t.TableName = QStringLiteral("cikktorzs.dbf");
    t.open();
    EXPECT_DOUBLE_EQ(t.fieldByName("ERTEK").asFloat(), -1250.75);
    EXPECT_DOUBLE_EQ(t.fieldByName("KESZLET").asFloat(), 10.5);
    // The barcode comes back as text, so its leading digits are kept exactly.
    EXPECT_EQ(t.fieldByName("VONALKOD").asString(), "5991234567890");
}

namespace {
// The first record's text of a memo field as python3-dbfread reads it
// (dBase IV files; it does not read level 7).
QString dbfreadMemo(const QString &fajl, const QString &mezo)
{
    QProcess p;
    // Prefers the system interpreter when it exists; otherwise python3 is looked up on PATH.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // cp852 with strict decoding makes dbfread exit with an error on bytes it cannot decode; a
    // None memo prints as empty text, and trailing NUL padding is stripped.
    p.start(python, {"-c",
                     "import dbfread, sys\n"
                     "t = dbfread.DBF(sys.argv[1], encoding='cp852', char_decode_errors='strict')\n"
                     "sys.stdout.write((next(iter(t))[sys.argv[2]] or '').rstrip('\\0'))\n",
                     fajl, mezo});
    // Waits at most 30 seconds; a timeout or error exit records a non-fatal failure and returns
    // empty text, which the caller's isEmpty check also reports.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "dbfread: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Sets every record's pointer of a memo field to a block far past the file.
void mutatoMessze(const QString &fajl, const QString &mezo)
{
    QFile f(fajl);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // The low three bits of the version byte are 4 in level 7 files, whose field descriptors are
    // laid out differently.
    const bool szint7 = (uchar(b[0]) & 7) == 4;
    // Standard dBase header: record count at byte 4, header length at byte 8, record length at
    // byte 10, all little-endian.
    const int n = int(qFromLittleEndian<quint32>(b.constData() + 4));
    const int fejHossz = qFromLittleEndian<quint16>(b.constData() + 8);
    const int rekHossz = qFromLittleEndian<quint16>(b.constData() + 10);
    // Level 7 descriptors start at byte 68, dBase III/IV ones at byte 32; the field offset starts
    // at 1 because each record begins with its deletion flag.
    int poz = szint7 ? 68 : 32, eltolas = 1;
    // The descriptor list ends with the 0x0D byte.
    while (b[poz] != '\x0D') {
        // A name is NUL-padded: 32 bytes in level 7, 11 otherwise; the field width sits at
        // descriptor offset 33 or 16.
        const QByteArray nev = b.mid(poz, szint7 ? 32 : 11).split('\0').first();
        const int szel = uchar(b[poz + (szint7 ? 33 : 16)]);
        if (nev == mezo.toLatin1()) {
            for (int i = 0; i < n; ++i)
                b.replace(fejHossz + i * rekHossz + eltolas, szel, QByteArray::number(99999).rightJustified(szel, ' '));
            // readAll left the position at the end; the buffer keeps its size, so writing from the
            // start overwrites the file exactly.
            f.seek(0);
            f.write(b);
            return;
        }
        // Otherwise the record offset moves past this field's width and the next descriptor is
        // read: 48 bytes on in level 7, 32 otherwise.
        eltolas += szel;
        poz += szint7 ? 48 : 32;
    }
    // Reached only when no descriptor carries the requested name.
    ADD_FAILURE() << "no field " << mezo.toStdString();
}
}

// A memo whose text cannot be read whole (its file missing, empty or cut
// short, its pointer past the file's end) stops every import that takes
// memos, naming the file, the record and the field; the target stays as it
// was. The fixtures come from independent writers; dbfread confirms the
// damaged record holds a text.
TEST_F(KonverzioTest, DamagedMemosAreRefusedNamingFileRecordAndField)
{
    // One import command with its folder, its table and memo files, the memo field to damage, and
    // which fixture it needs.
    struct Parancs {
        std::function<int(Connection &)> futtat;
        const char *mappa, *tabla, *memo, *mezo;
        bool egysoros;
    } parancsok[] = {
        {[](Connection &c) { return egysoros_rendszeradatok(c); }, "forras", "system.dbf", "system.dbt", "SZ_SZOVEG", true},
        {[](Connection &c) { return egysoros_ugyfelek(c); }, "forras", "ugyfelek.dbf", "ugyfelek.dbt", "INFORMACIO", true},
        {[](Connection &c) { return egysoros_cikktorzs(c); }, "forras", "cikktorzs.dbf", "cikktorzs.dbt", "INFORMACIO", true},
        {[](Connection &c) { return fp200_rendszeradatok(c); }, "forras_fp_szamla200", "System.DBF", "System.dbt",
         "SZ_SZOVEG", false},
        {[](Connection &c) { return fp200_ugyfelek(c); }, "forras_fp_szamla200", "ugyfelek.dbf", "ugyfelek.dbt",
         "INFORMACIO", false},
        {[](Connection &c) { return fp200_cikktorzs(c); }, "forras_fp_szamla200", "cikktorzs.dbf", "cikktorzs.dbt",
         "INFORMACIO", false},
    };
    // A kind of damage and the phrase the error message must contain for it.
    struct Serules {
        const char *nev, *ok;
    } serulesek[] = {
        {"hiányzik", "hiányzik a memófájl"},
        {"üres", "üres"},
        {"csonka", "a memó csonka"},
        {"túlmutat", "végén túl mutat"},
    };
    regiAdatok();
    for (const Parancs &p : parancsok) {
        const QString mappa = QString::fromLatin1(p.mappa);
        // Only for the dBase IV fixtures, since dbfread does not read level 7: the damaged record
        // must really hold a text, or the refusal would prove nothing.
        if (p.egysoros) {
            EXPECT_FALSE(dbfreadMemo(forrasok() + "egysoros/" + p.tabla, p.mezo).isEmpty()) << p.tabla;
        }
        for (const Serules &s : serulesek) {
            SCOPED_TRACE(std::string(p.mappa) + "/" + p.tabla + " " + s.nev);
            // Each damage starts from a fresh copy, so the previous case's damage does not carry
            // over.
            p.egysoros ? egysoros() : fp200();
            const QString memo = path(mappa + "/" + p.memo);
            const QString tabla = path(mappa + "/" + p.tabla);
            const QString fajta = QString::fromUtf8(s.nev);
            if (fajta == QStringLiteral("hiányzik")) {
                ASSERT_TRUE(QFile::remove(memo));
            } else if (fajta == QStringLiteral("üres")) {
                ASSERT_TRUE(QFile::resize(memo, 0));
            } else if (fajta == QStringLiteral("csonka")) {
                ASSERT_TRUE(QFile::resize(memo, 512 + 8 + 3));   // into the first text
            } else {
                // The remaining kind, "túlmutat": the table's pointers are moved past the end of
                // the memo file.
                mutatoMessze(tabla, p.mezo);
            }
            // A snapshot of the whole database taken before the import, compared once it has
            // failed.
            const QString elotte = adatbazis_kep(conn);
            try {
                p.futtat(conn);
                // Reached only if the command returns normally, which counts as a failure.
                ADD_FAILURE() << "imported";
            } catch (const DatabaseError &e) {
                // The damaged text is in the first record, so the message must name the table
                // file, record 1 and the field.
                const QString vart = QStringLiteral("„%1” tábla 1. rekordjának %2 mezője nem olvasható")
                                         .arg(QString::fromLatin1(p.tabla), QString::fromLatin1(p.mezo));
                EXPECT_TRUE(e.text().contains(vart)) << e.text().toStdString();
                EXPECT_TRUE(e.text().contains(QString::fromUtf8(s.ok))) << e.text().toStdString();
            }
            EXPECT_EQ(adatbazis_kep(conn), elotte);
        }
    }
    // Whole again, the same commands take the texts.
    egysoros();
    // Three records, one deleted.
    EXPECT_EQ(egysoros_ugyfelek(conn), 3 - 1);
    // Exactly one of the two customers has a non-empty information text.
    EXPECT_EQ(sorok("SELECT INFORMACIO FROM ugyfelek WHERE INFORMACIO <> ''").size(), 1u);
}

namespace {
// What python3-dbfread sees in a single-line file: "#" gives the header's
// record count and the records it reads (it reads up to the end-of-file
// mark, whatever the count says); a field name gives the field's bytes in
// the record (1-based among the records not deleted), quoted as our
// messages quote them.
QString dbfreadNyers(const QString &fajl, int rekord, const QString &mezo)
{
    QProcess p;
    // raw=True yields each field's bytes undecoded, so the messages' quoting can be compared byte
    // for byte.
    p.start("/usr/bin/python3",
            {"-c",
             "import dbfread, sys\n"
             "t = dbfread.DBF(sys.argv[1], encoding='cp852', raw=True)\n"
             "if sys.argv[3] == '#':\n"
             "    print(t.header.numrecords, len(t) + len(t.deleted))\n"
             "else:\n"
             "    b = list(t)[int(sys.argv[2]) - 1][sys.argv[3]].strip(b' ')\n"
             "    print(''.join(chr(c) if 0x20 <= c < 0x7f else '\\\\x%02x' % c for c in b))\n",
             fajl, QString::number(rekord), mezo});
    // The same handling as in dbfreadMemo: an error or a timeout records a failure and returns
    // empty text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "dbfread: " << p.readAllStandardError().toStdString();
        return {};
    }
    // trimmed drops the newline that print adds.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Returns the database file's bytes for a byte-for-byte comparison, or a marker text when the file
// cannot be opened.
QByteArray fajlTartalma(const QString &fajl)
{
    QFile f(fajl);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nem olvasható)");
}
}

// Damaged values and headers, one folder of hibas/ each (hibas.py makes
// them from the sound fixtures): numbers that are none (letters, inner
// blanks, the other decimal marks, NUL bytes, the overflow's asterisks,
// nan and inf in whole and real fields), days that are none, a flag that
// is none, a binary real holding NaN, and headers counting fewer records
// than the file holds. Each import refuses the file, naming the file, the
// record and the field or the counts; the database stays as it was to the
// byte. For the dBase IV files dbfread confirms what the file holds.
TEST_F(KonverzioTest, DamagedValuesAndHeadersAreRefusedLeavingTheDatabaseAsItWas)
{
    using Parancs = int (*)(Connection &);
    // Captureless lambdas convert to plain function pointers, so every case can hold its command
    // as a Parancs.
    const Parancs ugyfelek = [](Connection &c) { return egysoros_ugyfelek(c); };
    const Parancs cikkek = [](Connection &c) { return egysoros_cikktorzs(c); };
    const Parancs szamlak = [](Connection &c) { return egysoros_szamlak(c); };
    const Parancs rendszer = [](Connection &c) { return egysoros_rendszeradatok(c); };
    const Parancs varosok = [](Connection &c) { return egysoros_telepulesek(c); };
    const Parancs fpUgyfelek = [](Connection &c) { return fp200_ugyfelek(c); };
    const Parancs fpCikkek = [](Connection &c) { return fp200_cikktorzs(c); };
    const Parancs fpRendszer = [](Connection &c) { return fp200_rendszeradatok(c); };
    // One folder of damaged files, the command that must refuse it, and the file, record and field
    // the message names together with its reason.
    struct Eset {
        const char *eset;
        Parancs parancs;
        const char *fajl;
        int rekord;          // physical, 1-based; 0: the header's count
        const char *mezo;
        const char *miert;   // after "„<file>” tábla <n>. rekordjának <field> mezője nem olvasható: "
    } esetek[] = {
        {"ugyfel_atut_betu", ugyfelek, "ugyfelek.dbf", 1, "ATUT_HAT", "„12a” nem érvényes szám"},
        {"ugyfel_atut_nul", ugyfelek, "ugyfelek.dbf", 2, "ATUT_HAT", "„\\x00\\x00\\x00” nem érvényes szám"},
        {"ugyfel_atut_nan", ugyfelek, "ugyfelek.dbf", 1, "ATUT_HAT", "„nan” nem érvényes szám"},
        {"cikk_eladar_szokoz", cikkek, "cikktorzs.dbf", 1, "ELADAR", "„12 500.00” nem érvényes szám"},
        {"cikk_eladar_pontvesszo", cikkek, "cikktorzs.dbf", 2, "ELADAR", "„1.234,50” nem érvényes szám"},
        {"cikk_beszar_abc", cikkek, "cikktorzs.dbf", 2, "BESZAR", "„ABC” nem érvényes szám"},
        {"cikk_keszlet_csillag", cikkek, "cikktorzs.dbf", 1, "KESZLET",
         "„************” nem érvényes szám (a csillagok: a szám nem fért el a mezőben)"},
        {"cikk_eladar_inf", cikkek, "cikktorzs.dbf", 2, "ELADAR", "„inf” nem érvényes szám"},
        {"szamla_szamlft_inf", szamlak, "mszkifej.dbf", 2, "SZAMLFT", "„inf” nem érvényes szám"},
        {"tetel_keszlet_minusz_nan", szamlak, "mktet.dbf", 1, "KESZLET", "„-nan” nem érvényes szám"},
        {"rendszer_peldany_nan", rendszer, "system.dbf", 1, "PELDANYSZ", "„nan” nem érvényes szám"},
        {"szamla_datum_13ho", szamlak, "mszkifej.dbf", 1, "DATUM", "„20181345” nem érvényes dátum"},
        {"szamla_fizhat_betu", szamlak, "mszkifej.dbf", 2, "FIZ_HAT", "„abcdefgh” nem érvényes dátum"},
        {"tetel_datum_feb30", szamlak, "mktet.dbf", 2, "DATUM", "„20180230” nem érvényes dátum"},
        {"rendszer_jelszo_x", rendszer, "system.dbf", 1, "KELLJELSZO", "„X” nem érvényes logikai érték"},
        {"ugyfel_darab_kevesebb", ugyfelek, "ugyfelek.dbf", 0, nullptr, "a fejléce szerint 1 rekordja van, de a fájlban 3 rekord áll"},
        {"cikk_darab_nulla", cikkek, "cikktorzs.dbf", 0, nullptr, "a fejléce szerint 0 rekordja van, de a fájlban 2 rekord áll"},
        {"varos_darab_kevesebb", varosok, "varosok.dbf", 0, nullptr, "a fejléce szerint 2 rekordja van, de a fájlban 4 rekord áll"},
        {"tetel_darab_kevesebb", szamlak, "mktet.dbf", 0, nullptr, "a fejléce szerint 1 rekordja van, de a fájlban 2 rekord áll"},
        {"fp_ugyfel_atut_nan", fpUgyfelek, "ugyfelek.dbf", 1, "ATUT_HAT", "„nan” nem érvényes szám"},
        {"fp_rendszer_peldany_betu", fpRendszer, "System.DBF", 1, "PELDANYSZ", "„2x” nem érvényes szám"},
        {"fp_cikk_keszlet_nan", fpCikkek, "cikktorzs.dbf", 2, "KESZLET", "a tárolt érték nem véges szám"},
        {"fp_cikk_darab_kevesebb", fpCikkek, "cikktorzs.dbf", 0, nullptr, "a fejléce szerint 1 rekordja van, de a fájlban 2 rekord áll"},
    };
    // Every folder the script made has its case here.
    QStringList varatlan = QDir(forrasok() + "hibas").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Each case removes its own folder name: removeOne fails for a case without a folder, and
    // whatever remains is a folder without a case.
    for (const Eset &e : esetek)
        EXPECT_TRUE(varatlan.removeOne(QString::fromLatin1(e.eset))) << e.eset;
    EXPECT_TRUE(varatlan.isEmpty()) << varatlan.join(' ').toStdString();

    regiAdatok();
    // An old sound row alongside the other seeded rows, so every table has something to keep.
    sql("INSERT INTO hang (KOD, NEV) VALUES ('x', 'régi')");
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.eset);
        const QString eset = QString::fromLatin1(e.eset);
        // The "fp_" prefix picks the 2.0.0 fixture and folder.
        const bool fp = eset.startsWith("fp_");
        fp ? fp200() : egysoros();
        const QString mappa = fp ? "forras_fp_szamla200" : "forras";
        // The damaged files are laid over a fresh copy of the fixture; each target is removed
        // first because QFile::copy does not overwrite.
        for (const QFileInfo &fi : QDir(forrasok() + "hibas/" + eset).entryInfoList(QDir::Files)) {
            QFile::remove(path(mappa + "/" + fi.fileName()));
            ASSERT_TRUE(QFile::copy(fi.filePath(), path(mappa + "/" + fi.fileName())));
        }
        const QString fajl = QString::fromLatin1(e.fajl);
        const QString vart = e.rekord > 0
                                 ? QStringLiteral("„%1” tábla %2. rekordjának %3 mezője nem olvasható: %4.")
                                       .arg(fajl)
                                       .arg(e.rekord)
                                       .arg(QString::fromLatin1(e.mezo), QString::fromUtf8(e.miert))
                                 : QStringLiteral("„%1” tábla sérült: %2.").arg(fajl, QString::fromUtf8(e.miert));
        // dbfread reads only the dBase IV files, so the 2.0.0 cases are not cross-checked.
        if (!fp) {
            // Header cases have no field, so "#" asks for the counts.
            const QString lat = dbfreadNyers(path(mappa + "/" + fajl), e.rekord, e.mezo ? e.mezo : "#");
            // For a value, dbfread's quoted bytes must appear in the expected message; for a
            // header, its two numbers (for example "1 3" for ugyfel_darab_kevesebb) must match the
            // message's "1 ... 3".
            if (e.rekord > 0)
                EXPECT_TRUE(vart.contains("„" + lat + "”")) << lat.toStdString();
            else
                EXPECT_TRUE(vart.contains(QString("szerint %1 rekordja van, de a fájlban %2 rekord")
                                              .arg(lat.section(' ', 0, 0), lat.section(' ', 1, 1))))
                    << lat.toStdString();
        }
        // Both the logical image and the raw file bytes are saved, so the check catches any
        // change, even a write that was later undone.
        const QString kep = adatbazis_kep(conn);
        const QByteArray bajtok = fajlTartalma(path(databaseFile));
        try {
            e.parancs(conn);
            ADD_FAILURE() << "imported";
        } catch (const DatabaseError &hiba) {
            EXPECT_TRUE(hiba.text().contains(vart)) << hiba.text().toStdString();
        }
        EXPECT_EQ(adatbazis_kep(conn), kep);
        EXPECT_EQ(fajlTartalma(path(databaseFile)), bajtok);
    }
}

namespace {
// The records of a single-line file as python3-dbfread reads them, one
// "a|b|..." a record, sorted: for each "FIELD:how", t the text, n a number
// (a blank one counts 0, as the import stores it), k a number rounded
// halves to even, d a date (a blank one NULL).
QStringList dbfreadSorok(const QString &fajl, const QStringList &mezok)
{
    // f returns the text as it is; for a date it gives ISO form or NULL; for a number it turns
    // None into 0 and prints it with %.15g, after Python's round, which sends halves to even, when
    // the field is marked k.
    QProcess p;
    p.start("/usr/bin/python3",
            QStringList{"-c",
                        "import dbfread, sys\n"
                        "def f(v, how):\n"
                        "    if how == 't': return v\n"
                        "    if how == 'd': return 'NULL' if v is None else v.isoformat()\n"
                        "    v = 0 if v is None else v\n"
                        "    return '%.15g' % (round(v) if how == 'k' else v)\n"
                        "t = dbfread.DBF(sys.argv[1], encoding='cp852', char_decode_errors='strict')\n"
                        "mezok = [m.split(':') for m in sys.argv[2:]]\n"
                        "print('\\n'.join(sorted('|'.join(f(r[n], h) for n, h in mezok) for r in t)))\n",
                        fajl}
                + mezok);
    // The same handling as in the other dbfread helpers: an error or a timeout records a failure
    // and returns an empty list.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "dbfread: " << p.readAllStandardError().toStdString();
        return {};
    }
    // One line per record, so the result splits into the same shape as lekerdezes_sorai gives.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
}
}

// What sound files may hold at the edges (szelso/, from hibas.py): blank
// numbers, blank and zero dates, a minus sign, leading zeros, fewer
// decimals than the field has. They import, every value as dbfread reads it.
TEST_F(KonverzioTest, EdgeValuesOfSoundFilesImportAsDbfreadReadsThem)
{
    egysoros();
    // The edge-case files replace their counterparts in a fresh single-line copy; each target is
    // removed first because QFile::copy does not overwrite.
    for (const QFileInfo &fi : QDir(forrasok() + "szelso").entryInfoList(QDir::Files)) {
        QFile::remove(path("forras/" + fi.fileName()));
        ASSERT_TRUE(QFile::copy(fi.filePath(), path("forras/" + fi.fileName())));
    }
    // One import command, its source file, the fields with how dbfread should render them, and a
    // query that renders the same columns the same way.
    struct Tabla {
        std::function<int(Connection &)> parancs;
        const char *fajl;
        QStringList mezok;   // as dbfreadSorok takes them
        const char *lekerdezes;
    } tablak[] = {
        {[](Connection &c) { return egysoros_cikktorzs(c); }, "cikktorzs.dbf",
         {"KOD:t", "KESZLET:k", "BESZAR:n", "ELADAR:k", "OKESZLET:k", "SZAM:n", "ERTEK:n", "OERTEK:n", "EGYSEGAR:n",
          "MAXBESZAR:n", "UTBESZAR:n"},
         "SELECT KOD, printf('%.15g', KESZLET), printf('%.15g', BESZAR), printf('%.15g', ELADAR),"
         " printf('%.15g', OKESZLET), printf('%.15g', SZAM), printf('%.15g', ERTEK), printf('%.15g', OERTEK),"
         " printf('%.15g', EGYSEGAR), printf('%.15g', MAXBESZAR), printf('%.15g', UTBESZAR) FROM cikktorzs"},
        {[](Connection &c) { return egysoros_ugyfelek(c); }, "ugyfelek.dbf", {"KOD:t", "TAVOLSAG:n", "ATUT_HAT:n"},
         "SELECT KOD, printf('%.15g', TAVOLSAG), printf('%.15g', ATUT_HAT) FROM ugyfelek"},
        {[](Connection &c) { return egysoros_szamlak(c); }, "mszkifej.dbf",
         {"KOD:t", "POTL_FT:n", "NY_PELDANY:n", "SZAMLFT:n", "DATUM:d", "FIZ_HAT:d", "TELJ_DAT:d"},
         "SELECT KOD, printf('%.15g', POTL_FT), printf('%.15g', NY_PELDANY), printf('%.15g', SZAMLFT), date(DATUM),"
         " date(FIZ_HAT), date(TELJ_DAT) FROM mszkifej"},
        {[](Connection &c) { return egysoros_szamlak(c); }, "mktet.dbf",
         {"KOD:t", "KESZLET:n", "EGYSEGAR:n", "AFA:n", "DATUM:d", "ERTEK:n", "AFAERTEK:n"},
         "SELECT KOD, printf('%.15g', KESZLET), printf('%.15g', EGYSEGAR), printf('%.15g', AFA), date(DATUM),"
         " printf('%.15g', ertek), printf('%.15g', AFAERTEK) FROM mktet"},
    };
    // Each import must bring in some rows; both sides print numbers with %.15g, so equal values
    // give equal strings.
    for (const Tabla &t : tablak) {
        SCOPED_TRACE(t.fajl);
        EXPECT_GT(t.parancs(conn), 0);
        QStringList mi = lekerdezes_sorai(conn, QString::fromLatin1(t.lekerdezes));
        // Sorted to match dbfreadSorok's order.
        mi.sort();
        EXPECT_EQ(mi, dbfreadSorok(path(QStringLiteral("forras/") + t.fajl), t.mezok));
    }
    // The edges are there: a blank price and a blank payment date came over.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs WHERE BESZAR = 0 AND ELADAR = -1236").toInt(), 1);
    // Blank dates became NULL in both date columns of one invoice.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mszkifej WHERE FIZ_HAT IS NULL AND TELJ_DAT IS NULL").toInt(), 1);
}
