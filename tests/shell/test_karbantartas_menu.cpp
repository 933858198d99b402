// The maintenance entries of the main window: year change, the deletions
// with the start numbers, the customer address fill.

#include "adatbazis_kep.h"
#include "billentyuk.h"
#include "dataset.h"
#include "fixture.h"
#include "schema.h"
#include "udolgozom.h"
#include "ufomenu.h"
#include "uprogram.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "usorszamok_beallitasa.h"
#include "uszamla.h"
#include "uugyfelek.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

using namespace billentyuk;

namespace {
// Each question text is compared whole against seam.questions(), so its wording, its spaces and
// its \r breaks must stay as the program asks them, or the comparisons below fail.
const QString kBizonylatKerdes = QStringLiteral(
    " Valóban törli a bizonylatokat ?\r"
    "Ha ezt a pontot futtatja, véglegesen törlődnek a bizonylatai.\r"
    " \r"
    "Csak akkor válassza a YES gombot, ha eddig csak TESZTADATOKKAL dolgozott.");
const QString kTorzsKerdes = QStringLiteral(
    " Valóban tőrli a cikk és ügyféltörzset ?\r"
    "Ha ezt a pontot futtatja, véglegesen törlődnek az adatok.\r"
    " \r"
    "Csak akkor válassza a YES gombot, ha eddig csak TESZTADATOKKAL dolgozott.");
const QString kCimKerdes = QStringLiteral(" Valóban valóban felülírja a A NAV export által megkövetelt\r"
                                          " cimnév adatmezőt a teljes cím adatmező tartalmával  ?");

// Each test builds the main window over DbFixture's database and reads what the commands asked,
// said, reported as errors and opened from the seam's logs.
class KarbantartasMenuTest : public DbFixture {
protected:
    void SetUp() override
    {
        // Set before DbFixture::SetUp so that the base setup sees it; the tests' databases then
        // get the startup columns only from the program's own start.
        addStartupColumns = false;   // the start adds them
        DbFixture::SetUp();
    }
    void TearDown() override
    {
        // Only tests that called start() have a window; the long-lived forms created with it are
        // freed while it still exists, then the window itself.
        if (w) {
            hosszu_eletu_urlapok_felszabaditasa();
            w.reset();
        }
        DbFixture::TearDown();
    }
    // The system row is written before Tfomenu is built, so the window starts in year 2019 with
    // the given site code (empty by default); the seam is cleared so each test sees only what its
    // own command caused.
    void start(const QString &telephely = QString())
    {
        conn.exec("INSERT INTO system (AKTEV, TULAJDONOS, kellsound, telephelykod) VALUES ('2019', 'Demó KFT ', 0, ?)",
                  {telephely});
        w = std::make_unique<Tfomenu>();
        hosszu_eletu_urlapok_letrehozasa(w.get());
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
    }
    // The next number the invoice list of that table gives.
    QString kovetkezo(const QString &tabla) { return kovetkezo_szamlaszam(conn, tabla); }
    // One domestic invoice numbered 41 and one foreign invoice numbered 7, each with one C1 item
    // row, one item and two customers, the first referred to by the domestic invoice.
    void szamlak()
    {
        sql("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD) VALUES ('2019-00041', '2019-00041/BSZ', 'A1')");
        sql("INSERT INTO mktet (KOD, CIKKSZAM) VALUES ('2019-00041', 'C1')");
        sql("INSERT INTO mszkifej_deviza (KOD, kod_hosszu) VALUES ('2019-00007', '2019-00007/DEV')");
        sql("INSERT INTO mktet_deviza (KOD, CIKKSZAM) VALUES ('2019-00007', 'C1')");
        sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('C1', 'Csavar')");
        sql("INSERT INTO ugyfelek (KOD, NEV1, CIM) VALUES ('A1', 'Alfa Kft', 'Fő utca 1.'), ('B2', 'Béta Bt', 'Kő tér 2.')");
    }
    std::unique_ptr<Tfomenu> w;
};
}

