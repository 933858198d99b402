// The audit export form driven as a user drives it: keys into the widget
// that has the focus, clicks on the buttons.

#include "kozos.h"
#include "unav_export.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Each test opens the form on 2019 with four domestic invoices, 2019-00001 to 2019-00004, and one
// foreign-currency invoice, each with one item line. The export file is validated against the
// schema copied into the program's folder.
class NavExportFormTest : public exporttesztek::UrlapTeszt<Tnav_export> {
protected:
    void SetUp() override
    {
        UrlapTeszt::SetUp();
        // The export date in the file comes from this clock, which is why the first test expects
        // 2019-03-15 in export_datuma.
        futoSeam.clock = QDateTime(QDate(2019, 3, 15), QTime(10, 0));
        sql("INSERT INTO system (AKTEV, TULAJDONOS, ADOSZAM, IRSZAM, VAROS, r_cimnev) VALUES"
            " ('2019', 'Demó KFT', '12345678-1-11', '9999', 'Üveghegy', 'Seholsincs')");
        sql("INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, r_cimnev) VALUES ('K0001', 'Alfa Kft', '1111', 'Budapest', 'Fő')");
        for (int i = 1; i <= 4; ++i) {
            // arg(i, 5, 10, '0') pads the number to five digits, so i = 3 gives "2019-00003".
            const QString kod = QString("2019-%1").arg(i, 5, 10, QChar('0'));
            // Invoice i is dated on the tenth of month i, so all four fall in January to April
            // 2019 and inside the default full-year range.
            conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, DATUM, TELJ_DAT, FIZ_HAT, FIZMOD) VALUES"
                      " (?, ?, 'K0001', ?, ?, ?, 'Készpénz')",
                      {kod, kod + "/BSZ", QString("2019-0%1-10").arg(i), QString("2019-0%1-10").arg(i),
                       QString("2019-0%1-18").arg(i)});
            // The item line shares the invoice's KOD: one unit at 100 with 27% VAT per invoice.
            conn.exec("INSERT INTO mktet (KOD, NEV, KESZLET, EGYSEGAR, AFA, MEGYSEG) VALUES (?, 'Áru', 1, 100, 27, 'db')", {kod});
        }
        // At a rate of 400 the single item of 10 below is exported as a net price of 4000.00 in
        // HUF.
        conn.exec("INSERT INTO mszkifej_deviza (KOD, kod_hosszu, AVKOD, DATUM, TELJ_DAT, FIZ_HAT, ARFOLYAM) VALUES"
                  " ('2019-00001', '2019-00001/DEV', 'K0001', '2019-04-02', '2019-04-02', '2019-04-10', 400)");
        conn.exec("INSERT INTO mktet_deviza (KOD, NEV, KESZLET, EGYSEGAR, AFA, MEGYSEG) VALUES"
                  " ('2019-00001', 'Service', 1, 10, 27, 'h')");
        // The program's folder holds the schema.
        copyAsset("schemas/23_2014_szamlasema.xsd");
        nyit("2019");
    }
    void nyit(const QString &aktev)
    {
        // The form reads the year, the database and the schema when it is built, so SetUp inserts
        // all data first and tests that change the year open the form again.
        form = std::make_unique<Tnav_export>(Tnav_export::Beallitasok{aktev, 9, false, false, QString()});
        form->show();
        // Makes the form the active window, so that setFocus makes a widget
        // QApplication::focusWidget, which the key clicks are sent to.
        QApplication::setActiveWindow(form.get());
    }

    // Puts the focus on a widget as a click does, and types over its text.
    void gepel(QWidget *w, const QString &szoveg)
    {
        w->setFocus(Qt::MouseFocusReason);
        QWidget *f = QApplication::focusWidget();
        ASSERT_TRUE(f);
        // Ctrl+A selects the whole text, so the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, szoveg);
    }
};

