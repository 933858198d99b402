// The movement card: the lines that sold one item, domestic first, then
// foreign-currency, with the running quantity, in the dBase IV work file
// "forg100.dbf"; the file read back by an independent reader; the print;
// the main window's command with the item pick.

#include "mdfixture.h"

#include "billentyuk.h"
#include "elonezet.h"
#include "dbftable.h"
#include "uanyagkarton.h"
#include "uforakkarton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {
// Seeds three items, three domestic invoice headers with their lines, and one foreign-currency
// header and line, so every card test starts from the same sales data.
class Karton : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        // C0003 gets no sales line, so it is the item whose card comes out empty.
        sql("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG) VALUES ('A0001','Alma','kg'),('B0002','Körte','db'),"
            "('C0003','Szilva','kg')");
        // Invoices 00002 and 00003 share customer 00002. No header is given for 2019-00009, so its
        // line has no customer to join to.
        sql("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1) VALUES ('2019-00001','00001','Első Vevő Kft'),"
            "('2019-00002','00002','Második Bt'),('2019-00003','00002','Második Bt')");
        // Stored out of number order; one line of an invoice without header,
        // one of another item whose code differs only in case.
        sql("INSERT INTO mktet (KOD, CIKKSZAM, DATUM, KESZLET, EGYSEGAR) VALUES "
            "('2019-00002','A0001','2019-03-05',3,100),"
            "('2019-00001','A0001','2019-03-01',2,110.5),"
            "('2019-00001','B0002','2019-03-01',5,40),"
            "('2019-00003','A0001','2019-03-06',-3,100),"   // storno of 00002
            "('2019-00009','A0001',NULL,1,120),"
            "('2019-00001','a0001','2019-03-01',7,1)");
        // The foreign line's date is already written with dots, and it adds 1 to the running
        // quantity after the four domestic lines.
        sql("INSERT INTO mszkifej_deviza (KOD, AVKOD, AVNEV1) VALUES ('2019-00001','00003','Ausland GmbH')");
        sql("INSERT INTO mktet_deviza (KOD, CIKKSZAM, DATUM, KESZLET, EGYSEGAR) VALUES "
            "('2019-00001','A0001','2019.04.10',1,0.5)");
    }

    // Builds a pipe-joined string from a card line. The five text fields go through one
    // multi-argument arg() call, and each number goes through its own arg(). With the default
    // format, 110.5 prints as "110.5" and 2 prints as "2".
    static QString sor(const karton::Sor &s)
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(s.kod, s.datum, s.mozgasnev, s.vevokod, s.vevonev)
            .arg(s.mennyiseg)
            .arg(s.egysegar)
            .arg(s.egyenleg);
    }

    // The work file as python3-dbfread reads it.
    QJsonObject dbfread(const QString &fajl)
    {
        // The script prints the code page, the dBase version, each field as name, type, length and
        // decimals, and every record as a list. The strict decode setting makes bytes the code
        // page cannot decode stop the reader, which then shows up as a nonzero exit code.
        static const char *kOlvaso =
            "import dbfread, json, sys\n"
            "t = dbfread.DBF(sys.argv[1], char_decode_errors='strict')\n"
            "print(json.dumps({'encoding': t.encoding, 'version': t.header.dbversion,\n"
            "  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],\n"
            "  'records': [[r[f.name] for f in t.fields] for r in t]}))\n";
        // Debian's interpreter, where python3-dbfread is installed.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        // Whatever the process writes to stderr is attached to the failure message. If it fails,
        // fromJson gets no valid JSON and the returned object is empty, so later lookups give
        // empty arrays.
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kOlvaso), fajl});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    static QStringList nyomat(Report &r)
    {
        return elonezet_teszt::szovegek(r.prepare());
    }
};
}

