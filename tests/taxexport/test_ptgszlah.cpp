// The monthly PTGSZLAH supply without its form: the rebuild of its three
// tables, the choice of invoices by period and payment mode, their copy into
// the work table, the page rule and the document against golden files.

#include "fixture.h"
#include "kozos.h"
#include "ptgszlah.h"
#include "xmliras.h"

#include <QDir>
#include <QFile>
#include <cerrno>

namespace {

// Golden files sit in the ptgszlah directory under the test data root given by SZAMLA_TESTDATA;
// the path ends in a slash so a file name can follow it directly.
QString goldenMappa() { return QStringLiteral(SZAMLA_TESTDATA "/taxexport/golden/ptgszlah/"); }

using exporttesztek::olvas;
using exporttesztek::TeleLemez;

// Compares with the golden file; SZAMLA_GOLDEN_UPDATE=1 rewrites it instead.
void golden(const QByteArray &irt, const QString &nev)
{
    // Every golden comparison in this file goes through here, so all expected files come from the
    // one directory above.
    exporttesztek::golden(irt, goldenMappa(), nev);
}

// Postcode, town and street are fixed, so tests vary only date, long code, net, VAT, name and
// storno; the default name keeps a trailing space like the names copied from two columns, for
// example "Foreign Ltd ".
ptgszlah::Sor sor(const QString &datum, const QString &kod, double netto, double afa, const QString &nev = "Alfa Kft ",
                  const QString &storno = QString())
{
    ptgszlah::Sor r;
    r.datum = datum;
    r.kod_hosszu = kod;
    r.storno = storno;
    r.avnev = nev;
    r.avirszam = "1111";
    r.r_varos = "Budapest";
    r.avcim = "Fő utca 1.";
    r.szamlft = netto;
    r.afa_ertek = afa;
    return r;
}

// Taxpayer, mailing and cash-collection blocks each get nine address parts, and the period is all
// of March 2019; names with outer spaces, accents and "<" let the golden output show how they are
// trimmed and escaped.
ptgszlah::Adatok adatok()
{
    ptgszlah::Adatok a;
    a.adozo.tulajdonos = " Demó KFT ";
    a.adozo.tulajdon1 = "Bemutató ";
    a.adozo.adoszam = "12345678-1-11";
    a.adozo.cim = {"9999", "Üveghegy", "Seholsincs", "utca", "3", "A", "2", "1", "4"};
    a.levelezes.cim = {"9998", "Óperencia", "Posta", "tér", "1", "", "", "", ""};
    a.levelezes.ugyintezo = "Kiss Éva";
    a.levelezes.telefon = "+36 1 234 5678";
    a.penzatvetel.tulajdonos = "Üzlet <1>";
    a.penzatvetel.cim = {"9997", "Kecskemét", "Piac", "utca", "12", "", "", "", ""};
    a.tol = "2019.03.01";
    a.ig = "2019.03.31";
    return a;
}

// Writes the document as a file and checks that libxml2 reads it.
QByteArray iras(const QString &utvonal, const ptgszlah::Adatok &a)
{
    // The file must be fully written before jolFormazottsag parses it from the same path.
    ptgszlah::fajlba(utvonal, a);
    const auto hibak = xmliras::jolFormazottsag(utvonal);
    // Only the first parse error goes into the failure message; the check on empty keeps front()
    // from being called on an empty list.
    EXPECT_TRUE(hibak.empty()) << (hibak.empty() ? std::string() : hibak.front().ok.toStdString());
    return olvas(utvonal);
}

// ---------------------------------------------------------------- tables

class PtgszlaTablakTest : public DbFixture {
protected:
    // name|declared type|not null|default|key, one column a line.
    QString leiras(const QString &tabla)
    {
        QStringList l;
        Statement s(conn, QStringLiteral("PRAGMA table_info(%1)").arg(tabla));
        while (s.step())
            l << QStringLiteral("%1|%2|%3|%4|%5").arg(s.text(1), s.text(2), s.text(3), s.isNull(4) ? "-" : s.text(4), s.text(5));
        return l.join('\n');
    }
    // The table name is joined into the SQL text; only the test's own fixed names are passed.
    int sorok(const QString &tabla) { return scalar("SELECT count(*) FROM " + tabla).toInt(); }
};

// None of the three tables exist before the first rebuild, and all of them exist after it.
TEST_F(PtgszlaTablakTest, RebuildCreatesTheThreeTablesAsDeclared)
{
    EXPECT_FALSE(ptgszlah::tablak_leteznek(conn));
    ptgszlah::tablak_elkeszitese(conn);
    ASSERT_TRUE(ptgszlah::tablak_leteznek(conn));
    QByteArray irt;
    for (const char *t : {"bizfej_work", "system_ptgszla", "system_penzatv"})
        irt += "# " + QByteArray(t) + "\n" + leiras(t).toUtf8() + "\n";
    golden(irt, "ptgszla_tablak.txt");
    // The two system tables have the same column layout, so one golden description covers both.
    EXPECT_EQ(leiras("system_ptgszla"), leiras("system_penzatv"));
    // The key counts up and is the last column.
    sql("INSERT INTO bizfej_work (kod) VALUES ('a'); INSERT INTO bizfej_work (kod) VALUES ('b')");
    // In the fresh table the two inserts get ids 1 and 2, so the maximum is 2.
    EXPECT_EQ(scalar("SELECT max(id) FROM bizfej_work").toInt(), 2);
}

TEST_F(PtgszlaTablakTest, RebuildTwiceLeavesThreeEmptyTablesAndNothingElseChanges)
{
    ptgszlah::tablak_elkeszitese(conn);
    sql("INSERT INTO bizfej_work (kod) VALUES ('2019-00001')");
    sql("INSERT INTO system_ptgszla (irszam) VALUES ('1111')");
    sql("INSERT INTO system_penzatv (tulajdonos) VALUES ('Pénztár')");
    // This row in mszkifej, a table outside the rebuild, must survive it.
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001')");
    // Counting the sqlite_master entries catches any table or index left over or lost by the two
    // rebuilds.
    const QVariant tablakElotte = scalar("SELECT count(*) FROM sqlite_master");
    ptgszlah::tablak_elkeszitese(conn);
    ptgszlah::tablak_elkeszitese(conn);
    for (const char *t : {"bizfej_work", "system_ptgszla", "system_penzatv"})
        EXPECT_EQ(sorok(t), 0) << t;
    EXPECT_EQ(sorok("mszkifej"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master"), tablakElotte);
}

// Whichever statement fails, the rows put in earlier stay in all three tables, so a failed rebuild
// drops and empties nothing.
TEST_F(PtgszlaTablakTest, AFailingStatementDropsNothing)
{
    ptgszlah::tablak_elkeszitese(conn);
    sql("INSERT INTO bizfej_work (kod) VALUES ('2019-00001')");
    sql("INSERT INTO system_penzatv (tulajdonos) VALUES ('Pénztár')");
    sql("INSERT INTO system_ptgszla (irszam) VALUES ('1111')");
    // Each of the six statements failing in turn.
    const QStringList u = ptgszlah::ujraepito_utasitasok();
    // The loop relies on exactly six statements, so a change in their number must be made here
    // too.
    ASSERT_EQ(u.size(), 6);
    for (const QString &rossz : u) {
        // The hook matches the full statement text exactly, so only that one statement fails on
        // each pass.
        conn.setFailureHook([rossz](const QString &s) { return s == rossz; });
        EXPECT_THROW(ptgszlah::tablak_elkeszitese(conn), DatabaseError) << rossz.left(40).toStdString();
        // The hook is cleared before the row counts so that the counting queries themselves cannot
        // fail.
        conn.setFailureHook({});
        EXPECT_EQ(sorok("bizfej_work"), 1);
        EXPECT_EQ(sorok("system_penzatv"), 1);
        EXPECT_EQ(sorok("system_ptgszla"), 1);
    }
}

// ---------------------------------------------------------------- choice

TEST(PtgszlahValasztas, PeriodAndPaymentMode)
{
    // Each case gives the dropdown text, the invoice date, the invoice's payment mode and whether
    // the invoice should be chosen.
    struct Eset {
        const char *doboz, *datum, *fizmod;
        bool vart;
    } esetek[] = {
        {"Készpénz", "2019.03.01", "Készpénz", true},
        {"Készpénz", "2019.03.31", "Kp", true},
        {"Készpénz", "2019.02.28", "Készpénz", false},
        {"Készpénz", "2019.04.01", "Készpénz", false},
        {"Készpénz", "2019.03.15", "Átutalás", false},
        {"Készpénz", "2019.03.15", "készpénz", false},   // case counts
        {"Átutalás", "2019.03.15", "Átutalás", true},
        {"Átutalás", "2019.03.15", "Atutalas", true},     // characters 2 to 4
        {"Átutalás", "2019.03.15", "Készpénz", false},
        {"Átutalás", "2019.05.15", "Átutalás", false},
        {"Nem érdekes", "2019.03.15", "Utánvét", true},
        {"Nem érdekes", "2019.04.15", "Készpénz", false},
        {"Bankkártya", "2018.01.01", "Utánvét", true},    // any other text: everything
        {"", "1899.12.30", "", true},
    };
    // The period bounds are inclusive, as the first two cases show; "Nem érdekes" checks the
    // period but not the mode, and any other text, even an empty one, accepts every date.
    for (const Eset &e : esetek) {
        // The case texts are narrow literals, so they are read as UTF-8 before being compared with
        // the stored modes.
        ptgszlah::Szuro sz{"2019.03.01", "2019.03.31", QString::fromUtf8(e.doboz)};
        EXPECT_EQ(ptgszlah::elfogad(sz, e.datum, QString::fromUtf8(e.fizmod)), e.vart)
            << e.doboz << " " << e.datum << " " << e.fizmod;
    }
}

TEST(PtgszlahValasztas, TextsAreCutByCharacters)
{
    // Five characters of "Árvíztűrő" give "Árvíz", although the accented letters take more than
    // one UTF-8 byte.
    EXPECT_EQ(ptgszlah::vag("Árvíztűrő tükörfúrógép", 5), "Árvíz");
    EXPECT_EQ(ptgszlah::vag("abc", 30), "abc");
    // The emoji is two UTF-16 units but counts as one character, so a limit of 2 keeps it whole.
    EXPECT_EQ(ptgszlah::vag(QString::fromUtf8("a😀b"), 2), QString::fromUtf8("a😀"));
    // The combining accent counts with its e, so "e" plus the accent is one character and only "x"
    // is cut.
    EXPECT_EQ(ptgszlah::vag(QString::fromUtf8("ae\u0301x"), 2), QString::fromUtf8("ae\u0301"));
}

class PtgszlahBeolvasasTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ptgszlah::tablak_elkeszitese(conn);
        // Invoice 00001 falls on the day before the period and 00005 on the day after, so they
        // test the bounds from outside.
        belfoldi("2019-00001", "2019-02-28", "Készpénz", 100, 27);
        belfoldi("2019-00002", "2019-03-01", "Készpénz", 1000, 270);
        belfoldi("2019-00003", "2019-03-05", "Átutalás", 2000, 540);
        // The time part of this date is dropped on copy, and the amounts 431.11 and 116.40 test
        // the rounding of their sum.
        belfoldi("2019-00004", "2019-03-31 00:00:00", "Készpénz", 431.11, 116.40);
        belfoldi("2019-00005", "2019-04-01", "Készpénz", 5, 1);
        // A foreign-currency invoice at 400 and one without a rate.
        conn.exec("INSERT INTO mszkifej_deviza (KOD, kod_hosszu, DATUM, FIZMOD, SZAMLFT, AFA_ERTEK, ARFOLYAM, DEVIZAKOD,"
                  " AVNEV1, AVNEV2, AVIRSZAM, AVCIM, r_varos) VALUES"
                  " ('2019-00001', '2019-00001/DEV', '2019-03-05', 'Készpénz', 10, 2.7, 400, 'EUR',"
                  " 'Foreign Ltd', '', '1010', 'Ring 1', 'Wien')");
        // This second foreign invoice, by transfer, has rate 1 and no name or address columns.
        conn.exec("INSERT INTO mszkifej_deviza (KOD, kod_hosszu, DATUM, FIZMOD, SZAMLFT, AFA_ERTEK, ARFOLYAM, DEVIZAKOD)"
                  " VALUES ('2019-00002', '2019-00002/DEV', '2019-03-06', 'Átutalás', 10, 2.7, 1, 'EUR')");
    }
    void belfoldi(const QString &kod, const QString &datum, const QString &fizmod, double netto, double afa,
                  const QString &nev1 = "Alfa Kft", const QString &nev2 = "Budai iroda")
    {
        // The long code is the number with "/BSZ", and every domestic invoice has the customer
        // code K0001.
        conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, DATUM, FIZMOD, SZAMLFT, AFA_ERTEK, AVNEV1, AVNEV2, AVIRSZAM,"
                  " AVCIM, r_varos, AVKOD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1111', 'Fő utca 1.', 'Budapest', 'K0001')",
                  {kod, kod + "/BSZ", datum, fizmod, netto, afa, nev1, nev2});
    }
    QStringList kodok()
    {
        QStringList l;
        // Sorting by datumkod and then by id gives date order, with insertion order inside one
        // date and code.
        Statement s(conn, "SELECT kod_hosszu FROM bizfej_work ORDER BY datumkod, id");
        while (s.step())
            l << s.text(0);
        return l;
    }
    int beolvas(const QString &fizmod)
    {
        // The count returned is the number of invoices copied into the work table.
        return ptgszlah::beolvasas(conn, {"2019.03.01", "2019.03.31", fizmod});
    }
};

