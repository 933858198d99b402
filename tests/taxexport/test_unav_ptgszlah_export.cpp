// The monthly PTGSZLAH supply form driven as a user drives it: keys into the
// widget that has the focus, clicks on the buttons.

#include "billentyuk.h"
#include "dataset.h"
#include "dbwidgets.h"
#include "kozos.h"
#include "ptgszlah.h"
#include "unav_ptgszlah_export.h"
#include "xmliras.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Each test opens the form itself through nyit, so that it can first change the database. The
// March cash invoices are 2019-00002 and 2019-00004: both ends of the month are included, and
// February 28 and the transfer are left out.
class PtgszlahFormTest : public exporttesztek::UrlapTeszt<Tfnav_ptgszlah_export> {
protected:
    void SetUp() override
    {
        UrlapTeszt::SetUp();
        futoSeam.clock = QDateTime(QDate(2019, 4, 2), QTime(10, 0));
        sql("INSERT INTO system (AKTEV, TULAJDONOS, TULAJDON1, ADOSZAM, IRSZAM, VAROS, r_cimnev, r_jelleg, r_hazszam) VALUES"
            " ('2019', 'Demó KFT', 'Bemutató', '12345678-1-11', '9999', 'Üveghegy', 'Seholsincs', 'utca', '3')");
        // Makes the supply tables that the missing-tables test drops: bizfej_work, system_ptgszla
        // and system_penzatv.
        ptgszlah::tablak_elkeszitese(conn);
        szamla("2019-00001", "2019-02-28", "Készpénz");
        szamla("2019-00002", "2019-03-01", "Készpénz");
        szamla("2019-00003", "2019-03-05", "Átutalás");
        szamla("2019-00004", "2019-03-31", "Készpénz");
    }
    void szamla(const QString &kod, const QString &datum, const QString &fizmod)
    {
        conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, DATUM, FIZMOD, SZAMLFT, AFA_ERTEK, AVNEV1, AVNEV2, AVIRSZAM,"
                  " AVCIM, r_varos) VALUES (?, ?, ?, ?, 1000, 270, 'Alfa Kft', '', '1111', 'Fő utca 1.', 'Budapest')",
                  {kod, kod + "/BSZ", datum, fizmod});
    }
    void nyit()
    {
        Tfnav_ptgszlah_export::Beallitasok b;
        b.aktev = "2019";
        // The three callbacks record the busy window in busy: its showing, the text it shows for
        // each invoice, and its hiding.
        b.dolgozom_mutat = [this] { busy << "mutat"; };
        b.mitcsinalok = [this](const QString &s) { busy << s; };
        b.dolgozom_elrejt = [this] { busy << "elrejt"; };
        form = std::make_unique<Tfnav_ptgszlah_export>(b);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Lets the events queued by show run before a test reads the form or the errors.
        QApplication::processEvents();
    }
    // Puts the focus on a widget as a click does, and types over its text.
    void gepel(QWidget *w, const QString &szoveg)
    {
        w->setFocus(Qt::MouseFocusReason);
        QWidget *f = QApplication::focusWidget();
        // A widget that hands its focus to a proxy, such as an editable combo box, gets the keys
        // through that proxy.
        ASSERT_TRUE(f == w || f == w->focusProxy());
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        billentyuk::gepel(szoveg);
    }

    QStringList busy;
};

}