// The lines come in invoice-number order, domestic first, although they are stored out of order.
// The running quantity is 2, then 2+3=5, then 5-3=2, then 2+1=3, and the foreign line makes it 4.
// The NULL date prints as 1899.12.30.
TEST_F(Karton, DomesticThenForeignWithTheRunningQuantity)
{
    const QList<karton::Sor> s = karton::sorok(conn, QStringLiteral("A0001"));
    QStringList l;
    for (const karton::Sor &x : s)
        l << sor(x);
    EXPECT_EQ(l, QStringList({
                     "2019-00001|2019.03.01|Belföldi számla|00001|Első Vevő Kft|2|110.5|2",
                     "2019-00002|2019.03.05|Belföldi számla|00002|Második Bt|3|100|5",
                     "2019-00003|2019.03.06|Belföldi számla|00002|Második Bt|-3|100|2",
                     // no header: no customer, not the previous line's; unset date
                     "2019-00009|1899.12.30|Belföldi számla|||1|120|3",
                     "2019-00001|2019.04.10|Dev. számla|00003|Ausland GmbH|1|0.5|4",
                 }));
    // An item that was never sold and an empty code both give no lines.
    EXPECT_TRUE(karton::sorok(conn, QStringLiteral("C0003")).isEmpty());   // never sold
    EXPECT_TRUE(karton::sorok(conn, QString()).isEmpty());
    // Only the quantity-7 line matches "a0001", so the code match is case-sensitive. That line
    // also never shows up on A0001's card.
    EXPECT_EQ(karton::sorok(conn, QStringLiteral("a0001")).size(), 1);      // the exact code only
}

// beallitas prepares the table, and epites creates forg100.dbf, fills it and leaves it open. The
// file must not exist before the build.
TEST_F(Karton, WorkFileIsMadeInItsLayoutAndReadByAnotherReader)
{
    DbfTable t;
    karton::beallitas(t);
    ASSERT_FALSE(QFile::exists(path("forg100.dbf")));
    karton::epites(conn, t, QStringLiteral("A0001"));
    // There are five rows, four domestic and one foreign, and the cursor is left on the first row.
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.fieldByName(QStringLiteral("KOD")).asString(), "2019-00001");   // on the first row
    t.close();

    const QJsonObject j = dbfread(path("forg100.dbf"));
    // The reader sees the file as code page 1250 and dBase version 3, with thirteen fields: seven
    // character fields and six numeric fields of width 18 with 8 decimals.
    EXPECT_EQ(j.value("encoding").toString(), "cp1250");
    EXPECT_EQ(j.value("version").toInt(), 3);
    QStringList mezok;
    for (const QJsonValue &f : j.value("fields").toArray()) {
        const QJsonArray a = f.toArray();
        mezok << QStringLiteral("%1 %2 %3 %4").arg(a[0].toString(), a[1].toString()).arg(a[2].toInt()).arg(a[3].toInt());
    }
    EXPECT_EQ(mezok, QStringList({"KOD C 10 0", "IDOKOD C 13 0", "DATUM C 12 0", "MOZGASNEM C 3 0",
                                  "MOZGASNEV C 20 0", "VEVOKOD C 5 0", "VEVONEV C 40 0", "BE_KESZLET N 18 8",
                                  "KI_KESZLET N 18 8", "BEEGYSEGAR N 18 8", "KIEGYSEGAR N 18 8",
                                  "EGYENLEGME N 18 8", "EGYENLEGFT N 18 8"}));
    const QJsonArray r = j.value("records").toArray();
    ASSERT_EQ(r.size(), 5);
    const QJsonArray elso = r[0].toArray();
    EXPECT_EQ(elso[0].toString(), "2019-00001");
    // IDOKOD on the first row is expected to hold the date followed by "0".
    EXPECT_EQ(elso[1].toString(), "2019.03.010");
    EXPECT_EQ(elso[2].toString(), "2019.03.01");
    EXPECT_EQ(elso[3].toString(), "");
    EXPECT_EQ(elso[4].toString(), "Belföldi számla");
    EXPECT_EQ(elso[6].toString(), "Első Vevő Kft");
    // A sale leaves the incoming quantity blank, so it reads back as null. The sold quantity 2,
    // the price 110.5 and the balance 2 fill the outgoing and balance columns.
    EXPECT_TRUE(elso[7].isNull());
    EXPECT_DOUBLE_EQ(elso[8].toDouble(), 2);
    EXPECT_DOUBLE_EQ(elso[10].toDouble(), 110.5);
    EXPECT_DOUBLE_EQ(elso[11].toDouble(), 2);
    // The last record is the foreign line, with price 0.5 and balance 4.
    const QJsonArray utolso = r[4].toArray();
    EXPECT_EQ(utolso[4].toString(), "Dev. számla");
    EXPECT_DOUBLE_EQ(utolso[10].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(utolso[11].toDouble(), 4);

    // Built again for another item: nothing of the earlier card stays.
    karton::epites(conn, t, QStringLiteral("B0002"));
    t.close();
    const QJsonArray masik = dbfread(path("forg100.dbf")).value("records").toArray();
    ASSERT_EQ(masik.size(), 1);
    EXPECT_DOUBLE_EQ(masik[0].toArray()[11].toDouble(), 5);
}