// Three cash invoices are chosen in March: 00002 and 00004 from the domestic table and 00001 from
// the foreign one.
TEST_F(PtgszlahBeolvasasTest, CashOfMarchFromBothTables)
{
    QStringList hallott;
    EXPECT_EQ(ptgszlah::beolvasas(conn, {"2019.03.01", "2019.03.31", "Készpénz"},
                                  [&](const QString &kod) { hallott << kod; }),
              3);
    // The callback hears domestic numbers before foreign ones, not date order.
    EXPECT_EQ(hallott, QStringList({"2019-00002", "2019-00004", "2019-00001"}));
    EXPECT_EQ(kodok(), QStringList({"2019-00002/BSZ", "2019-00001/DEV", "2019-00004/BSZ"}));
    Statement s(conn, "SELECT kod, datumkod, datum, devizakod, arfolyam, szamlft, afa_ertek, avnev, avkod,"
                      " egyedivevo, potl_nkell, f_kod, szuro, fizmod FROM bizfej_work ORDER BY datumkod");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "2019-00002");
    // datumkod joins the date, with dots in place of dashes, to the number: "2019-03-01" and
    // "2019-00002" give "2019.03.012019-00002".
    EXPECT_EQ(s.text(1), "2019.03.012019-00002");
    EXPECT_EQ(s.text(2), "2019-03-01");
    // A domestic row gets the currency HUF and no rate.
    EXPECT_EQ(s.text(3), "HUF");
    EXPECT_TRUE(s.isNull(4));
    EXPECT_DOUBLE_EQ(s.real(5), 1000);
    EXPECT_DOUBLE_EQ(s.real(6), 270);
    // The name is AVNEV1 and AVNEV2 joined with one space.
    EXPECT_EQ(s.text(7), "Alfa Kft Budai iroda");
    EXPECT_EQ(s.text(8), "K0001");
    for (int i = 9; i <= 12; ++i)
        EXPECT_EQ(s.int64(i), 0);
    // The payment mode is used only for the choice and is not copied.
    EXPECT_TRUE(s.isNull(13));
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(3), "EUR");
    EXPECT_DOUBLE_EQ(s.real(4), 400);
    // The foreign amounts are converted at the rate: 10 × 400 is 4000 and 2.7 × 400 is 1080.
    EXPECT_DOUBLE_EQ(s.real(5), 4000);
    EXPECT_DOUBLE_EQ(s.real(6), 1080);
    // The foreign invoice's second name is empty, so the joining space stays at the end.
    EXPECT_EQ(s.text(7), "Foreign Ltd ");
    ASSERT_TRUE(s.step());
    // The time "00:00:00" is cut from the last day's invoice, leaving the plain date.
    EXPECT_EQ(s.text(2), "2019-03-31");
}

