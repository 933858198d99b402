// The monthly supply's two entries of the main window: the rebuild of its
// tables under "Special" and its form under "NAV export".

#include "fixture.h"
#include "ptgszlah.h"
#include "udolgozom.h"
#include "ufomenu.h"
#include "unav_ptgszlah_export.h"
#include "uprogram.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <memory>

namespace {

// Builds the main window and its long-lived forms over the fixture database, starting from a
// single system row.
class PtgszlahMenuTest : public DbFixture {
protected:
    void SetUp() override
    {
        // This is set before the base SetUp runs, because that is where the database it describes
        // is prepared.
        addStartupColumns = false;   // the start adds them
        DbFixture::SetUp();
        // The row goes in before the window is built; kellsound 0 keeps sound commands out of the
        // records, and the year 2019 matches the form's start date checked in the third test.
        conn.exec("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Demó KFT ', 0)");
        w = std::make_unique<Tfomenu>();
        hosszu_eletu_urlapok_letrehozasa(w.get());
        // Any error raised while the window and its forms start fails the setup; the seam is then
        // cleared so each test sees only the messages of its own steps.
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
    }
    void TearDown() override
    {
        // The long-lived forms are freed before the window they were created with; both steps are
        // skipped when SetUp stopped before w existed.
        if (w) {
            hosszu_eletu_urlapok_felszabaditasa();
            w.reset();
        }
        DbFixture::TearDown();
    }
    std::unique_ptr<Tfomenu> w;
};

}

TEST_F(PtgszlahMenuTest, RebuildEntryMakesTheTablesAndSaysSoEachTime)
{
    EXPECT_TRUE(w->menuSpecial->actions().contains(w->MenuItem41));
    EXPECT_EQ(w->MenuItem41->text(), QStringLiteral("PTGSZLA adatbázis előállitása"));
    ASSERT_TRUE(w->MenuItem41->isEnabled());
    w->MenuItem41->trigger();
    EXPECT_TRUE(ptgszlah::tablak_leteznek(conn));
    sql("INSERT INTO system_penzatv (tulajdonos) VALUES ('Pénztár')");
    // No question: the rebuild runs at once.
    w->MenuItem41->trigger();
    EXPECT_TRUE(seam.questions().isEmpty());
    EXPECT_EQ(seam.messages(), QStringList({"Az adatbázis kiegészítés megtörtént.", "Az adatbázis kiegészítés megtörtént."}));
    // The row inserted between the two runs is gone, so a second rebuild recreates system_penzatv
    // empty rather than leaving an existing table alone.
    EXPECT_EQ(scalar("SELECT count(*) FROM system_penzatv").toInt(), 0);
}

TEST_F(PtgszlahMenuTest, AFailedRebuildShowsTheErrorAndDropsNothing)
{
    w->MenuItem41->trigger();
    sql("INSERT INTO system_penzatv (tulajdonos) VALUES ('Pénztár')");
    seam.clear();
    // The hook makes the window's connection fail every statement that starts with the
    // system_ptgszla CREATE, so the rebuild breaks partway through.
    w->ZConnection1.setFailureHook([](const QString &s) { return s.startsWith("CREATE TABLE system_ptgszla"); });
    w->MenuItem41->trigger();
    // The hook is reset to an empty function before the checks, so later statements run normally.
    w->ZConnection1.setFailureHook({});
    EXPECT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.messages().isEmpty());
    // The earlier row is still there: a failed run reports one error, gives no success message and
    // leaves the existing tables and their data in place.
    EXPECT_EQ(scalar("SELECT tulajdonos FROM system_penzatv").toString(), "Pénztár");
    EXPECT_TRUE(ptgszlah::tablak_leteznek(conn));
}

TEST_F(PtgszlahMenuTest, SupplyEntryOpensTheFormAndTheRunUsesTheBusyWindow)
{
    EXPECT_TRUE(w->menuNavExport->actions().contains(w->MenuItem40));
    EXPECT_EQ(w->MenuItem40->text(), QStringLiteral("Havi adatszolgáltatás PTGSZLAH adatlap segítéségvel"));
    ASSERT_TRUE(w->MenuItem40->isEnabled());
    // The rebuild runs first, because the export needs the supply tables.
    w->MenuItem41->trigger();
    // One invoice header dated in March 2019; its code is what the busy window shows once the run
    // ends.
    conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, DATUM, FIZMOD, SZAMLFT, AFA_ERTEK) VALUES"
              " ('2019-00001', '2019-00001/BSZ', '2019-03-05', 'Készpénz', 1000, 270)");
    seam.clear();
    bool futott = false;
    // The seam calls this when the export form is shown modally. It checks the start date taken
    // from the year 2019, presses Btn_datum and then button1 to run the export, and sets futott so
    // the test can tell the form actually appeared.
    seam.onModal("fnav_ptgszlah_export", [&](Form *f) {
        auto *e = static_cast<Tfnav_ptgszlah_export *>(f);
        EXPECT_EQ(e->edk_datum->text(), "2019.01.01");
        e->Btn_datum->click();
        futott = true;
        e->button1->click();
    });
    w->MenuItem40->trigger();
    EXPECT_TRUE(futott);
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(seam.messages(), QStringList({"Az PTGSZAH export file elkészült."}));
    // The busy window is shown modelessly during the run; afterwards its label holds the last
    // processed code with a leading space, and the window is hidden again.
    EXPECT_TRUE(seam.modelessLog.contains("dolgozom"));
    EXPECT_EQ(dolgozom->mitcsinalok->text(), " 2019-00001");
    EXPECT_FALSE(dolgozom->isVisible());
    EXPECT_TRUE(QFile::exists(path("nav_export/ptgszlah.xml")));
}
