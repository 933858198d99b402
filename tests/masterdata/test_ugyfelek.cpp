// The customer browser and dialog: new customer codes, the edit-mode
// convention, the town picker, the address merge and warning.

#include "mdfixture.h"
#include "ujkodok.h"

#include "errors.h"
#include "ubevelaimp.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>

// uj_ugyfelkod takes an emptiness flag and the highest stored code. An empty highest code starts
// at "00001" whatever the flag says. A numeric code gives the next one, zero-padded to five
// digits. After "99999" it returns an empty string instead of a sixth digit. A non-numeric highest
// code throws ConvertError rather than being skipped.
TEST(CustomerCode, OneAboveTheHighest)
{
    EXPECT_EQ(uj_ugyfelkod(true, QString()), "00001");
    EXPECT_EQ(uj_ugyfelkod(false, QString()), "00001");
    EXPECT_EQ(uj_ugyfelkod(false, QStringLiteral("00041")), "00042");
    EXPECT_EQ(uj_ugyfelkod(false, QStringLiteral("99998")), "99999");
    EXPECT_EQ(uj_ugyfelkod(false, QStringLiteral("99999")), "");   // five digits used up
    EXPECT_THROW(uj_ugyfelkod(false, QStringLiteral("A0001")), ConvertError);
}

// The eight parts are joined in argument order, with single blanks between the non-empty ones.
// Some parts carry fixed suffixes: the first gets "ker.", the fifth to eighth "ép.", "lph.", "em."
// and "aj.". Empty parts leave neither a double blank nor a stray suffix.
TEST(AddressMerge, PartsWithSuffixesSingleBlanks)
{
    EXPECT_EQ(cim_egyesites("D", "N", "K", "H", "", "", "F", "A"), "D ker. N K H F em. A aj.");
    EXPECT_EQ(cim_egyesites("", "", "", "", "", "", "", ""), "");
    EXPECT_EQ(cim_egyesites("", "Fő", "utca", "12", "B", "2", "", ""), "Fő utca 12 B ép. 2 lph.");
    // A lone district still gets its suffix and ends with no trailing blank.
    EXPECT_EQ(cim_egyesites("XIII", "", "", "", "", "", "", ""), "XIII ker.");
}

namespace {
// Adds three towns so the town picker has rows: "9999" is the customer's starting town in
// TownPicker, and "6720" is the one typed there.
class Ugyfelek : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('1011','Budapest'),('6720','Szeged'),('9999','Üveghegy')");
    }
    // The dialog closed with "Rendben" after typing a name.
    void rendbenNevvel(const QString &nev)
    {
        // Call this before the browser button that opens the dialog, because the seam runs the
        // handler in place of the user when the modal form "bevelaimp" is shown.
        seam.onModal("bevelaimp", [nev](Form *f) {
            auto *d = static_cast<Tbevelaimp *>(f);
            beir(d->DBEnev, nev);
            d->Button1Click();
        });
    }
    QString tarolt(const QString &kod, const QString &mezo)
    {
        // The code and the column are pasted into the SQL text, so callers pass only fixed
        // literals. The value comes back as a string, and callers convert it, as with toInt for
        // ATUT_HAT.
        return scalar(QStringLiteral("SELECT %1 FROM ugyfelek WHERE KOD = '%2'").arg(mezo, kod)).toString();
    }
};
}

TEST_F(Ugyfelek, NewCustomerCodes)
{
    // The first customer in an empty table gets "00001", and the browser is left with uzemmod
    // "INS".
    letrehoz();
    rendbenNevvel(QStringLiteral("Első Kft"));
    fugyfelek->BitBtn1Click();
    EXPECT_EQ(tarolt("00001", "NEV1"), "Első Kft");
    EXPECT_EQ(fugyfelek->uzemmod, "INS");

    // Codes freed by deletion are not reused; the filter is off afterwards.
    sql("DELETE FROM ugyfelek");
    // The rows are inserted out of order. The next code follows the highest stored one, "00041",
    // so the result is "00042" and the lower unused codes stay unused.
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00003','Alfa'),('00041','Zéta'),('00009','Béta')");
    fugyfelek->Table1->refresh();
    // The name filter narrows the grid to one row before adding. The later checks show that adding
    // switches the filter off, so all four rows are visible again.
    fugyfelek->mszuro->setText(QStringLiteral("alfa"));
    fugyfelek->mszuroKeyPress();
    ASSERT_EQ(sorok(fugyfelek), 1);
    rendbenNevvel(QStringLiteral("Gamma"));
    fugyfelek->BitBtn1Click();
    EXPECT_EQ(tarolt("00042", "NEV1"), "Gamma");
    EXPECT_FALSE(fugyfelek->Table1->filtered());
    EXPECT_EQ(sorok(fugyfelek), 4);
}

