// The code and town browsers: rows added and changed in the edits under
// the grid, saved by the navigator or by moving to another row.

#include "mdfixture.h"

#include <QPushButton>
#include <QToolButton>

namespace {
// Fixture that seeds three towns and two codes before the forms are built. Each test therefore
// starts with varosok holding three rows and itjsztj holding two.
class Kodtablak : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('8000','Székesfehérvár'),('1011','Budapest'),('6720','Szeged')");
        sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('0111','Gabona'),('1071','Kenyér')");
        // letrehoz() runs after the inserts, so both browsers open over the seeded rows rather
        // than over empty tables.
        letrehoz();
    }
};
}

TEST_F(Kodtablak, NewTownStoredByMovingToAnotherRow)
{
    varosok->BitBtn1Click();
    ASSERT_EQ(varosok->Table1->state(), DatasetBase::Insert);
    beir(varosok->DBE_kod, QStringLiteral("2000"));
    beir(varosok->DBE_nev, QStringLiteral("Szentendre"));
    // Moving the cursor posts the pending insert. The grid count going from 3 to 4 shows the new
    // row is in the dataset and not only in the table.
    varosok->Table1->first();   // what a click on another row does
    EXPECT_EQ(scalar("SELECT NEV FROM varosok WHERE KOD = '2000'").toString(), "Szentendre");
    EXPECT_EQ(sorok(varosok), 4);
}

TEST_F(Kodtablak, NavigatorPostsAndCancels)
{
    // Only the Post and Cancel buttons are there.
    EXPECT_EQ(itjsztj->DBNavigator2->button(DbNavigator::First), nullptr);
    EXPECT_EQ(itjsztj->DBNavigator2->button(DbNavigator::Insert), nullptr);
    ASSERT_NE(itjsztj->DBNavigator2->button(DbNavigator::Post), nullptr);

    // BitBtn1Click opens a new row. Cancel then drops it, so both the grid and the table stay at 2
    // rows.
    itjsztj->BitBtn1Click();
    beir(itjsztj->DBE_kod, QStringLiteral("0113"));
    itjsztj->DBNavigator2->click(DbNavigator::Cancel);
    EXPECT_EQ(sorok(itjsztj), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM itjsztj").toInt(), 2);

    itjsztj->Table1->locate(QStringLiteral("KOD"), QStringLiteral("1071"), {});
    // The row is located first because BitBtn3Click edits whichever row is current; here that is
    // 1071.
    itjsztj->BitBtn3Click();
    beir(itjsztj->DBE_nev, QStringLiteral("Kenyér, péksütemény"));
    itjsztj->DBNavigator2->click(DbNavigator::Post);
    EXPECT_EQ(scalar("SELECT NEV FROM itjsztj WHERE KOD = '1071'").toString(), "Kenyér, péksütemény");

    // No uniqueness check: the same code twice is kept.
    itjsztj->BitBtn1Click();
    beir(itjsztj->DBE_kod, QStringLiteral("1071"));
    itjsztj->DBNavigator2->click(DbNavigator::Post);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM itjsztj WHERE KOD = '1071'").toInt(), 2);
}

TEST_F(Kodtablak, TownFoundByPostcodeThenByName)
{
    // A leading digit makes the search order the rows by code. Typing letters afterwards finds
    // 8000 by its name, and no beep is counted.
    gepel(varosok, "6720");
    EXPECT_EQ(kod(varosok), "6720");
    EXPECT_EQ(varosok->Table1->order(), "kod");
    varosok->betuk->clear();
    gepel(varosok, "Szé");
    EXPECT_EQ(kod(varosok), "8000");
    EXPECT_EQ(varosok->betuk->text(), "Szé");
    EXPECT_EQ(nincsHangok(), 0);
}

TEST_F(Kodtablak, EscWhilePickingCancels)
{
    for (Tbongeszo *b : std::initializer_list<Tbongeszo *>{itjsztj, varosok}) {
        // The handler is registered before showModal. Esc in the grid closes the picker and leaves
        // "xxx" in betuk, for each browser in turn.
        seam.onModal(b->objectName(), [](Form *f) { static_cast<Tbongeszo *>(f)->DBGrid1->sendKey(Qt::Key_Escape); });
        Seam::showModal(b);
        EXPECT_EQ(b->betuk->text(), "xxx");
    }
    EXPECT_TRUE(itjsztj->button2->isHidden());
    EXPECT_TRUE(varosok->button2->isHidden());
}