// A file already there with one field and version 4 is replaced by the card's own layout.
TEST_F(Karton, AWorkFileOfAnotherLayoutIsMadeAnewAndALockedOneFailsTheCard)
{
    DbfTable::create(path("forg100.dbf"), {DbfFieldSpec::character("KOD", 10)}, 4, QStringLiteral("CP1250"));
    DbfTable t;
    karton::beallitas(t);
    karton::epites(conn, t, QStringLiteral("A0001"));
    EXPECT_EQ(t.recordCount(), 5);

    // While one card holds the file, another cannot be made.
    EXPECT_THROW(Tforakkarton masik, PlatformError);
    t.close();
    Tforakkarton harmadik;
    EXPECT_TRUE(harmadik.table1->active());
}

// An N 18 8 field leaves 9 digits before the point (18 minus 8 decimals minus the point). 1e12
// needs 13 digits, so the third line cannot be written.
TEST_F(Karton, AFailedBuildLeavesNoHalfCard)
{
    // A quantity the file's field cannot hold, on the third line.
    sql("UPDATE mktet SET KESZLET = 1e12 WHERE KOD = '2019-00003'");
    DbfTable t;
    karton::beallitas(t);
    // After the throw the table is closed and the file reads back with no records, so the two
    // lines written before the failure are gone.
    EXPECT_THROW(karton::epites(conn, t, QStringLiteral("A0001")), PlatformError);
    EXPECT_FALSE(t.active());
    EXPECT_TRUE(dbfread(path("forg100.dbf")).value("records").toArray().isEmpty());
}

TEST_F(Karton, PrintSumsTheQuantitySold)
{
    rendszeradatok.tulajdonos = QStringLiteral("Demó KFT");
    DbfTable t;
    karton::beallitas(t);
    karton::epites(conn, t, QStringLiteral("A0001"));
    TFanyagkarton nyomtatas(&t, anyagkarton_szurosor(QStringLiteral("A0001"), QStringLiteral("Alma"),
                                                     QStringLiteral("kg")));
    // Besides the headings, the 110.5 price is expected as "111 Ft" and the 100 price as "100 Ft".
    const QStringList l = nyomat(nyomtatas.RLReport1);
    for (const char *v : {"Egy termék forgalma", "Demó KFT", "A0001 Alma [ kg ]", "Számlaszám", "Eladási eár.",
                          "Ausland GmbH", "Eladott mennyiség összesen", "111 Ft", "100 Ft"})
        EXPECT_TRUE(l.contains(QString::fromUtf8(v))) << v << "\n" << l.join('\n').toStdString();
    // The foreign line's price is no forint amount.
    EXPECT_FALSE(l.contains(QStringLiteral("1 Ft")));
    // The foreign price 0.5 appears with either decimal separator, so the check does not depend on
    // the locale.
    EXPECT_TRUE(l.contains(QStringLiteral("0.50")) || l.contains(QStringLiteral("0,50"))) << l.join('\n').toStdString();
    // 2 + 3 - 3 + 1 + 1
    const int i = int(l.indexOf(QStringLiteral("Eladott mennyiség összesen")));
    ASSERT_GE(i, 0);
    // The value after the total's label is the sum 2+3-3+1+1=4.
    EXPECT_EQ(l.value(i + 1), "4");

    // An item never sold: an empty card whose total is zero.
    karton::epites(conn, t, QStringLiteral("C0003"));
    // The filter line is given directly, in the same format anyagkarton_szurosor produced above.
    TFanyagkarton ures(&t, QStringLiteral("C0003 Szilva [ kg ]"));
    const QStringList u = nyomat(ures.RLReport1);
    const int j = int(u.indexOf(QStringLiteral("Eladott mennyiség összesen")));
    ASSERT_GE(j, 0);
    EXPECT_EQ(u.value(j + 1), "0");
}

