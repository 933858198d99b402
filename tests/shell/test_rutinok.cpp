// The main window's shared routines as plain functions, and through the
// window where they touch its datasets.

#include "fixture.h"
#include "formats.h"
#include "ufomenu.h"
#include "ufomenu_rutinok.h"
#include "urendszeradatok.h"

#include <QTimeZone>

TEST(Rutinok, CashRounding)
{
    // Each amount goes to the nearest multiple of 5: 1233 is 3 from 1230 and 2 from 1235, so it
    // becomes 1235. Of the halfway cases, 12.5 is expected to go to 10 and 13.5 to 15. Negative
    // amounts mirror positive ones, so -1238 becomes -1240.
    const std::pair<double, double> cases[] = {
        {1232, 1230}, {1233, 1235}, {1237, 1235}, {1238, 1240}, {1239.4, 1240}, {12.5, 10},
        {13.5, 15},   {-1238, -1240}, {0, 0},     {131.0, 130},  {128.27, 130}, {2.4, 0},
    };
    for (const auto &[in, out] : cases)
        EXPECT_DOUBLE_EQ(rutinok::otrekerekites(in), out) << in;
}

TEST(Rutinok, VatLimit)
{
    using rutinok::AfaLimit;
    const QDateTime jul(QDate(2018, 7, 1), QTime(0, 0));
    const QDateTime jun(QDate(2018, 6, 30), QTime(0, 0));
    // The limit is 100000 inclusive. From 2018-07-01 an amount at or over it is forbidden, and so
    // is 120000 in 2019; on 2018-06-30 the same kind of amount only warns; 99999.99 passes on any
    // date.
    EXPECT_EQ(rutinok::afa_limit(100000, jul), AfaLimit::Tilt);
    EXPECT_EQ(rutinok::afa_limit(99999.99, jul), AfaLimit::Rendben);
    EXPECT_EQ(rutinok::afa_limit(99999.99, QDateTime(QDate(2025, 1, 1), QTime(0, 0))), AfaLimit::Rendben);
    EXPECT_EQ(rutinok::afa_limit(150000, jun), AfaLimit::Figyelmeztet);
    EXPECT_EQ(rutinok::afa_limit(120000, QDateTime(QDate(2019, 1, 1), QTime(0, 0))), AfaLimit::Tilt);

    // The C locale fixes the amount format, so 150000 appears as "150,000.00" at the end of the
    // message.
    Formats::setLocale(QLocale::c());
    const QString tilt = rutinok::afa_limit_uzenet(AfaLimit::Tilt, 150000);
    EXPECT_TRUE(tilt.startsWith("Ez a számlázó program verzió ÁFA érték limitált. (100 ezer Ft alatt)\r"
                                "Nem tartalmazza az online adatszolgáltatást az interneten keresztül az adóhatóság "
                                "felé.\r\rEz a számla nem nyomtatható és nem zárható le. \r\r"
                                "Módosítással csökkentse az ÁFA összértékét a határérték alá, \r"
                                "vagy frissítse a programot az online adatszolgáltatást tartalmazó verzióra.\r\r"
                                "Kérje segítségünket és az esetleges adakonverziót a "));
    EXPECT_TRUE(tilt.endsWith("\r\rAz ÁFA összértéke most: 150,000.00 Ft"));
    const QString warn = rutinok::afa_limit_uzenet(AfaLimit::Figyelmeztet, 150000);
    EXPECT_TRUE(warn.contains("\r\rHa a számla kelte 2018.07.01 vagy későbbi, nem nyomtatható és nem zárható le. "
                              "\r\rMajd megoldás lehet ha csökkenteni az ÁFA összértékét a határérték alá, \r"
                              "vagy frissíti a programot az online adatszolgáltatást tartalmazó verzióra.\r\r"));
}

TEST(Rutinok, AddressCheck)
{
    // The four fields are the postcode, the town, the address and the street name. A case is
    // incomplete when any one of them is empty.
    struct Case {
        const char *irszam, *varos, *cim, *cimnev;
        bool hianyos;
    } cases[] = {
        {"1011", "Budapest", "Fő u. 1.", "Fő", false},
        {"1011", "", "Fő u. 1.", "", true},
        {"", "Budapest", "Fő u. 1.", "Fő", true},
        {"1011", "Budapest", "Fő u. 1.", "", true},
        {" ", " ", " ", " ", false},   // blanks count as filled
    };
    for (const Case &c : cases)
        EXPECT_EQ(rutinok::nav_cim_hianyos(c.irszam, c.varos, c.cim, c.cimnev), c.hianyos) << c.cim;
    // The shared message text is expected to contain exactly three carriage returns.
    EXPECT_EQ(rutinok::nav_cim_uzenet.count('\r'), 3);
}