TEST_F(NavExportFormTest, OpeningAndExportingAtOnceWritesTheYearsDomesticInvoices)
{
    EXPECT_EQ(form->windowTitle(), "Adóhatósági ellenőrzési adatszolgátatás ");
    EXPECT_EQ(form->edk_datum->text(), "2019.01.01");
    EXPECT_EQ(form->edv_datum->text(), "2019.12.31");
    EXPECT_EQ(form->ed_export_helye->text(), "nav_export/");
    EXPECT_EQ(form->Ed_xml_helye->text(), "nav_export_BSZ.xml");
    EXPECT_EQ(form->c_szamlatipus->currentText(), "/BSZ Belföldi számla");

    // Mid-run the run buttons, the type box and the exit are disabled and
    // the bar shows how far the run is.
    std::vector<int> allasok;
    futoSeam.futas = [&] {
        // futas runs once per exported invoice, so with four invoices the bar is read four times,
        // before each one: 0, 25, 50 and 75 out of 100.
        allasok.push_back(form->ProgressBar1->value());
        EXPECT_FALSE(form->Btn_datum->isEnabled());
        EXPECT_FALSE(form->Btn_sorszam->isEnabled());
        EXPECT_FALSE(form->c_szamlatipus->isEnabled());
        EXPECT_FALSE(form->btn_vege->isEnabled());
        // The window's close box waits for the run.
        form->close();
        EXPECT_TRUE(form->isVisible());
    };
    kattint(form->Btn_datum);
    EXPECT_EQ(allasok, std::vector<int>({0, 25, 50, 75}));
    EXPECT_EQ(futoSeam.messages(), QStringList({"Az export file elkészült."}));
    // After the run the bar is back at 0 and the controls are enabled again.
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_TRUE(form->Btn_datum->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->Btn_datum);
    const QByteArray doc = olvas("nav_export/nav_export_BSZ.xml");
    EXPECT_TRUE(doc.contains("<export_szla_db>4</export_szla_db>"));
    EXPECT_TRUE(doc.contains("<export_datuma>2019-03-15</export_datuma>"));

    // A second run on the same opening starts again from 0.
    allasok.clear();
    kattint(form->Btn_datum);
    EXPECT_EQ(allasok, std::vector<int>({0, 25, 50, 75}));
}

TEST_F(NavExportFormTest, TheTypeBoxProposesTheFileNameAndSwitchesTheTables)
{
    form->c_szamlatipus->setFocus(Qt::MouseFocusReason);
    // Down moves to the next type, and the Tab that leaves the box makes the form propose the file
    // name and switch the tables.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form->Ed_xml_helye->text(), "nav_export_DEV.xml");
    EXPECT_EQ(form->tablak.fej, "mszkifej_deviza");
    kattint(form->Btn_datum);
    const QByteArray doc = olvas("nav_export/nav_export_DEV.xml");
    EXPECT_TRUE(doc.contains("<nettoar>  4000.00</nettoar>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<penznem>HUF</penznem>"));

    // An unknown code proposes its name and keeps the tables.
    gepel(form->c_szamlatipus, "XYZ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The proposed name drops the code's first character: "/DEV" gives DEV and "XYZ" gives YZ. An
    // unknown code leaves the tables of the previous type in place.
    EXPECT_EQ(form->Ed_xml_helye->text(), "nav_export_YZ.xml");
    EXPECT_EQ(form->tablak.fej, "mszkifej_deviza");

    // A known code whose tables the database lacks: the error at once.
    gepel(form->c_szamlatipus, "/ESZ");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The test database has no advance-invoice tables, so leaving the box on "/ESZ" reports the
    // missing table at once, not at export time.
    EXPECT_EQ(futoSeam.errors(), QStringList({"A(z) „elolegfej” tábla nem található az adatbázisban."}));
}

TEST_F(NavExportFormTest, TheMonthChoiceFillsItsFirstAndLastDay)
{
    // 2024 is a leap year, so February has to end on the 29th.
    nyit("2024");
    form->honapok->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Two Downs land on February and three land on March in the other form's test, so January is
    // the entry that the first Down reaches.
    EXPECT_EQ(form->honapok->currentText(), "02 Február");
    EXPECT_EQ(form->edk_datum->text(), "2024.02.01");
    EXPECT_EQ(form->edv_datum->text(), "2024.02.29");
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form->honapok->currentText(), "12 December");
    EXPECT_EQ(form->edk_datum->text(), "2024.12.01");
    EXPECT_EQ(form->edv_datum->text(), "2024.12.31");
    // The empty last entry chooses no month: the dates stay.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form->honapok->currentIndex(), 12);
    EXPECT_EQ(form->edk_datum->text(), "2024.12.01");
    EXPECT_EQ(form->edv_datum->text(), "2024.12.31");
    EXPECT_TRUE(futoSeam.errors().isEmpty());
}

