// Invoice numbers, long numbers, the paid and cash rules and the derived
// values of the lists.

#include "dataset.h"
#include "errors.h"
#include "fixture.h"
#include "schema.h"
#include "urendszeradatok.h"
#include "uszamla.h"

namespace {
class SzamTest : public DbFixture {
protected:
    QString next(const QStringList &stored, bool tartalek = true, const QString &table = "mszkifej")
    {
        sql("DELETE FROM " + table);
        for (const QString &k : stored)
            conn.exec("INSERT INTO " + table + " (KOD) VALUES (?)", {k});
        Dataset fej(&conn, table);
        Schema::declare(fej, table, {"KOD", "id"});
        // Only the foreign table gets an explicit order, so in the domestic table the dataset's
        // last row is the last one inserted, while in the foreign table the highest number ends up
        // last.
        if (table == "mszkifej_deviza")
            fej.setOrder("kod Asc");
        fej.open();
        // The table is emptied and refilled with exactly the given numbers, in the given order, on
        // every call, so each case starts from the same state.
        return szamla::kovetkezo_szam(fej, tartalek);
    }
};
}

TEST_F(SzamTest, NextNumber)
{
    // The year prefix comes from aktev alone: in the third case a stored 2018 number still gives a
    // 2019 number, counting on from 57 to 58.
    rendszeradatok.aktev = "2019";
    struct Case {
        QStringList stored;
        const char *expected;
    } cases[] = {
        {{}, "2019-00001"},
        {{"2019-00041", "2019-00042"}, "2019-00043"},
        {{"2018-00057"}, "2019-00058"},                        // the year plays no part
        {{"2019-00010", "2019-00003"}, "2019-00004"},          // the stored order's last header decides
        {{"2019 00012"}, "2019-00013"},
        {{"2019- 0012"}, "2019-00001"},                        // a blank sixth character counts as 0
        {{""}, "2019-00001"},
    };
    // A failing case is reported with its stored numbers joined by commas.
    for (const Case &c : cases)
        EXPECT_EQ(next(c.stored), QString::fromUtf8(c.expected)) << c.stored.join(",").toStdString();
}

TEST_F(SzamTest, TakenNumbersAreSkippedAndTheRangeEnds)
{
    rendszeradatok.aktev = "2019";
    // The last stored header is not the highest: its successor is taken.
    EXPECT_EQ(next({"2019-00003", "2019-00004", "2019-00005", "2019-00002"}), "2019-00006");
    // After 99999 the count would need a sixth digit, so the call throws PlatformError, while a
    // stored 99998 still yields 99999.
    EXPECT_THROW(next({"2019-99999"}), PlatformError);
    EXPECT_EQ(next({"2019-99998"}), "2019-99999");
    // A letter among the counting digits throws ConvertError and does not fall back to the first
    // number.
    EXPECT_THROW(next({"2019-0001x"}), ConvertError);
    // Without the fall-backs an empty number cannot be converted.
    EXPECT_THROW(next({""}, false, "mszkifej_deviza"), ConvertError);
    // The foreign list is ordered by number: its last header is the highest.
    EXPECT_EQ(next({"2019-00007", "2019-00002"}, false, "mszkifej_deviza"), "2019-00008");
}

// The long number is the short one, then the suffix, then "/" and the site code; with an empty
// site code the last part is left off.
TEST_F(SzamTest, LongNumberAndRules)
{
    rendszeradatok.telephelykod = "";
    EXPECT_EQ(szamla::hosszu_szam("2019-00043", "/BSZ"), "2019-00043/BSZ");
    rendszeradatok.telephelykod = "02";
    EXPECT_EQ(szamla::hosszu_szam("2019-00043", "/BSZ"), "2019-00043/BSZ/02");
    EXPECT_EQ(szamla::hosszu_szam("2019-00042", "/DEV"), "2019-00042/DEV/02");
    EXPECT_TRUE(szamla::fizetve("2019.03.15"));
    // Both 1900.01.01 and 1899.12.30 count as unpaid, as does an empty date.
    EXPECT_FALSE(szamla::fizetve("1900.01.01"));
    EXPECT_FALSE(szamla::fizetve("1899.12.30"));
    EXPECT_FALSE(szamla::fizetve(""));
    EXPECT_TRUE(szamla::keszpenzes(QStringLiteral("Készpénz")));
    EXPECT_FALSE(szamla::keszpenzes(QStringLiteral("Átutalás")));
    // Only the exact spelling "Készpénz" counts as cash, so a lower-case "készpénz" does not.
    EXPECT_FALSE(szamla::keszpenzes(QStringLiteral("készpénz")));
}