TEST(Rutinok, TimeStampInUniversalTime)
{
    // The input is at UTC+1, so 14:05:09 is written as 13:05:09; at 00:30 on New Year's Day, the
    // hour back crosses into the previous year.
    const QDateTime local(QDate(2019, 2, 28), QTime(14, 5, 9), QTimeZone(3600));
    EXPECT_EQ(rutinok::datetostr_hosszu(local), "2019-02-28 13:05:09");
    const QDateTime newYear(QDate(2019, 1, 1), QTime(0, 30, 0), QTimeZone(3600));
    EXPECT_EQ(rutinok::datetostr_hosszu(newYear), "2018-12-31 23:30:00");
}

TEST(Rutinok, SoundCommandKeepsThePathWhole)
{
    // The folder with a space stays one argument. The file name loses its surrounding spaces and
    // is joined to the folder with "/", and the redirection parts come after it as separate
    // arguments.
    EXPECT_EQ(rutinok::hang_parancs("/home/a b/számla", "  hangok/udv.wav "),
              QStringList({"sh", "hang.sh", "/home/a b/számla/hangok/udv.wav", ">", "hanghiba.txt"}));
}

namespace {
class HangTest : public DbFixture {};
}

TEST_F(HangTest, SoundLookupIsPartialAndFallsBackToTheFirstRow)
{
    sql("DELETE FROM hang");
    sql("INSERT INTO hang (KOD, HANGFILE) VALUES ('ELSO', 'a.wav'), ('UDVOZLET', 'udvozlet.wav')");
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 1)");
    Tfomenu w;
    seam.clear();
    // "udv" finds UDVOZLET by a partial, case-differing match; "semmi" matches no code and falls
    // back to the first row, a.wav.
    w.hang("udv");
    w.hang("semmi");
    // The seam records each process start instead of running it, so both calls show up here in
    // order.
    ASSERT_EQ(seam.processes.size(), 2u);
    EXPECT_EQ(seam.processes[0].program, "sh");
    EXPECT_EQ(seam.processes[0].args, QStringList({"hang.sh", dir.path() + "/udvozlet.wav", ">", "hanghiba.txt"}));
    EXPECT_EQ(seam.processes[1].args.value(1), dir.path() + "/a.wav");
    // The sound dataset is closed again after each lookup.
    EXPECT_FALSE(w.dbsound->active());

    // With process starts made to fail, the call shows one error message instead of playing the
    // sound.
    seam.processStarts = false;
    w.hang("udv");
    EXPECT_EQ(seam.messages(), QStringList({"Hiba a hangfile lejátszásakor."}));

    sql("DELETE FROM hang");
    seam.processStarts = true;
    w.hang("udv");
    // With the table empty, no row supplies a file, so the argument is just the folder followed by
    // "/".
    EXPECT_EQ(seam.processes.back().args.value(1), dir.path() + "/");

    // Clearing the flag in the settings record stops any further process start, whatever the table
    // holds.
    rendszeradatok.kellsound = false;
    const size_t before = seam.processes.size();
    w.hang("udv");
    EXPECT_EQ(seam.processes.size(), before);
}

TEST_F(HangTest, VatLimitShowsItsMessageThroughTheWindow)
{
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 0)");
    Tfomenu w;
    seam.clear();
    // afa_limit_ell returns false only for a forbidden amount. A warning returns true, and so does
    // an amount under the limit. A message is shown for the first two but not for the last, which
    // is why exactly two messages are expected.
    EXPECT_FALSE(w.afa_limit_ell(100000, QDateTime(QDate(2018, 7, 1), QTime(0, 0))));
    EXPECT_TRUE(w.afa_limit_ell(150000, QDateTime(QDate(2018, 6, 30), QTime(0, 0))));
    EXPECT_TRUE(w.afa_limit_ell(99999.99, QDateTime(QDate(2019, 6, 30), QTime(0, 0))));
    ASSERT_EQ(seam.messages().size(), 2);
    EXPECT_TRUE(seam.messages().at(0).contains("Ez a számla nem nyomtatható és nem zárható le. "));
    EXPECT_TRUE(seam.messages().at(1).contains("Ha a számla kelte 2018.07.01"));
}