TEST_F(PtgszlahFormTest, MarchsCashInvoicesWithTheAddressesTypedIn)
{
    nyit();
    EXPECT_EQ(form->windowTitle(), "PTGSZLAH EBEV adatszolgáltatás a NAV felé ( nettó sqlite3 ostrale 2019.02.22)");
    EXPECT_EQ(form->edk_datum->text(), "2019.01.01");
    EXPECT_EQ(form->edv_datum->text(), "2019.12.31");
    EXPECT_EQ(form->fizmod->currentText(), "Készpénz");
    EXPECT_EQ(form->ed_export_helye->text(), "nav_export/");
    EXPECT_EQ(form->Ed_xls_helye->text(), "ptgszlah.xml");
    EXPECT_EQ(form->adozoMezok["TULAJDONOS"]->text(), "Demó KFT");
    // The taxpayer fields are filled from the system table and can't be edited.
    EXPECT_TRUE(form->adozoMezok["TULAJDONOS"]->isReadOnly());
    EXPECT_TRUE(futoSeam.errors().isEmpty()) << futoSeam.errors().join("|").toStdString();

    // March by keys.
    form->honapok->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form->honapok->currentText(), "03 Március");
    EXPECT_EQ(form->edk_datum->text(), "2019.03.01");
    EXPECT_EQ(form->edv_datum->text(), "2019.03.31");
    // Choosing a month also puts its year and month into the proposed name: ptgszlah201903.xml.
    EXPECT_EQ(form->Ed_xls_helye->text(), "ptgszlah201903.xml");

    // Typed into the empty one-row tables, not saved by the navigator.
    gepel(form->levelezesMezok["irszam"], "1234");
    gepel(form->levelezesMezok["ugyintezo"], "Kiss Éva");
    // The ampersand shows that the text is escaped in the XML as &amp;.
    gepel(form->penzatvetelMezok["tulajdonos"], "Fő pénztár & Co");
    gepel(form->penzatvetelMezok["varos"], "Kecskemét");

    // Mid-run the run button, the exit and the boxes are disabled and the
    // close box waits.
    int kozben = 0;
    futoSeam.futas = [&] {
        ++kozben;
        EXPECT_FALSE(form->Btn_datum->isEnabled());
        EXPECT_FALSE(form->button1->isEnabled());
        EXPECT_FALSE(form->honapok->isEnabled());
        form->close();
        EXPECT_TRUE(form->isVisible());
    };
    // The message comes once the busy window is gone and the controls are back.
    futoSeam.uzenetkor = [&] {
        EXPECT_EQ(busy.last(), "elrejt");
        EXPECT_TRUE(form->Btn_datum->isEnabled());
    };
    kattint(form->Btn_datum);
    // Cleared so that the later runs in this test don't repeat the checks.
    futoSeam.uzenetkor = {};
    // Two March cash invoices mean futas runs twice.
    EXPECT_EQ(kozben, 2);
    EXPECT_TRUE(futoSeam.errors().isEmpty()) << futoSeam.errors().join("|").toStdString();
    EXPECT_EQ(futoSeam.messages(), QStringList({"Az PTGSZAH export file elkészült."}));
    // Each invoice is announced with a leading space, between the showing and the hiding of the
    // busy window.
    EXPECT_EQ(busy, QStringList({"mutat", " 2019-00002", " 2019-00004", "elrejt"}));
    EXPECT_TRUE(form->Btn_datum->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->Btn_datum);

    const QString fajl = path("nav_export/ptgszlah201903.xml");
    // An empty result means the file is well-formed XML.
    EXPECT_TRUE(xmliras::jolFormazottsag(fajl).empty());
    const QByteArray doc = olvas("nav_export/ptgszlah201903.xml");
    EXPECT_TRUE(doc.contains("<tol>20190301</tol>"));
    EXPECT_TRUE(doc.contains("<mezo eazon=\"0A0001C018A\">1234</mezo>"));
    EXPECT_TRUE(doc.contains("<mezo eazon=\"0A0001C027A\">Kiss Éva</mezo>"));
    EXPECT_TRUE(doc.contains("<mezo eazon=\"0B0001B005A\">Fő pénztár &amp; Co</mezo>"));
    EXPECT_TRUE(doc.contains("<mezo eazon=\"0B0002C0001AA\">2019-00004/BSZ</mezo>"));
    // The house number 3 comes from r_hazszam in the system row inserted in SetUp.
    EXPECT_TRUE(doc.contains("<mezo eazon=\"0A0001D005A\">3</mezo>"));
    // What was typed is kept.
    EXPECT_EQ(scalar("SELECT irszam FROM system_ptgszla").toString(), "1234");
    EXPECT_EQ(scalar("SELECT varos FROM system_penzatv").toString(), "Kecskemét");

    // Transfers, then every mode.
    futoSeam.futas = {};
    gepel(form->fizmod, "Átutalás");
    kattint(form->Btn_datum);
    // The date range is still March, so a transfer leaves only 2019-00003 in the work table.
    EXPECT_EQ(scalar("SELECT group_concat(kod) FROM bizfej_work").toString(), "2019-00003");
    gepel(form->fizmod, "Nem érdekes");
    kattint(form->Btn_datum);
    // A mode that matches no entry filters on no mode, so all three March invoices are taken.
    EXPECT_EQ(scalar("SELECT count(*) FROM bizfej_work").toInt(), 3);
}