TEST_F(Ugyfelek, CancelThenAcceptStoresOnlyTheSecond)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00007','Hét')");
    letrehoz();
    fugyfelek->vevonev->click();
    seam.onModal("bevelaimp", [](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        // The proposed code is one above the only stored code, "00007", and it is shown before
        // anything is typed.
        EXPECT_EQ(d->DBEkod->text(), "00008");
        beir(d->DBEnev, QStringLiteral("Elvetett"));
        d->btmegseClick();
    });
    fugyfelek->BitBtn1Click();
    // After "btmegse" the mode is "xxx" and no row was added, so the cancelled name never reaches
    // the table.
    EXPECT_EQ(fugyfelek->uzemmod, "xxx");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ugyfelek").toInt(), 1);
    EXPECT_EQ(fugyfelek->Table1->order(), "nev1");   // `rendezes` 2 restored
    rendbenNevvel(QStringLiteral("Nyolc"));
    fugyfelek->BitBtn1Click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ugyfelek").toInt(), 2);
    EXPECT_EQ(tarolt("00008", "NEV1"), "Nyolc");
    EXPECT_EQ(fugyfelek->Table1->order(), "nev1");
}

TEST_F(Ugyfelek, NewCustomerRefusedWithoutRow)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('99999','Utolsó')");
    letrehoz();
    // With "99999" stored there is no code left, so only the limit message appears.
    fugyfelek->BitBtn1Click();   // no dialog shown
    EXPECT_EQ(seam.messages(), QStringList{"Elérte a kódszámrendszer felső határát."});
    // "X1" sorts above "99999" in text order and is not numeric, so reading it as the highest code
    // throws. guarded catches the exception into seam.errors. No dialog opens, no row is added,
    // and Table1 is not left editing.
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('X1','Kézzel')");
    fugyfelek->Table1->refresh();
    guarded([] { fugyfelek->BitBtn1Click(); });
    EXPECT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ugyfelek").toInt(), 2);
    EXPECT_FALSE(fugyfelek->Table1->editing());
}

TEST_F(Ugyfelek, ModifyAndPrint)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1, ATUT_HAT) VALUES ('00001','Alfa',8)");
    letrehoz();
    seam.onModal("bevelaimp", [](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        beir(d->DBEatutnap, QStringLiteral("15"));
        d->close();   // the close box: accepted without the warning
    });
    // BitBtn3Click edits the current row in mode "MOD". Closing the box stores the changed
    // ATUT_HAT, 8 becoming 15, without any message.
    fugyfelek->BitBtn3Click();
    EXPECT_EQ(fugyfelek->uzemmod, "MOD");
    EXPECT_EQ(tarolt("00001", "ATUT_HAT").toInt(), 15);
    EXPECT_TRUE(seam.messages().isEmpty());

    // BitBtn2Click only shows a message; modalLog still holds just the one dialog opening.
    fugyfelek->BitBtn2Click();
    EXPECT_EQ(seam.messages(), QStringList{"Fejlesztés alatt."});
    EXPECT_TRUE(seam.modalLog == QStringList{"bevelaimp"});
}