// Checks which menu holds each of the four maintenance entries and that every one of them, and the
// logo button, can be used.
TEST_F(KarbantartasMenuTest, EntriesAreOfferedInTheirMenus)
{
    start();
    EXPECT_TRUE(w->menuForgalmazas->actions().contains(w->MenuItem53));
    EXPECT_EQ(w->MenuItem53->text(), QStringLiteral("Tárgyév lezárása, következő megnyitása"));
    EXPECT_TRUE(w->menuUzembehelyezes->actions().contains(w->MenuItem35));
    EXPECT_TRUE(w->menuUzembehelyezes->actions().contains(w->MenuItem18));
    EXPECT_TRUE(w->menuSpecial->actions().contains(w->MenuItem24));
    for (QAction *a : {w->MenuItem53, w->MenuItem18, w->MenuItem35, w->MenuItem24})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(w->BitBtn3->isEnabled());
}

TEST_F(KarbantartasMenuTest, YearChangeTakesEffectAtOnce)
{
    // Started with site code "12", so the long invoice codes written by the year change end in
    // "/12".
    start("12");
    szamlak();
    seam.answers = {true};
    w->MenuItem53->trigger();
    EXPECT_EQ(seam.questions(), QStringList({"Valóban váltja az évet ?"}));
    EXPECT_EQ(seam.messages(), QStringList({"A következő év megnyitása befejeződött."}));
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(scalar("SELECT AKTEV FROM system").toString(), "2020");
    EXPECT_EQ(rendszeradatok.aktev, "2020");
    // The last row by rowid is the one the year change inserted, numbered 2020-00001; since it
    // takes that number, the next invoice in either table is 2020-00002.
    EXPECT_EQ(scalar("SELECT kod_hosszu FROM mszkifej ORDER BY rowid DESC LIMIT 1").toString(), "2020-00001/BSZ/12");
    EXPECT_EQ(scalar("SELECT kod_hosszu FROM mszkifej_deviza ORDER BY rowid DESC LIMIT 1").toString(),
              "2020-00001/DEV/12");
    // The next invoices, without a restart, are numbered in the new year.
    EXPECT_EQ(kovetkezo("mszkifej"), "2020-00002");
    EXPECT_EQ(kovetkezo("mszkifej_deviza"), "2020-00002");

    // The button under the logo runs the same command.
    seam.clear();
    seam.answers = {true};
    // A second year change from the logo button moves the year on again, 2020 to 2021, in the
    // settings held in memory.
    w->BitBtn3->click();
    EXPECT_EQ(rendszeradatok.aktev, "2021");
}

// For each of the four entries a "no" answer gives exactly one question, no message and no form,
// and the whole-database image is left as before.
TEST_F(KarbantartasMenuTest, AnsweringNoChangesNothing)
{
    start();
    szamlak();
    const QString elotte = adatbazis_kep(conn);
    for (QAction *a : {w->MenuItem53, w->MenuItem18, w->MenuItem35, w->MenuItem24}) {
        seam.clear();
        seam.answers = {false};
        a->trigger();
        EXPECT_EQ(seam.questions().size(), 1) << a->text().toStdString();
        EXPECT_TRUE(seam.messages().isEmpty()) << a->text().toStdString();
        EXPECT_TRUE(seam.modalLog.isEmpty() && seam.modelessLog.isEmpty()) << a->text().toStdString();
    }
    EXPECT_EQ(adatbazis_kep(conn), elotte);
    EXPECT_EQ(rendszeradatok.aktev, "2019");
}

TEST_F(KarbantartasMenuTest, AFailedYearChangeKeepsYearAndSettings)
{
    start();
    szamlak();
    const QString elotte = adatbazis_kep(conn);
    // The hook returns true for the statement inserting into mszkifej_deviza, so that one
    // statement fails; it is removed right after the command so that later work through the
    // window's connection runs normally.
    w->ZConnection1.setFailureHook([](const QString &s) { return s.contains("INSERT INTO mszkifej_deviza"); });
    seam.answers = {true};
    w->MenuItem53->trigger();
    w->ZConnection1.setFailureHook(nullptr);
    EXPECT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_EQ(rendszeradatok.aktev, "2019");
    // An unchanged database image means the steps done before the failing insert were undone as
    // well; the next number stays 2019-00042, one after invoice 41.
    EXPECT_EQ(adatbazis_kep(conn), elotte);
    EXPECT_EQ(kovetkezo("mszkifej"), "2019-00042");
}