TEST_F(PtgszlahBeolvasasTest, TransferEveryModeAndAnyOtherText)
{
    // Transfer picks the domestic 00003 and the foreign 00002, whose mode is the same text.
    EXPECT_EQ(beolvas("Átutalás"), 2);
    EXPECT_EQ(kodok(), QStringList({"2019-00003/BSZ", "2019-00002/DEV"}));
    // The rate 1 leaves the amounts as they are.
    EXPECT_DOUBLE_EQ(scalar("SELECT szamlft FROM bizfej_work WHERE kod_hosszu = '2019-00002/DEV'").toDouble(), 10);
    // "Nem érdekes" keeps the four March invoices of either table, dropping only February and
    // April.
    EXPECT_EQ(beolvas("Nem érdekes"), 5);
    // Any other text takes all seven invoices, dates outside March included.
    EXPECT_EQ(beolvas("Bankkártya"), 7);
    // Two runs leave only the second selection.
    EXPECT_EQ(beolvas("Készpénz"), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM bizfej_work").toInt(), 3);
}

TEST_F(PtgszlahBeolvasasTest, LongTextsAreCutToTheirColumnsByCharacters)
{
    // Forty "Ő" letters go in as the first name, with "x" as the second.
    belfoldi("2019-00006", "2019-03-10", "Készpénz", 1, 0, QString(40, QChar(u'Ő')), "x");
    conn.exec("UPDATE mszkifej SET AVCIM = ?, r_varos = ? WHERE KOD = '2019-00006'",
              {QString(30, QChar(u'é')), QString(50, 'v')});
    beolvas("Készpénz");
    Statement s(conn, "SELECT avnev, avcim, r_varos FROM bizfej_work WHERE kod = '2019-00006'");
    ASSERT_TRUE(s.step());
    // The joined name "ŐŐ…Ő x" is cut to 30 characters, so only "Ő" letters remain.
    EXPECT_EQ(s.text(0), QString(30, QChar(u'Ő')));
    // The address column holds 25 characters and the town 45, also counted in characters.
    EXPECT_EQ(s.text(1), QString(25, QChar(u'é')));
    EXPECT_EQ(s.text(2), QString(45, 'v'));
    s.reset();

    // Plain ASCII is cut the same; a combining mark stays with its letter;
    // an empty value is kept as an empty text, an unset rate as NULL.
    conn.exec("UPDATE mszkifej SET STORNO = ?, AVNEV1 = ?, AVNEV2 = '', AVIRSZAM = '' WHERE KOD = '2019-00006'",
              {QString(30, 'x'), QString(29, 'a') + QString::fromUtf8("e\u0301zzz")});
    beolvas("Készpénz");
    Statement t(conn, "SELECT storno, avnev, typeof(avirszam), typeof(arfolyam), datum FROM bizfej_work"
                      " WHERE kod = '2019-00006'");
    ASSERT_TRUE(t.step());
    EXPECT_EQ(t.text(0), QString(25, 'x'));
    // Twenty-nine "a", then "e" with its accent as the 30th character; the cut at 30 keeps the
    // accent and drops "zzz".
    EXPECT_EQ(t.text(1), QString(29, 'a') + QString::fromUtf8("e\u0301"));
    // An empty postcode is stored as an empty text, not as NULL.
    EXPECT_EQ(t.text(2), "text");
    EXPECT_EQ(t.text(3), "null");
    EXPECT_EQ(t.text(4), "2019-03-10");
}

TEST_F(PtgszlahBeolvasasTest, SameNumberAndDateInBothTablesAreBothCopied)
{
    belfoldi("2019-00001", "2019-03-05", "Készpénz", 1, 0);
    beolvas("Készpénz");
    // The same number and date in both tables give two rows with one datumkod, so datumkod is not
    // unique.
    EXPECT_EQ(scalar("SELECT count(*) FROM bizfej_work WHERE datumkod = '2019.03.052019-00001'").toInt(), 2);
}

// When the copy fails, the emptying of the work table is undone too, and the five rows of the
// earlier run stay.
TEST_F(PtgszlahBeolvasasTest, AFailedCopyKeepsThePreviousSelection)
{
    beolvas("Nem érdekes");
    conn.setFailureHook([](const QString &s) { return s.startsWith("INSERT INTO bizfej_work"); });
    EXPECT_THROW(beolvas("Készpénz"), DatabaseError);
    conn.setFailureHook({});
    EXPECT_EQ(scalar("SELECT count(*) FROM bizfej_work").toInt(), 5);
}

TEST_F(PtgszlahBeolvasasTest, WithoutTheTablesTheCopyFailsClearly)
{
    sql("DROP TABLE bizfej_work");
    // Without the work table, beolvasas raises DatabaseError and does not create the table.
    EXPECT_THROW(beolvas("Készpénz"), DatabaseError);
}

TEST_F(PtgszlahBeolvasasTest, WorkRowsComeBackInSupplyOrder)
{
    beolvas("Készpénz");
    // munkaSorok returns the rows in datumkod order, with the date given back in dotted form.
    const auto v = ptgszlah::munkaSorok(conn);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].datum, "2019.03.01");
    EXPECT_EQ(v[1].kod_hosszu, "2019-00001/DEV");
    EXPECT_EQ(v[1].avirszam, "1010");
    EXPECT_EQ(v[1].r_varos, "Wien");
    EXPECT_EQ(v[1].avcim, "Ring 1");
    // The foreign row has already been converted to forint: 4000 + 1080 is 5080.
    EXPECT_EQ(ptgszlah::brutto(v[1].szamlft, v[1].afa_ertek), 5080);
    // 431.11 + 116.40 is 547.51 whatever the binary fractions do.
    EXPECT_EQ(ptgszlah::brutto(v[2].szamlft, v[2].afa_ertek), 547);
}