TEST_F(Ugyfelek, AddressMergeAndWarning)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001','Alfa')");
    letrehoz();
    seam.onModal("bevelaimp", [](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        beir(d->DBEirszam, QStringLiteral("1011"));
        beir(d->DBEvaros, QStringLiteral("Budapest"));
        beir(d->DBE_kerulet, QStringLiteral("I"));
        beir(d->DBE_jelleg, QStringLiteral("utca"));
        beir(d->DBE_hazszam, QStringLiteral("3"));
        beir(d->DBE_emelet, QStringLiteral("2"));
        // The address edits are merged into DBEcim. The public place name is empty, so it is
        // skipped with no blank left for it.
        d->BitBtn_cimegybenClick();
        EXPECT_EQ(d->DBEcim->text(), "I ker. utca 3 2 em.");
        d->Button1Click();   // the name of the public place is missing
    });
    fugyfelek->BitBtn3Click();
    // Accepting an incomplete address shows the kHianyosCim warning, yet the merged address is
    // still stored.
    EXPECT_EQ(seam.messages(), QStringList{kHianyosCim});
    EXPECT_EQ(kHianyosCim.count(QLatin1Char('\r')), 3);
    EXPECT_EQ(tarolt("00001", "CIM"), "I ker. utca 3 2 em.");

    // Clears the recorded messages, so the second run's empty-message check covers that run alone.
    seam.clear();
    seam.onModal("bevelaimp", [](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        // Only the public place name is typed. The other parts still hold what the first run
        // stored, so the merge now yields the full address and no warning.
        beir(d->DBE_cimnev, QStringLiteral("Fő"));
        d->BitBtn_cimegybenClick();
        d->Button1Click();
    });
    fugyfelek->BitBtn3Click();
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_EQ(tarolt("00001", "CIM"), "I ker. Fő utca 3 2 em.");
}

TEST_F(Ugyfelek, TownPicker)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS) VALUES ('00001','Alfa','9999','Üveghegy')");
    letrehoz();
    // Registers handlers for both dialogs. In the customer dialog btirszamClick opens the town
    // browser modally; "6720" is typed there, and Escape or Return decides whether the pick is
    // taken.
    auto valaszt = [this](bool elvet) {
        seam.onModal("varosok", [elvet](Form *f) {
            auto *v = static_cast<Tvarosok *>(f);
            gepel(v, "6720");
            v->DBGrid1->sendKey(elvet ? Qt::Key_Escape : Qt::Key_Return);
        });
        seam.onModal("bevelaimp", [](Form *f) {
            auto *d = static_cast<Tbevelaimp *>(f);
            d->btirszamClick();
            d->Button1Click();
        });
        fugyfelek->BitBtn3Click();
    };
    valaszt(true);
    // Escape leaves the stored postcode and town untouched.
    EXPECT_EQ(tarolt("00001", "IRSZAM"), "9999");
    EXPECT_EQ(tarolt("00001", "VAROS"), "Üveghegy");
    EXPECT_EQ(varosok->betuk->text(), "xxx");
    valaszt(false);
    // Return takes the located row, so both the postcode and the town name come from varosok.
    EXPECT_EQ(tarolt("00001", "IRSZAM"), "6720");
    EXPECT_EQ(tarolt("00001", "VAROS"), "Szeged");
}

// The browser paints with four of the settings' colours only while the
// settings record's colouring flag is on; the start-up leaves it off.
TEST_F(Ugyfelek, ColouredOnlyWhenTheFlagIsOn)
{
    // Four distinct colours, so a swapped role fails a check.
    rendszeradatok.szin01 = 0x0000FF;
    rendszeradatok.szin06 = 0x00FF00;
    rendszeradatok.szin07 = 0xFF0000;
    rendszeradatok.szin08 = 0x123456;
    const auto szin = [](Colors::Value v) { return Colors::toQColor(v); };
    // Each comparison must equal the flag. With the flag off none of the four colours is in use;
    // with it on, all of them are.
    for (const bool be : {false, true}) {
        rendszeradatok.ugyfel_szinezes = be;
        // Built after the flag is set, so it sees this pass's value.
        Tfugyfelek u;
        EXPECT_EQ(u.palette().color(QPalette::Window) == szin(rendszeradatok.szin01), be) << be;
        EXPECT_EQ(u.DBGrid1->palette().color(QPalette::Base) == szin(rendszeradatok.szin06), be) << be;
        EXPECT_EQ(u.DBMemo1->palette().color(QPalette::Base) == szin(rendszeradatok.szin06), be) << be;
        EXPECT_EQ(u.DBGrid1->palette().color(QPalette::Text) == szin(rendszeradatok.szin08), be) << be;
        EXPECT_EQ(u.DBGrid1->horizontalHeader()->palette().color(QPalette::Button) == szin(rendszeradatok.szin07),
                  be)
            << be;
    }
    // Sets the flag back to the start-up's off state for the tests that follow.
    rendszeradatok.ugyfel_szinezes = false;
}
