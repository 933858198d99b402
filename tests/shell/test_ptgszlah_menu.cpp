// The monthly supply's two entries of the main window: the rebuild of its
// tables under "Special" and its form under "NAV export".

#include "fixture.h"
#include "ptgszlah.h"
#include "ufomenu.h"
#include "uprogram.h"

#include <QAction>
#include <QMenu>
#include <memory>

namespace {

class PtgszlahMenuTest : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;   // the start adds them
        DbFixture::SetUp();
        conn.exec("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Demó KFT ', 0)");
        w = std::make_unique<Tfomenu>();
        hosszu_eletu_urlapok_letrehozasa(w.get());
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
    }
    void TearDown() override
    {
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
    EXPECT_EQ(scalar("SELECT count(*) FROM system_penzatv").toInt(), 0);
}

TEST_F(PtgszlahMenuTest, AFailedRebuildShowsTheErrorAndDropsNothing)
{
    w->MenuItem41->trigger();
    sql("INSERT INTO system_penzatv (tulajdonos) VALUES ('Pénztár')");
    seam.clear();
    w->ZConnection1.setFailureHook([](const QString &s) { return s.startsWith("CREATE TABLE system_ptgszla"); });
    w->MenuItem41->trigger();
    w->ZConnection1.setFailureHook({});
    EXPECT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_EQ(scalar("SELECT tulajdonos FROM system_penzatv").toString(), "Pénztár");
    EXPECT_TRUE(ptgszlah::tablak_leteznek(conn));
}