// ---------------------------------------------------------------- document

TEST(PtgszlahDokumentum, GrossAmountsAndDates)
{
    struct Eset {
        double netto, afa;
        qint64 vart;
    } esetek[] = {
        {1000, 270, 1270},  {1000, 269.99, 1269},      {-1000, -269.99, -1269},
        {431.9999999, 0, 432}, {431.994, 0, 431}, {0, 0, 0},
        {-0.004, 0, 0},
    };
    for (const Eset &e : esetek)
        EXPECT_EQ(ptgszlah::brutto(e.netto, e.afa), e.vart) << e.netto << " + " << e.afa;
    // datumvagas removes the dots, and a very old date such as 1899.12.30 is cut the same way.
    EXPECT_EQ(ptgszlah::datumvagas("2019.03.05"), "20190305");
    EXPECT_EQ(ptgszlah::datumvagas("1899.12.30"), "18991230");
}

TEST(PtgszlahDokumentum, PageCountFollowsThePageRule)
{
    std::vector<ptgszlah::Sor> v;
    // An empty list still needs one page, which counts as the first page.
    EXPECT_EQ(ptgszlah::szamoldmeg(v), 1);
    v.push_back(sor("2019.03.05", "x", 1, 0));
    EXPECT_EQ(ptgszlah::szamoldmeg(v), 2);
    v.clear();
    for (int i = 0; i < 30; ++i)
        v.push_back(sor("2019.03.05", "x", 1, 0));
    EXPECT_EQ(ptgszlah::szamoldmeg(v), 2);
    v.push_back(sor("2019.03.05", "x", 1, 0));
    // A day holds up to 30 rows a page, so 31 rows of one day need two pages after the first.
    EXPECT_EQ(ptgszlah::szamoldmeg(v), 3);
    v.clear();
    for (const auto &[datum, db] : {std::pair{"2019.03.01", 5}, {"2019.03.02", 30}, {"2019.03.03", 31}})
        for (int i = 0; i < db; ++i)
            v.push_back(sor(datum, "x", 1, 0));
    // Pages are counted per day: 1 + 1 for five rows + 1 for thirty + 2 for thirty-one make 5.
    EXPECT_EQ(ptgszlah::szamoldmeg(v), 5);
}