// Button2 of the main window opens the item browser in pick mode, showing "Kiválasztás" and the
// cancel button, then shows the card of the chosen item. The keys are sent as real key presses
// after the form is shown.
TEST_F(Karton, MainWindowPicksTheItemThenShowsItsCard)
{
    letrehoz();
    int kartonok = 0;
    seam.onModal(QStringLiteral("fforaktar"), [](Form *f) {
        auto *b = static_cast<Tfforaktar *>(f);
        EXPECT_EQ(b->button1->text(), "Kiválasztás");
        EXPECT_TRUE(b->button3->isVisibleTo(b));
        billentyuk::megjelenit(b);
        b->FormActivate();
        billentyuk::gepel(QStringLiteral("B0002"));
        billentyuk::enter();
    });
    seam.onModal(QStringLiteral("forakkarton"), [&](Form *f) {
        auto *k = static_cast<Tforakkarton *>(f);
        ++kartonok;
        billentyuk::megjelenit(k);
        k->activate();
        EXPECT_EQ(k->Ed_cikkszam->text(), "B0002");
        EXPECT_EQ(k->Ed_cikknev->text(), "Körte");
        EXPECT_EQ(k->table1->recordCount(), 1);
        EXPECT_EQ(QApplication::focusWidget(), k->button1);
        billentyuk::leut(Qt::Key_Escape);
        EXPECT_TRUE(k->closed());
    });
    // An invoice editor's pick left its closing caption; the card's pick
    // ends on "Kilépés" all the same.
    fforaktar->button1->setText(QStringLiteral("Bezárás"));
    menu->Button2->click();
    EXPECT_EQ(kartonok, 1);
    EXPECT_EQ(rendszeradatok.karton_cikkszam, "B0002");
    EXPECT_EQ(fforaktar->button1->text(), "Kilépés");
    EXPECT_FALSE(fforaktar->button3->isVisibleTo(fforaktar));

    // A cancelled pick still opens the card of the browser's current item.
    seam.onModal(QStringLiteral("fforaktar"), [](Form *f) {
        auto *b = static_cast<Tfforaktar *>(f);
        b->Table1->locate(QStringLiteral("KOD"), QStringLiteral("A0001"), {});
        b->DBGrid1->sendKey(Qt::Key_Escape);
    });
    seam.onModal(QStringLiteral("forakkarton"), [&](Form *f) {
        auto *k = static_cast<Tforakkarton *>(f);
        ++kartonok;
        k->activate();
        EXPECT_EQ(k->table1->recordCount(), 5);
        k->Close();
    });
    menu->Button2->click();
    EXPECT_EQ(kartonok, 2);
    EXPECT_EQ(rendszeradatok.karton_cikkszam, "A0001");
    // Neither command may report an error.
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join('\n').toStdString();
}

TEST_F(Karton, AMissedCodeInThePickOpensNoCard)
{
    // The card's pick by real keys: "99999" in "Keresés" and Enter, then
    // Enter in the grid: no card; Down and Enter: the card of that item.
    letrehoz();
    QStringList kartonok;
    // Enter in the search box after the miss on "99999" moves focus to the grid. The second Enter,
    // in the grid, picks nothing because of the miss. Down followed by Enter picks B0002, which
    // opens exactly one card.
    seam.onModalLive(QStringLiteral("fforaktar"), [](Form *) {
        QTest::mouseClick(fforaktar->betuk, Qt::LeftButton);
        billentyuk::gepel(QStringLiteral("99999"));
        billentyuk::enter();
        billentyuk::enter();
        EXPECT_FALSE(fforaktar->closed());
        EXPECT_EQ(QApplication::focusWidget(), fforaktar->DBGrid1);
        billentyuk::leut(Qt::Key_Down);
        billentyuk::enter();
        EXPECT_TRUE(fforaktar->closed());
    });
    seam.onModal(QStringLiteral("forakkarton"), [&](Form *f) {
        kartonok << static_cast<Tforakkarton *>(f)->Ed_cikkszam->text();
        f->Close();
    });
    menu->Button2->click();
    EXPECT_EQ(kartonok, QStringList({"B0002"}));
    EXPECT_EQ(rendszeradatok.karton_cikkszam, "B0002");
}