TEST_F(PtgszlahFormTest, ChangesTypedAreKeptWhenTheFormCloses)
{
    nyit();
    gepel(form->levelezesMezok["telefon"], "06 1 234");
    kattint(form->button1);
    EXPECT_TRUE(form->closed());
    // Closing through button1 saves the telephone typed into the one-row table.
    EXPECT_EQ(scalar("SELECT telefon FROM system_ptgszla").toString(), "06 1 234");
}

TEST_F(PtgszlahFormTest, WithoutTheTablesTheFormSaysWhichEntryMakesThem)
{
    sql("DROP TABLE bizfej_work; DROP TABLE system_ptgszla; DROP TABLE system_penzatv");
    nyit();
    ASSERT_EQ(futoSeam.errors().size(), 1);
    // The error names the menu entry that makes the tables, and the form stays open.
    EXPECT_TRUE(futoSeam.errors()[0].contains("PTGSZLA adatbázis előállitása"));
    EXPECT_TRUE(form->isVisible());
    futoSeam.clear();
    kattint(form->Btn_datum);
    EXPECT_EQ(futoSeam.errors().size(), 1);
    EXPECT_TRUE(futoSeam.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(path("nav_export/ptgszlah.xml")));
    EXPECT_TRUE(form->Btn_datum->isEnabled());
}

TEST_F(PtgszlahFormTest, AFileThatCannotBeMadeStopsTheRunBeforeTheWorkTable)
{
    nyit();
    form->fizmod->setCurrentIndex(0);
    kattint(form->Btn_datum);
    // The default range is the whole year, so index 0 fills the work table with all four invoices.
    ASSERT_EQ(scalar("SELECT count(*) FROM bizfej_work").toInt(), 4);
    futoSeam.clear();
    busy.clear();
    // The target is a folder.
    ASSERT_TRUE(QFile::remove(path("nav_export/ptgszlah.xml")));
    // A folder with the file's name makes the file impossible to write.
    ASSERT_TRUE(QDir().mkpath(path("nav_export/ptgszlah.xml")));
    form->fizmod->setCurrentIndex(1);
    kattint(form->Btn_datum);
    ASSERT_EQ(futoSeam.errors().size(), 1);
    EXPECT_TRUE(futoSeam.errors()[0].contains("ptgszlah.xml")) << futoSeam.errors()[0].toStdString();
    EXPECT_TRUE(futoSeam.messages().isEmpty());
    // The work table still holds the first run's four rows and no busy window was shown, so the
    // file is opened before either happens.
    EXPECT_EQ(scalar("SELECT count(*) FROM bizfej_work").toInt(), 4);
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_TRUE(form->Btn_datum->isEnabled());
}

TEST_F(PtgszlahFormTest, ABadDateStopsTheRunAndTheEmptyMonthChangesNothing)
{
    nyit();
    // February 30 is not a date, so the run stops with one error before any file is written.
    gepel(form->edk_datum, "2019.02.30");
    kattint(form->Btn_datum);
    EXPECT_EQ(futoSeam.errors().size(), 1);
    EXPECT_FALSE(QFile::exists(path("nav_export/ptgszlah.xml")));
    futoSeam.clear();
    gepel(form->edk_datum, "2019.01.01");
    form->honapok->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 13; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The thirteenth Down reaches the empty entry at index 12, which keeps December's dates and
    // file name.
    EXPECT_EQ(form->honapok->currentIndex(), 12);
    EXPECT_EQ(form->edk_datum->text(), "2019.12.01");
    EXPECT_EQ(form->Ed_xls_helye->text(), "ptgszlah201912.xml");
    EXPECT_TRUE(futoSeam.errors().isEmpty());
    // The calendar button sets the date it returns.
    futoSeam.dates = {QDate(2019, 5, 6)};
    QTest::mouseClick(form->edk_datumGomb, Qt::LeftButton);
    EXPECT_EQ(form->edk_datum->text(), "2019.05.06");
}