class PtgszlahDokumentumTest : public DbFixture {};

TEST_F(PtgszlahDokumentumTest, OneCashInvoiceOnOnePage)
{
    auto a = adatok();
    a.sorok.push_back(sor("2019.03.05", "2019-00042/BSZ", 1000, 270));
    golden(iras(path("egy.xml"), a), "ptgszlah_egy_lap.xml");
}

TEST_F(PtgszlahDokumentumTest, ThirtyAndThirtyOneInvoicesOfADayAcrossPages)
{
    auto a = adatok();
    int n = 0;
    for (const auto &[datum, db] : {std::pair{"2019.03.01", 5}, {"2019.03.02", 30}, {"2019.03.03", 31}})
        for (int i = 0; i < db; ++i, ++n)
            a.sorok.push_back(sor(datum, QString("2019-%1/BSZ").arg(n + 1, 5, 10, QChar('0')), 100 + n, 27));
    const QByteArray irt = iras(path("lapok.xml"), a);
    golden(irt, "ptgszlah_lapok.xml");
    // The value 5 here is the same page count the rule above gives for these 66 rows.
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0A0001D005A\">5</mezo>"));
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0004B001A\">20190303</mezo>"));
    // The 66th invoice is the 31st of its day, so it stands alone on the next page.
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0004C0001AA\">2019-00066/BSZ</mezo>"));
    EXPECT_FALSE(irt.contains("0B0005"));
    EXPECT_FALSE(irt.contains("C0031"));
}

