// The two turnover reports: the sums they keep in the customer and item
// masters (25 % lines, foreign lines in forint, stornos, codes compared
// exactly, a failing run leaving the previous sums) and what they print.

#include "listafixture.h"

#include "errors.h"
#include "uftermekek_forgalma.h"
#include "ufvevok_forgalma.h"

namespace {
// Adds a fourth customer and three items on top of the base fixture. Its helpers store plain and
// foreign invoice lines, store exchange-rate headers, and read back the sums that a report run
// writes into the masters.
class Forgalom : public ListaTest {
protected:
    void SetUp() override
    {
        ListaTest::SetUp();
        sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('K0001','Kappa Kft')");
        // The nonzero starting KESZLET and ERTEK values show that a run overwrites these columns.
        // Item 00003 starts at 7/7 and ends at "0 0" once its sale and storno cancel out.
        sql("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, KESZLET, ERTEK) VALUES"
            " ('00001','Kenyér','db',99,99), ('00002','Tej','l',0,0), ('00003','Alma','kg',7,7)");
    }
    void sor(const QString &szamla, const QString &avkod, const QString &cikk, const QString &datum, double menny,
             double ar, double afa)
    {
        conn.exec("INSERT INTO mktet (KOD, AVKOD, CIKKSZAM, DATUM, KESZLET, EGYSEGAR, AFA) VALUES (?,?,?,?,?,?,?)",
                  {szamla, avkod, cikk, datum, menny, ar, afa});
    }
    void deviza_sor(const QString &szamla, const QString &avkod, const QString &cikk, const QString &datum,
                    double menny, double ar, double afa)
    {
        conn.exec("INSERT INTO mktet_deviza (KOD, AVKOD, CIKKSZAM, DATUM, KESZLET, EGYSEGAR, AFA)"
                  " VALUES (?,?,?,?,?,?,?)",
                  {szamla, avkod, cikk, datum, menny, ar, afa});
    }
    void arfolyam(const QString &szamla, double r)
    {
        conn.exec("INSERT INTO mszkifej_deviza (KOD, ARFOLYAM, DEVIZAKOD) VALUES (?,?,'EUR')", {szamla, r});
    }
    // The third field is the customer, left empty here.
    static Idoszak ev2019() { return {"2019.01.01", "2019.12.31", QString()}; }

    // "net gross" of a customer, or "quantity value" of an item.
    QString vevo(const QString &kod)
    {
        // The doubles go through QString::arg, so 10400 reads back as "10400" with no separator
        // and no decimals.
        return QStringLiteral("%1 %2")
            .arg(conn.scalar("SELECT ertek FROM ugyfelek WHERE KOD = ?", {kod}).toDouble())
            .arg(conn.scalar("SELECT brutto_ertek FROM ugyfelek WHERE KOD = ?", {kod}).toDouble());
    }
    QString cikk(const QString &kod)
    {
        return QStringLiteral("%1 %2")
            .arg(conn.scalar("SELECT KESZLET FROM cikktorzs WHERE KOD = ?", {kod}).toDouble())
            .arg(conn.scalar("SELECT ERTEK FROM cikktorzs WHERE KOD = ?", {kod}).toDouble());
    }
};
}