TEST_F(KarbantartasMenuTest, DeletingDocumentsThenStartNumbersByKeyboard)
{
    start();
    szamlak();
    seam.answers = {true};
    seam.onModal("Fsorszamok_beallitasa", [](Form *f) {
        auto *s = static_cast<TFsorszamok_beallitasa *>(f);
        megjelenit(s);
        // The form offers "2019-00000"; two Backspaces drop "00" and typing 57 gives "2019-00057",
        // and the three Enters end on Kilépés.
        EXPECT_EQ(s->Ed_bsz->text(), "2019-00000");
        for (int i = 0; i < 2; ++i)
            leut(Qt::Key_Backspace);
        gepel("57");
        enter();
        enter();
        enter();   // Kilépés
    });
    w->MenuItem18->trigger();
    EXPECT_EQ(seam.questions(), QStringList({kBizonylatKerdes}));
    EXPECT_EQ(seam.modalLog, QStringList({"Fsorszamok_beallitasa"}));
    EXPECT_EQ(seam.messages(), QStringList({"A törlés befejeződött."})) << seam.messages().join("|").toStdString();
    // Only the domestic table got a start number, so it holds a single row 2019-00057 and next
    // gives 2019-00058, while the emptied foreign table starts again at 2019-00001; the customers
    // are left alone.
    EXPECT_EQ(scalar("SELECT group_concat(KOD) FROM mszkifej").toString(), "2019-00057");
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM mszkifej_deviza").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet_deviza").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM ugyfelek").toInt(), 2);
    EXPECT_EQ(kovetkezo("mszkifej"), "2019-00058");
    EXPECT_EQ(kovetkezo("mszkifej_deviza"), "2019-00001");
}

TEST_F(KarbantartasMenuTest, AFailedDeletionShowsNoStartNumberForm)
{
    start();
    szamlak();
    const QString elotte = adatbazis_kep(conn);
    // Each failing statement is run through the entry that issues it: the customer delete through
    // the master-data deletion, the foreign item delete through the document deletion.
    for (const char *hibas : {"DELETE FROM mktet_deviza", "DELETE FROM ugyfelek"}) {
        seam.clear();
        w->ZConnection1.setFailureHook([hibas](const QString &s) { return s.contains(QString::fromUtf8(hibas)); });
        seam.answers = {true};
        (QString::fromUtf8(hibas).contains("ugyfelek") ? w->MenuItem35 : w->MenuItem18)->trigger();
        w->ZConnection1.setFailureHook(nullptr);
        EXPECT_EQ(seam.errors().size(), 1) << hibas;
        EXPECT_TRUE(seam.modalLog.isEmpty()) << hibas;
        EXPECT_TRUE(seam.messages().isEmpty()) << hibas;
        EXPECT_EQ(adatbazis_kep(conn), elotte) << hibas;
    }
}

TEST_F(KarbantartasMenuTest, DeletingMastersRefreshesTheBrowsers)
{
    start();
    szamlak();
    // The browsers are loaded first, so the counts 2 and 1 come from their data, and the zeros
    // after the deletion show that the command itself refreshed them.
    fugyfelek->Table1->refresh();
    fforaktar->Table1->refresh();
    ASSERT_EQ(fugyfelek->Table1->recordCount(), 2);
    ASSERT_EQ(fforaktar->Table1->recordCount(), 1);
    seam.answers = {true};
    w->MenuItem35->trigger();
    EXPECT_EQ(seam.questions(), QStringList({kTorzsKerdes}));
    EXPECT_EQ(seam.messages(), QStringList({"A törlés befejeződött."}));
    EXPECT_EQ(fugyfelek->Table1->recordCount(), 0);
    EXPECT_EQ(fforaktar->Table1->recordCount(), 0);
    // Invoices keep their customer and item codes.
    EXPECT_EQ(scalar("SELECT AVKOD FROM mszkifej").toString(), "A1");
    EXPECT_EQ(scalar("SELECT CIKKSZAM FROM mktet").toString(), "C1");
}