TEST_F(PtgszlahDokumentumTest, StornoForeignAndAwkwardNames)
{
    auto a = adatok();
    // A name with two "&" is trimmed; an address with "&" stays as it is.
    a.sorok.push_back(sor("2019.03.05", "2019-00042/BSZ", 1000, 270, " Kovács & Fia & Tsa "));
    // A storno row carries the number of the invoice it cancels, with negative amounts.
    auto st = sor("2019.03.05", "2019-00043/BSZ", -1000, -269.99, "Alfa <Kft> ", "2019-00042");
    st.avcim = "Fő & Mellék utca";
    a.sorok.push_back(st);
    // Converted to forint when the work table was filled.
    auto dev = sor("2019.03.06", "2019-00001/DEV", 4000, 1080, "Foreign Ltd ");
    dev.r_varos = "Wien";
    a.sorok.push_back(dev);
    const QByteArray irt = iras(path("vegyes.xml"), a);
    golden(irt, "ptgszlah_vegyes.xml");
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0001C0001DA\">Kovács &amp; Fia &amp; Tsa</mezo>"));
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0001C0002BA\">MN</mezo>"));
    // -1000 + -269.99 is -1269.99, cut toward zero to -1269.
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0001C0002GA\">-1269</mezo>"));
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0002C0001FA\">HUF</mezo>"));
    // The foreign row shows HUF and the gross 5080 because its amounts were converted before this
    // point.
    EXPECT_TRUE(irt.contains("<mezo eazon=\"0B0002C0001GA\">5080</mezo>"));
}