TEST_F(SzamTest, DerivedHeaderAndLineValues)
{
    sql("INSERT INTO mszkifej (KOD, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP5, ALAP18, ALAP27, FIZMOD, TELJESITVE)"
        " VALUES ('2019-00001', 104, 27, 130, 4, 0, 0, 100, 'Készpénz', NULL),"
        " ('2019-00002', 100, 27, 127, 0, 0, 0, 100, 'Átutalás', NULL),"
        " ('2019-00003', 100, 27, 127, 0, 0, 0, 100, 'Átutalás', '2019-04-01')");
    Dataset fej(&conn, "mszkifej");
    Schema::declareAll(fej, "mszkifej");
    fej.addCalcField("brutto_ertek", FieldKind::Currency);
    fej.setOnCalcFields([](DatasetBase &d) { szamla::fej_szarmaztatott(d, false); });
    fej.open();
    // First row: the gross is SZAMLFT 104 plus AFA_ERTEK 27, which is 131. The rounding is 131
    // minus MINDOSSZESEN 130, which is 1. The 27 % VAT of the 100 base is 27, so ossz27 is 127,
    // and ossz0 is the 4 zero-rate base.
    EXPECT_DOUBLE_EQ(fej.fieldByName("brutto_ertek").asFloat(), 131);
    EXPECT_DOUBLE_EQ(fej.fieldByName("kerekites").asFloat(), 1);
    EXPECT_DOUBLE_EQ(fej.fieldByName("afa27").asFloat(), 27);
    EXPECT_DOUBLE_EQ(fej.fieldByName("ossz27").asFloat(), 127);
    EXPECT_DOUBLE_EQ(fej.fieldByName("ossz0").asFloat(), 4);
    // A cash invoice reads as settled ("F") even though TELJESITVE is NULL. A transfer reads as
    // settled only once it has a payment date.
    EXPECT_EQ(fej.fieldByName("CTELJESITVE").asString(), "F");   // cash
    fej.next();
    EXPECT_EQ(fej.fieldByName("CTELJESITVE").asString(), "");    // transfer, unpaid
    fej.next();
    EXPECT_EQ(fej.fieldByName("CTELJESITVE").asString(), "F");   // transfer, paid
    // Stored when the list posts the row.
    fej.edit();
    fej.post();
    // The values worked out for the row are written into their own columns, so the third row
    // stores "F" and afa27 as the real 27.0.
    EXPECT_EQ(scalar("SELECT CTELJESITVE || '/' || afa27 FROM mszkifej WHERE KOD='2019-00003'").toString(), "F/27.0");

    rendszeradatok.aktho = "TAM";
    sql("INSERT INTO mktet (KOD, KESZLET, EGYSEGAR, AFA) VALUES ('x', 2, 50, 27), ('x', 3, 10, 0), ('x', 1, 8, 25)");
    Dataset tet(&conn, "mktet");
    Schema::declare(tet, "mktet", {"KOD", "KESZLET", "EGYSEGAR", "AFA", "id"});
    tet.addCalcField("ertek", FieldKind::Currency);
    tet.addCalcField("brutto_ertek", FieldKind::Currency);
    tet.addCalcField("cafa", FieldKind::String, 3);
    tet.setOnCalcFields([](DatasetBase &d) { szamla::tetel_szarmaztatott(d); });
    tet.open();
    // Each line's net is KESZLET × EGYSEGAR, here 2 × 50 = 100, and its gross adds the 27 % VAT,
    // giving 127.
    EXPECT_DOUBLE_EQ(tet.fieldByName("ertek").asFloat(), 100);
    EXPECT_DOUBLE_EQ(tet.fieldByName("brutto_ertek").asFloat(), 127);
    EXPECT_EQ(tet.fieldByName("cafa").asString(), "27%");
    tet.next();
    // A 0 % line shows the text of aktho ("TAM"), and the 25 % line in the next row shows nothing.
    EXPECT_EQ(tet.fieldByName("cafa").asString(), "TAM");
    tet.next();
    EXPECT_EQ(tet.fieldByName("cafa").asString(), "");
}

TEST(Osszesito, RatesOutsideTheColumnsCountInTheTotalsOnly)
{
    szamla::Osszesito o;
    o.hozzaad(27, 100);
    o.hozzaad(0, 4);
    o.hozzaad(25, 10);
    o.hozzaad(27, 33.33);
    // The net counts every line whatever its rate: 100 + 4 + 10 + 33.33 = 147.33.
    EXPECT_DOUBLE_EQ(o.netto, 147.33);
    // The VAT of each rate once, from its net, to the fillér: 133.33 × 27 %
    // is 35.9991, so 36.00.
    EXPECT_EQ(o.afa, 38.5);
    // The VAT adds 36.00 on the 27 % base of 133.33, 0 on the 0 % base and 2.50 on the 25 % base,
    // which gives 38.5.
    EXPECT_DOUBLE_EQ(o.alap27, 133.33);
    EXPECT_DOUBLE_EQ(o.alap0, 4);
    EXPECT_DOUBLE_EQ(o.alap25, 10);
    // The 10 at 25 % has no base column, so the four bases add up to 137.33, which is less than
    // the net of 147.33.
    EXPECT_LT(o.alap0 + o.alap5 + o.alap18 + o.alap27, o.netto);
}