TEST_F(NavExportFormTest, ANumberRangeAndAFolderTypedWithEnter)
{
    gepel(form->DirectoryEdit1, path("ide"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter in the folder edit copies the folder into the export path and adds the closing slash.
    EXPECT_EQ(form->ed_export_helye->text(), path("ide") + "/");
    gepel(form->edk_sorszam, "2019-00002");
    gepel(form->edv_sorszam, "2019-00003");
    kattint(form->Btn_sorszam);
    EXPECT_EQ(futoSeam.messages(), QStringList({"Az export file elkészült."}));
    const QByteArray doc = olvas("ide/nav_export_BSZ.xml");
    EXPECT_TRUE(doc.contains("<export_szla_db>2</export_szla_db>"));
    // Only 2019-00002 and 2019-00003 are in the range. The start number is written with its long
    // form, suffix included.
    EXPECT_TRUE(doc.contains("<kezdo_szla_szam>2019-00002/BSZ</kezdo_szla_szam>"));

    // Nothing in the range: the message, a well-formed file, and what the
    // schema thinks of it.
    futoSeam.clear();
    // The start is after the end, so no invoice matches, yet a file is still written and checked.
    gepel(form->edk_sorszam, "2019-00009");
    gepel(form->edv_sorszam, "2019-00005");
    kattint(form->Btn_sorszam);
    const QStringList m = futoSeam.messages();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], "Nincs egyetlen számla sem ami megfelene a paramétereknek");
    // The second message comes from the schema check, which rejects a file with no invoice.
    EXPECT_TRUE(m[1].contains("a fájl feje: nincs benne egyetlen számla sem"));
    EXPECT_TRUE(olvas("ide/nav_export_BSZ.xml").endsWith("</szamlak>\n"));

    // A file that cannot be made is reported, and nothing else.
    futoSeam.clear();
    // Typing over the path edit directly points the export into a folder that does not exist.
    gepel(form->ed_export_helye, path("nincs/ilyen/"));
    kattint(form->Btn_sorszam);
    EXPECT_EQ(futoSeam.messages(), QStringList());
    ASSERT_EQ(futoSeam.errors().size(), 1);
    EXPECT_TRUE(futoSeam.errors()[0].endsWith("a mappa nem létezik."));
    EXPECT_TRUE(form->Btn_sorszam->isEnabled());
}

TEST_F(NavExportFormTest, AMissingSchemaIsSaidNotPassedOverAsSuccess)
{
    // Removes the schema that SetUp copied, so the run can write the file but cannot validate it.
    QFile::remove(path("23_2014_szamlasema.xsd"));
    kattint(form->Btn_datum);
    ASSERT_EQ(futoSeam.messages().size(), 1);
    EXPECT_TRUE(futoSeam.messages()[0].startsWith("Az export file elkészült, de nem ellenőrizhető:"));
    // The exit button closes the form when no run is going on.
    kattint(form->btn_vege);
    EXPECT_TRUE(form->closed());
}

}