TEST_F(Forgalom, CustomersNetAndGrossInForint)
{
    sor("2019-00001", "00001", "00001", "2019-03-01", 10, 1000, 27);       // 10,000 / 12,700
    sor("2019-00001", "00001", "00005", "2019-03-01", 4, 100, 25);         // 25 %: 400 / 500
    sor("2019-00002", "00002", "00001", "2019-04-01", 1, 500, 27);         // cancelled below
    sor("2019-00003", "00002", "00001", "2019-04-02", -1, 500, 27);
    sor("2019-00004", "00003", "00001", "2019-06-30", -2, 100, 0);         // a storno whose invoice is older
    sor("2018-00009", "00003", "00001", "2018-12-31", 2, 100, 0);          // outside the period
    sor("2019-00005", "k0001", "00001", "2019-05-05", 1, 10, 0);           // code in another case
    sor("2019-00006", "0000", "00001", "2019-05-05", 1, 10, 0);            // a prefix is no code
    sor("2019-00007", "", "00001", "2019-05-05", 1, 10, 0);                // no code
    arfolyam("2019-00001", 400);
    // 2 × 100 = 200 at rate 400 gives 80,000 net, and 27 % gives 101,600 gross. The dotted date
    // format is accepted here.
    deviza_sor("2019-00001", "00002", "00002", "2019.03.05", 2, 100, 27);  // 80,000 / 101,600
    deviza_sor("2019-00099", "00002", "00002", "2019.03.05", 5, 100, 27);  // no header: left out
    deviza_sor("2019-00001", "00002", "00002", "", 5, 100, 27);            // no date: in no period

    Tfvevok_forgalma riport(ev2019());
    EXPECT_EQ(vevo("00001"), "10400 13200");
    EXPECT_EQ(vevo("00002"), "80000 101600");
    // -2 × 100 = -200 at 0 %. The 2018 line falls outside the period.
    EXPECT_EQ(vevo("00003"), "-200 -200");
    EXPECT_EQ(vevo("K0001"), "10 10");

    // The report's own texts are checked after the master sums, since the printed rows come from
    // those stored columns.
    const ReportDocument doc = riport.RLReport1.prepare();
    const QStringList t = szovegek(doc);
    // By name: Alfa, Béta, Gamma, Kappa.
    QStringList nevek;
    for (const QString &s : t)
        if (s.endsWith(" Kft") || s.endsWith(" Bt") || s.endsWith(" Zrt"))
            nevek << s;
    EXPECT_EQ(nevek, QStringList({"Alfa Kft", "Béta Bt", "Gamma Zrt", "Kappa Kft"}));
    for (const char *s : {"Vásárlók forgalma név szerint növekvő sorrendben", "2019.01.01 - 2019.12.31",
                          "Vevő sorszáma és neve", "Vásárolt nettó érték", "Vásárolt bruttó érték ",
                          "10 400.00 Ft", "13 200.00 Ft", "101 600.00 Ft", "-200.00 Ft", "Demó KFT ", "Standard"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The printed timestamp is the seam clock converted to UTC.
    EXPECT_TRUE(t.contains("Készült: " + seam.clock.toUTC().toString("yyyy-MM-dd HH:mm:ss")));
    // 10,400 + 80,000 − 200 + 10 = 90,210. The grand totals use comma grouping and no decimals,
    // unlike the per-customer "10 400.00 Ft".
    EXPECT_TRUE(t.contains(QStringLiteral("90,210 Ft")));    // net sum
    EXPECT_TRUE(t.contains(QStringLiteral("114,610 Ft")));   // gross sum
}

TEST_F(Forgalom, ItemsQuantityAndNetValue)
{
    sor("2019-00001", "00001", "00001", "2019-03-01", 3, 200, 27);
    sor("2019-00002", "00002", "00001", "2019-03-02", 2, 250, 27);
    sor("2019-00003", "00002", "00003", "2019-03-02", 1.5, 80, 5);   // sold and
    sor("2019-00004", "00002", "00003", "2019-03-09", -1.5, 80, 5);  // cancelled
    sor("2019-00005", "00002", "00009", "2019-03-09", 9, 9, 5);      // the item is gone
    arfolyam("2019-00001", 400);
    deviza_sor("2019-00001", "00002", "00002", "2019.03.05", 4, 10, 0);

    Tftermekek_forgalma riport(ev2019());
    // 3 + 2 = 5 units, worth 600 + 500 = 1,100.
    EXPECT_EQ(cikk("00001"), "5 1100");
    // 4 × 10 = 40 at rate 400 gives 16,000. Foreign item values are in forint and net.
    EXPECT_EQ(cikk("00002"), "4 16000");
    EXPECT_EQ(cikk("00003"), "0 0");   // the quantity sold, not a stock

    const QStringList t = szovegek(riport.RLReport1.prepare());
    // 1,100 + 16,000 = 17,100. The item 00009 line adds to no row and not to this total.
    for (const char *s : {"Termékek forgalma név szerint növekvő sorrendben", "Vásárolt mennyiség",
                          "Vásárolt érték ", "Kenyér", "1100", "16000", "db", "l", "17,100 Ft"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Rows are printed by item name: Alma, Kenyér, Tej.
    EXPECT_LT(t.indexOf("Alma"), t.indexOf(QStringLiteral("Kenyér")));
    EXPECT_LT(t.indexOf(QStringLiteral("Kenyér")), t.indexOf("Tej"));
}

TEST_F(Forgalom, APeriodWithoutLinesZeroesEverythingAndASecondRunReplacesTheFirst)
{
    sor("2019-00001", "00001", "00001", "2019-03-01", 1, 100, 27);
    sor("2019-00002", "00001", "00001", "2019-07-01", 2, 100, 27);
    // The preset 5s must be cleared by a run whose period has no lines.
    sql("UPDATE ugyfelek SET ertek = 5, brutto_ertek = 5");
    {
        Tfvevok_forgalma riport({"2020.01.01", "2020.12.31", QString()});
        EXPECT_EQ(scalar("SELECT count(*) FROM ugyfelek WHERE ertek <> 0 OR brutto_ertek <> 0").toInt(), 0);
        const QStringList t = szovegek(riport.RLReport1.prepare());
        // The two grand totals read "0 Ft". The eight ".00 Ft" texts are the two columns of the
        // four customers.
        EXPECT_EQ(t.count(QStringLiteral("0 Ft")), 2);
        EXPECT_EQ(t.count(QStringLiteral(".00 Ft")), 8);   // both columns of all four customers
    }
    {
        Tftermekek_forgalma riport({"2020.01.01", "2020.12.31", QString()});
        EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs WHERE KESZLET <> 0 OR ERTEK <> 0").toInt(), 0);
    }
    { Tfvevok_forgalma r({"2019.01.01", "2019.03.31", QString()}); }
    // The first quarter holds only the 100 line: 100 net, 127 gross.
    EXPECT_EQ(vevo("00001"), "100 127");
    { Tfvevok_forgalma r({"2019.07.01", "2019.07.31", QString()}); }
    // July holds only the 2 × 100 line, so the result is 200/254 and not 300/381: a run replaces
    // the stored sums and never adds to them.
    EXPECT_EQ(vevo("00001"), "200 254");
}

TEST_F(Forgalom, AFailingRunKeepsThePreviousSumsAndNamesTheInvoice)
{
    sor("2019-00001", "00001", "00001", "2019-03-01", 1, 100, 27);
    { Tfvevok_forgalma r(ev2019()); }
    { Tftermekek_forgalma r(ev2019()); }
    sor("2019-00002", "00001", "00001", "2019-03-02", 5, 100, 27);
    arfolyam("2019-00007", 300);
    // Month 13 cannot be parsed, so both reports fail on this foreign line.
    deviza_sor("2019-00007", "00002", "00002", "2019.13.45", 1, 1, 0);
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                Tfvevok_forgalma r(ev2019());
            else
                Tftermekek_forgalma r(ev2019());
            ADD_FAILURE() << "no error";
        } catch (const PlatformError &e) {
            // The error text quotes the invoice number between „ and ” and also shows the bad
            // date.
            EXPECT_TRUE(e.text().contains(QStringLiteral("„2019-00007”"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("2019.13.45")));
        }
    }
    // Still the first run's 100/127, not 600/762 with the 5 × 100 line added, so the failed run
    // left the table untouched.
    EXPECT_EQ(vevo("00001"), "100 127");
    EXPECT_EQ(cikk("00001"), "1 100");
    EXPECT_EQ(cikk("00003"), "0 0");

    // A period that is no pair of dates touches nothing either.
    EXPECT_THROW(Tfvevok_forgalma r({"2019.02.30", "2019.12.31", QString()}), ConvertError);
    EXPECT_EQ(vevo("00001"), "100 127");
}

TEST_F(Forgalom, FromTheMenuTheDialogAsksThePeriodAndTheCustomerStaysForTheLists)
{
    sor("2019-00001", "00001", "00001", "2019-03-01", 1, 100, 27);
    sor("2019-00002", "00002", "00001", "2019-05-01", 1, 300, 27);
    parbeszed([this](Tdatumtolig *d) {
        EXPECT_TRUE(d->BitBtn_avkod->isEnabled());
        d->ev->setEditText("2019");
        valasztas(d->negyedev, 1);
        vevot_valaszt("00001");
        d->BitBtn_avkod->click();
    });
    // Shows the dialog through the parbeszed script above, runs the report for the chosen period
    // and opens a preview. elonezet takes that one preview and closes it.
    Tfvevok_forgalma::megnyitas();
    const ReportDocument doc = elonezet();
    // Every customer, the picked one no filter here.
    EXPECT_EQ(vevo("00001"), "0 0");
    // 300 at 27 % gives 381, from the May line alone.
    EXPECT_EQ(vevo("00002"), "300 381");
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral("2019.04.01 - 2019.06.30")));
    // After a run the customer button is disabled, while the pick stays in the dialog's state.
    EXPECT_FALSE(datumtolig->BitBtn_avkod->isEnabled());
    EXPECT_EQ(datumtolig_allasa().ugyfelkod(), "00001");

    // Only the year is set, so the period is the whole of 2019 and both 1 × 100 lines of item
    // 00001 count: 2 units, 400.
    parbeszed([](Tdatumtolig *d) { d->ev->setEditText("2019"); });
    Tftermekek_forgalma::megnyitas();
    elonezet();
    EXPECT_EQ(cikk("00001"), "2 400");
}