TEST_F(PtgszlahDokumentumTest, NoRowsAndEmptySettingsStillMakeAWholeDocument)
{
    // With default settings and no rows, only the period is set, and the document must still be
    // complete.
    ptgszlah::Adatok a;
    a.tol = "2019.03.01";
    a.ig = "2019.03.31";
    golden(iras(path("ures.xml"), a), "ptgszlah_ures.xml");
}

TEST_F(PtgszlahDokumentumTest, AFailedWriteLeavesThePreviousFile)
{
    auto a = adatok();
    // Two hundred rows make the file large enough that the write fails partway through.
    for (int i = 0; i < 200; ++i)
        a.sorok.push_back(sor("2019.03.05", "2019-00042/BSZ", 1000, 270));
    const QString cel = path("ptgszlah.xml");
    {
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("régi");
    }
    try {
        // The full-disk condition lasts only while tele exists, that is, for this one write.
        TeleLemez tele(3000, ENOSPC);
        ptgszlah::fajlba(cel, a);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &e) {
        // The error text must say the disk is full.
        EXPECT_TRUE(e.text().contains("megtelt a lemez")) << e.text().toStdString();
    }
    // The old content "régi" must still be there after the failed write.
    EXPECT_EQ(olvas(cel), QByteArray("régi"));
    // Hidden files are listed too, so a leftover temporary file with "ptgszlah" in its name would
    // push the count above one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("ptgszlah").size(), 1);
}

}