TEST_F(KarbantartasMenuTest, AddressFillThroughTheBusyWindow)
{
    start();
    szamlak();
    // What the window offers while the rows are written.
    bool foablakEngedelyezve = true;
    QStringList feliratok;
    // The hook never fails a statement (it returns false); it only records, at each customer
    // UPDATE, whether the main window was enabled and what the busy window's label showed. The &&
    // keeps false once any update finds the main window disabled.
    w->ZConnection1.setFailureHook([&](const QString &s) {
        if (s.startsWith("UPDATE ugyfelek")) {
            foablakEngedelyezve = foablakEngedelyezve && w->isEnabled();
            feliratok << dolgozom->mitcsinalok->text();
            EXPECT_TRUE(dolgozom->isEnabled());
        }
        return false;
    });
    dolgozom->show();
    seam.answers = {true};
    w->MenuItem24->trigger();
    w->ZConnection1.setFailureHook(nullptr);
    EXPECT_EQ(seam.questions(), QStringList({kCimKerdes}));
    EXPECT_EQ(seam.messages(), QStringList({" A címmezők feltöltése befejeződött."}));
    EXPECT_EQ(seam.modelessLog, QStringList({"dolgozom"}));
    EXPECT_FALSE(foablakEngedelyezve);
    // The busy window shows the first record at once and keeps the last
    // one; those between go up only a few dozen times a second.
    ASSERT_EQ(feliratok.size(), 2);
    EXPECT_EQ(feliratok.first(), "Alfa Kft");
    EXPECT_EQ(dolgozom->mitcsinalok->text(), "Béta Bt");
    EXPECT_FALSE(dolgozom->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // Each customer's r_cimnev now holds its full CIM, in table order.
    EXPECT_EQ(scalar("SELECT group_concat(r_cimnev, ';') FROM ugyfelek").toString(), "Fő utca 1.;Kő tér 2.");

    // A second run gives the same; a failing one changes nothing and still
    // hides the busy window and gives the window back.
    const QString egyszer = adatbazis_kep(conn);
    seam.clear();
    seam.answers = {true};
    w->MenuItem24->trigger();
    EXPECT_EQ(adatbazis_kep(conn), egyszer);
    // A new CIM makes a successful fill change r_cimnev, so an unchanged image afterwards shows
    // that the failed run wrote nothing.
    sql("UPDATE ugyfelek SET CIM = 'Új út 3.'");
    const QString elotte = adatbazis_kep(conn);
    seam.clear();
    dolgozom->show();
    // The mutable counter persists across calls and fails only the second customer UPDATE, after
    // the first has already been issued; an unchanged image then shows the first update was undone
    // too.
    w->ZConnection1.setFailureHook([n = 0](const QString &s) mutable { return s.startsWith("UPDATE ugyfelek") && ++n == 2; });
    seam.answers = {true};
    w->MenuItem24->trigger();
    w->ZConnection1.setFailureHook(nullptr);
    EXPECT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_EQ(adatbazis_kep(conn), elotte);
    EXPECT_FALSE(dolgozom->isVisible());
    EXPECT_TRUE(w->isEnabled());
}

// With no customers the busy window is still opened and hidden again and completion is reported,
// while the database stays unchanged.
TEST_F(KarbantartasMenuTest, AddressFillOfAnEmptyCustomerTable)
{
    start();
    const QString elotte = adatbazis_kep(conn);
    dolgozom->show();
    seam.answers = {true};
    w->MenuItem24->trigger();
    EXPECT_EQ(seam.modelessLog, QStringList({"dolgozom"}));
    EXPECT_EQ(seam.messages(), QStringList({" A címmezők feltöltése befejeződött."}));
    EXPECT_FALSE(dolgozom->isVisible());
    EXPECT_EQ(adatbazis_kep(conn), elotte);
}
