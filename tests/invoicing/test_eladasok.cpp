// The domestic invoice list and its commands: new, modify, storno, copy,
// payment and the paid box, saving as one transaction, and the keys.

#include "szamlafixture.h"

#include "errors.h"
#include "uszamla.h"

#include <QApplication>
#include <sqlite3.h>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
class Lista : public SzamlaTest {
protected:
    void TearDown() override
    {
        lista.reset();
        SzamlaTest::TearDown();
    }
    // Creates a fresh list window and moves its header table to the last row, so a test that does
    // not move starts there; replacing `lista` destroys any window opened before.
    Teladasok *nyit()
    {
        lista = std::make_unique<Teladasok>();
        lista->Table1->last();
        return lista.get();
    }
    // The number (`KOD`) of the header row the list currently stands on.
    QString kod() const { return lista->Table1->fieldByName("KOD").asString(); }

    // Owns the window under test; it is empty until `nyit` runs, and `TearDown` releases it before
    // the base fixture's own teardown.
    std::unique_ptr<Teladasok> lista;
};
}

// With no headers stored, a new invoice opened and then left by "Mégsem" must leave no header and
// no lines, and must report no error.
TEST_F(Lista, NewInvoiceCancelledStoresNothing)
{
    nyit();
    int munkasorok = 0;
    QString munkaKod;
    // The lambda acts as the user inside the invoice editor that the next list command opens.
    szerkesztes([&](Tszamlaimp1 *sz) {
        munkasorok = sz->table1->recordCount();
        munkaKod = sz->table1->fieldByName("KOD").asString();
        // The new header is already appended to the list's table while the editor is open, so
        // cancelling has to undo that insert.
        EXPECT_EQ(lista->Table1->state(), DatasetBase::Insert);
        sz->BitBtn2Click();   // "Mégsem"
    });
    lista->BitBtn2Click();
    // The work file offers 80 empty rows, and with nothing stored the editor proposes the year's
    // first number.
    EXPECT_EQ(munkasorok, 80);
    EXPECT_EQ(munkaKod, "2019-00001");
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(fejek(), 0);
    EXPECT_EQ(tetelek(), 0);
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(Lista, NewCashInvoiceWithLinesIsSaved)
{
    // With this setting and site code "02", the saved long number gets the "/BSZ/02" suffix; the
    // stored 2019-00041 makes the new number 2019-00042.
    rendszeradatok.logika4 = true;
    rendszeradatok.telephelykod = "02";
    szamla("2019-00041", "Átutalás", {});
    nyit();
    szerkesztes([this](Tszamlaimp1 *sz) {
        vevot_valaszt("00001");
        // The customer is chosen before this button is pressed; the saved header then carries that
        // customer's code, name, tax number and address name.
        sz->BitBtn3Click();
        tetel(sz, this, 1, "00001", 1);          // 100 at 27 %
        tetel(sz, this, 2, "00002", 1);          // 4 at 5 %
        tetel(sz, this, 3, "00003", 2, 10.5);    // 21 at 0 %
        sz->BitBtn1Click();                      // "Kész"
    });
    lista->BitBtn2Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    const QString k = "2019-00042";
    EXPECT_EQ(kod(), k);
    EXPECT_EQ(ertek(k, "kod_hosszu").toString(), "2019-00042/BSZ/02");
    EXPECT_EQ(ertek(k, "AVKOD").toString(), "00001");
    EXPECT_EQ(ertek(k, "AVNEV1").toString(), "Alfa Kft");
    EXPECT_EQ(ertek(k, "AVADOSZAM").toString(), "11111111-2-41");
    EXPECT_EQ(ertek(k, "r_cimnev").toString(), "Fő");
    EXPECT_EQ(ertek(k, "FIZMOD").toString(), QString("Készpénz"));
    EXPECT_EQ(ertek(k, "EGYEDIVEVO").toInt(), 1);
    // Net 100 + 4 + 21 = 125, VAT 27 + 0.2 + 0 = 27.2, so the gross is 152.2; for cash the total
    // is stored as 150 and `kerekites` as 2.
    EXPECT_DOUBLE_EQ(ertek(k, "SZAMLFT").toDouble(), 125);
    EXPECT_DOUBLE_EQ(ertek(k, "AFA_ERTEK").toDouble(), 27.2);
    EXPECT_DOUBLE_EQ(ertek(k, "MINDOSSZESEN").toDouble(), 150);   // 152.2 rounded for cash
    EXPECT_DOUBLE_EQ(ertek(k, "kerekites").toDouble(), 2);
    EXPECT_DOUBLE_EQ(ertek(k, "ALAP27").toDouble(), 100);
    EXPECT_DOUBLE_EQ(ertek(k, "ALAP5").toDouble(), 4);
    EXPECT_DOUBLE_EQ(ertek(k, "ALAP0").toDouble(), 21);
    EXPECT_DOUBLE_EQ(ertek(k, "afa27").toDouble(), 27);
    // Cash is paid when it is issued.
    EXPECT_EQ(ertek(k, "DATUM").toString(), "2019-03-15 00:00:00");
    EXPECT_EQ(ertek(k, "TELJESITVE").toString(), "2019-03-15");
    EXPECT_EQ(ertek(k, "STELJESITVE").toString(), "2019.03.15");
    EXPECT_EQ(ertek(k, "CTELJESITVE").toString(), "F");
    EXPECT_EQ(sorok(k), QStringList({"00001 Kenyér 1 100 27", "00002 Tej 1 4 5", "00003 Szolgáltatás 2 10.5 0"}));
    // Each of the three saved lines carries the customer's code and the invoice date.
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet WHERE AVKOD='00001' AND DATUM='2019-03-15'").toInt(), 3);
    // The list's line table follows the new current header and shows its three lines.
    EXPECT_EQ(lista->Table2->recordCount(), 3);
}

TEST_F(Lista, TransferInvoiceStaysUnpaidAndShowsNoMark)
{
    nyit();
    szerkesztes([this](Tszamlaimp1 *sz) {
        // With the same issue date as the cash test, 2019-03-15 plus 8 days gives a due date of
        // 2019-03-23. Two loaves are 200 net, and 27 % VAT makes 254; a transfer invoice is not
        // rounded.
        vevot_valaszt("00002");   // "Átutalás", 8 days
        sz->BitBtn3Click();
        tetel(sz, this, 1, "00001", 2);
        sz->BitBtn1Click();
    });
    lista->BitBtn2Click();
    const QString k = "2019-00001";
    EXPECT_EQ(ertek(k, "FIZMOD").toString(), QString("Átutalás"));
    EXPECT_EQ(ertek(k, "FIZ_HAT").toString(), "2019-03-23 00:00:00");
    EXPECT_TRUE(ertek(k, "TELJESITVE").isNull());
    EXPECT_EQ(ertek(k, "CTELJESITVE").toString(), "");
    EXPECT_DOUBLE_EQ(ertek(k, "MINDOSSZESEN").toDouble(), 254);
}

TEST_F(Lista, ModifyIsRefusedOnAClosedInvoice)
{
    // The trailing arguments store customer 00002 and the closing mark "L"; with that mark, Modify
    // only shows its message and opens no editor.
    szamla("2019-00007", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}}, "00002", "L");
    nyit();
    lista->BitBtn4Click();
    EXPECT_EQ(seam.messages(), QStringList{QString("A számla lezárva, nem módosítható.")});
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_FALSE(lista->Table1->editing());
}

TEST_F(Lista, ModifyReplacesTheLinesInWorkFileOrder)
{
    szamla("2019-00005", "Átutalás",
           {{"00001", "Kenyér", 1, 100, 27}, {"00002", "Tej", 3, 4, 5}, {"00003", "Szolgáltatás", 1, 101, 0}});
    szamla("2019-00006", "Átutalás", {{"00002", "Tej", 9, 4, 5}});
    nyit();
    lista->Table1->first();
    int betoltve = 0;
    szerkesztes([&](Tszamlaimp1 *sz) {
        betoltve = sz->table1->recordCount();
        // Row 2 holds the milk line; quantity 0 drops it from the saved invoice instead of storing
        // a zero line.
        sz->table1->setRecNo(2);
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "0");   // a removed line
        sz->table1->setRecNo(3);
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "2");
        tetel(sz, this, 4, "00005", 1);
        sz->BitBtn1Click();
    });
    lista->BitBtn4Click();
    // Modify also loads the 80-row work file, with the invoice's lines at the top.
    EXPECT_EQ(betoltve, 80);
    EXPECT_EQ(sorok("2019-00005"),
              QStringList({"00001 Kenyér 1 100 27", "00003 Szolgáltatás 2 101 0", "00005 Könyv 1 33.33 25"}));
    EXPECT_EQ(sorok("2019-00006"), QStringList({"00002 Tej 9 4 5"}));
    // 100 + 2 × 101 + 33.33 gives 335.33; only the modified invoice changes, and no header is
    // added.
    EXPECT_NEAR(ertek("2019-00005", "SZAMLFT").toDouble(), 335.33, 1e-9);
    EXPECT_EQ(fejek(), 2);
    EXPECT_EQ(kod(), "2019-00005");

    // Cancelling a modification leaves header and lines alone.
    szerkesztes([this](Tszamlaimp1 *sz) {
        // The quantity is changed and its button pressed, then "Mégsem", so the edit reaches the
        // work file but must not reach the stored invoice.
        sz->table1->first();
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "7");
        sz->BBTmennyiClick();
        sz->BitBtn2Click();
    });
    lista->BitBtn4Click();
    EXPECT_EQ(sorok("2019-00005").first(), "00001 Kenyér 1 100 27");
    EXPECT_NEAR(ertek("2019-00005", "SZAMLFT").toDouble(), 335.33, 1e-9);
}

TEST_F(Lista, StornoAndCopyOfAnInvoiceWithLines)
{
    szamla("2019-00010", "Átutalás", {{"00001", "Kenyér", 2, 100, 27}, {"00002", "Tej", 5, 4, 5}}, "00002", "L");
    nyit();
    QStringList munkaKodok;
    szerkesztes([&](Tszamlaimp1 *sz) {
        sz->table1->first();
        munkaKodok << sz->table1->fieldByName("KOD").asString();
        // In the storno's work file the quantity is negated: 2 becomes -2.
        EXPECT_DOUBLE_EQ(sz->table1->fieldByName("KESZLET").asFloat(), -2);
        // The browser stands on the cancelled invoice's customer.
        EXPECT_EQ(fugyfelek->Table1->fieldByName("KOD").asString(), "00002");
        sz->BitBtn1Click();
    });
    lista->BitBtn5Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    const QString storno = "2019-00011";
    EXPECT_EQ(munkaKodok, QStringList{"2019-00011"});   // stamped on activation
    // What the storno holds is the invoice service's (its tests); here: the
    // command saved a storno of this invoice with the editor's totals.
    EXPECT_EQ(ertek(storno, "STORNO").toString(), "2019-00010");
    EXPECT_EQ(ertek(storno, "AVKOD").toString(), "00002");
    // The net of the cancelled invoice is 2 × 100 + 5 × 4 = 220, so the storno stores -220.
    EXPECT_DOUBLE_EQ(ertek(storno, "SZAMLFT").toDouble(), -220);
    EXPECT_EQ(sorok(storno), QStringList({"00001 Kenyér -2 100 27", "00002 Tej -5 4 5"}));
    // The cancelled invoice's own lines are left unchanged.
    EXPECT_EQ(sorok("2019-00010"), QStringList({"00001 Kenyér 2 100 27", "00002 Tej 5 4 5"}));

    // A copy of the storno is an ordinary invoice with its quantities.
    szerkesztes([](Tszamlaimp1 *sz) { sz->BitBtn1Click(); });
    // The list now stands on the storno, so the copy is made from it; the copy keeps the negative
    // quantities but gets no `STORNO` reference.
    lista->BitBtn_uj_masolvaClick();
    const QString masolat = "2019-00012";
    EXPECT_EQ(kod(), masolat);
    EXPECT_EQ(ertek(masolat, "STORNO").toString(), "");
    EXPECT_EQ(ertek(masolat, "AVNEV1").toString(), "Béta Bt");
    EXPECT_EQ(sorok(masolat), QStringList({"00001 Kenyér -2 100 27", "00002 Tej -5 4 5"}));
    EXPECT_EQ(fejek(), 3);
}

TEST_F(Lista, PaymentReceivedAndItsCancelledCalendar)
{
    szamla("2019-00003", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    nyit();
    // Each entry in `seam.dates` answers one calendar dialog; an invalid `QDate` plays the user
    // closing it without a date.
    seam.dates.push_back(QDate());   // cancelled
    lista->BitBtn7Click();
    EXPECT_TRUE(ertek("2019-00003", "TELJESITVE").isNull());
    EXPECT_FALSE(lista->Table1->editing());

    seam.dates.push_back(QDate(2019, 4, 2));
    lista->BitBtn7Click();
    // The chosen date is stored in three forms: ISO date, dotted text and the "F" mark, which the
    // paid box then shows.
    EXPECT_EQ(ertek("2019-00003", "TELJESITVE").toString(), "2019-04-02");
    EXPECT_EQ(ertek("2019-00003", "STELJESITVE").toString(), "2019.04.02");
    EXPECT_EQ(ertek("2019-00003", "CTELJESITVE").toString(), "F");
    EXPECT_EQ(lista->DBE_teljesitve->text(), "F");
}

TEST_F(Lista, PaidBoxActsOnTypedTextOnly)
{
    szamla("2019-00003", "Átutalás", {});
    szamla("2019-00004", "Készpénz", {});
    // Both invoices start as paid on 2019-03-01.
    conn.exec("UPDATE mszkifej SET TELJESITVE='2019-03-01', STELJESITVE='2019.03.01', CTELJESITVE='F'");
    nyit();
    // `setText` alone does not emit `textEdited`, so the signal is emitted by hand to mark the
    // text as typed before the box is left.
    auto beir = [this](const QString &szoveg) {
        lista->DBE_teljesitve->setText(szoveg);
        emit lista->DBE_teljesitve->textEdited(szoveg);
        lista->DBE_teljesitveExit();
    };
    // Leaving the box that shows "F" without typing keeps the payment.
    lista->Table1->first();
    lista->DBE_teljesitveExit();
    EXPECT_EQ(ertek("2019-00003", "TELJESITVE").toString(), "2019-03-01");

    beir("2019.05.06");
    EXPECT_EQ(ertek("2019-00003", "TELJESITVE").toString(), "2019-05-06");
    EXPECT_EQ(ertek("2019-00003", "STELJESITVE").toString(), "2019.05.06");
    EXPECT_EQ(ertek("2019-00003", "CTELJESITVE").toString(), "F");

    // Emptying the box unpays the invoice: the date becomes 1900-01-01 and both text forms are
    // cleared, and the header is not left in edit mode.
    beir("");
    EXPECT_EQ(ertek("2019-00003", "TELJESITVE").toString(), "1900-01-01");
    EXPECT_EQ(ertek("2019-00003", "STELJESITVE").toString(), "");
    EXPECT_EQ(ertek("2019-00003", "CTELJESITVE").toString(), "");
    EXPECT_FALSE(lista->Table1->editing());

    // A cash invoice keeps its mark.
    lista->Table1->last();
    // Text that is not a date on a cash invoice stores 1900-01-01 but keeps the "F" mark, and it
    // raises no error.
    beir("nem dátum");
    EXPECT_EQ(ertek("2019-00004", "TELJESITVE").toString(), "1900-01-01");
    EXPECT_EQ(ertek("2019-00004", "CTELJESITVE").toString(), "F");
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(Lista, NumbersTheCommandsGive)
{
    // The successor of the last stored header is taken: the next free one.
    szamla("2019-00003", "Átutalás", {});
    szamla("2019-00004", "Átutalás", {});
    szamla("2019-00002", "Átutalás", {});
    nyit();
    szerkesztes([](Tszamlaimp1 *sz) { sz->BitBtn1Click(); });
    lista->BitBtn2Click();
    EXPECT_EQ(kod(), "2019-00005");

    // The last sequence refuses a new invoice before anything is appended.
    szamla("2019-99999", "Átutalás", {});
    // The list is refreshed so it sees the header inserted directly into the database.
    lista->Table1->refresh();
    seam.clear();
    guarded([&] { lista->BitBtn2Click(); });
    EXPECT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.errors().value(0).contains("99999")) << seam.errors().value(0).toStdString();
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(fejek(), 5);

    // A number that does not convert: the error dialog, nothing appended.
    szamla("2019-0001x", "Átutalás", {});
    lista->Table1->refresh();
    seam.clear();
    guarded([&] { lista->BitBtn5Click(); });
    EXPECT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_EQ(fejek(), 6);
}

TEST_F(Lista, MissingWorkFileStopsTheCommandCleanly)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    // Without the work file, none of new, modify or storno can open its editor.
    ASSERT_TRUE(QFile::remove(path("mktetwork.dbf")));
    nyit();
    // Each command is called through a member-function pointer; every one must give exactly one
    // error naming the file, open no editor and leave the list on 2019-00001.
    for (auto parancs : {&Teladasok::BitBtn2Click, &Teladasok::BitBtn4Click, &Teladasok::BitBtn5Click}) {
        seam.clear();
        guarded([&] { (lista.get()->*parancs)(); });
        ASSERT_EQ(seam.errors().size(), 1u);
        EXPECT_TRUE(seam.errors().first().contains("mktetwork.dbf")) << seam.errors().first().toStdString();
        EXPECT_TRUE(seam.modalLog.isEmpty());
        EXPECT_FALSE(lista->Table1->editing());
        EXPECT_EQ(kod(), "2019-00001");
    }
    EXPECT_EQ(fejek(), 1);
    EXPECT_EQ(sorok("2019-00001"), QStringList{"00001 Kenyér 1 100 27"});
}

TEST_F(Lista, FailureWhileSavingLeavesTheInvoiceAsItWas)
{
    szamla("2019-00005", "Átutalás",
           {{"00001", "Kenyér", 1, 100, 27}, {"00002", "Tej", 3, 4, 5}, {"00003", "Szolgáltatás", 1, 101, 0}});
    // The stored totals match the three lines (100 + 12 + 101 = 213, VAT 27 + 0.6 = 27.6, gross
    // 240.6), so a partly saved change would show in them.
    conn.exec("UPDATE mszkifej SET SZAMLFT=213, AFA_ERTEK=27.6, MINDOSSZESEN=240.6");
    nyit();
    int beszurasok = 0;
    // The hook fails each statement for which it returns true.
    conn.setFailureHook([&](const QString &s) {
        return s.startsWith("INSERT INTO \"mktet\"") && ++beszurasok == 4;   // the second line
    });
    // The editor comes back after the failure; the user gives up.
    int mutatva = 0;
    szerkesztes([&](Tszamlaimp1 *sz) {
        // On the second showing, which comes after the failed save, the user cancels.
        if (++mutatva > 1) {
            sz->BitBtn2Click();
            return;
        }
        sz->table1->first();
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "5");
        // The change includes a different customer, so the check below shows that the header's
        // customer was rolled back as well.
        vevot_valaszt("00003");
        sz->BitBtn3Click();
        sz->BitBtn1Click();
    });
    guarded([&] { lista->BitBtn4Click(); });
    conn.setFailureHook({});
    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.errors().size(), 1u);
    // Lines, customer and totals are all as before: the failed save left nothing behind.
    EXPECT_EQ(sorok("2019-00005"),
              QStringList({"00001 Kenyér 1 100 27", "00002 Tej 3 4 5", "00003 Szolgáltatás 1 101 0"}));
    EXPECT_EQ(ertek("2019-00005", "AVKOD").toString(), "00002");
    EXPECT_DOUBLE_EQ(ertek("2019-00005", "SZAMLFT").toDouble(), 213);
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(kod(), "2019-00005");
    EXPECT_EQ(lista->Table2->recordCount(), 3);

    // A new invoice whose lines fail leaves no header behind.
    beszurasok = 0;
    // Every line insert fails, so the new invoice cannot be saved.
    conn.setFailureHook([&](const QString &s) { return s.startsWith("INSERT INTO \"mktet\""); });
    mutatva = 0;
    szerkesztes([&](Tszamlaimp1 *sz) {
        if (++mutatva > 1) {
            sz->BitBtn2Click();
            return;
        }
        tetel(sz, this, 1, "00001", 1);
        sz->BitBtn1Click();
    });
    seam.clear();
    guarded([&] { lista->BitBtn2Click(); });
    conn.setFailureHook({});
    EXPECT_EQ(mutatva, 2);
    EXPECT_EQ(seam.errors().size(), 1u);
    // One header and three lines remain, so the new header was removed together with its lines.
    EXPECT_EQ(fejek(), 1);
    EXPECT_EQ(tetelek(), 3);
    EXPECT_EQ(kod(), "2019-00005");

    // A modified header that cannot be saved: the editor comes back with
    // what was typed; "Mégsem" leaves the invoice as it was.
    conn.setFailureHook([](const QString &s) { return s.startsWith("UPDATE \"mszkifej\""); });
    mutatva = 0;
    QString masodszor;
    szerkesztes([&](Tszamlaimp1 *sz) {
        if (++mutatva > 1) {
            sz->table1->first();
            masodszor = sz->table1->fieldByName("KESZLET").asString();
            sz->BitBtn2Click();
            return;
        }
        sz->table1->first();
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "9");
        sz->BitBtn1Click();
    });
    seam.clear();
    lista->BitBtn4Click();
    conn.setFailureHook({});
    EXPECT_EQ(mutatva, 2);
    // The reopened editor still shows the typed quantity 9.
    EXPECT_EQ(masodszor, "9");
    EXPECT_EQ(seam.errors().size(), 1u);
    // The failure is reported once as an error and adds no message.
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_EQ(sorok("2019-00005").first(), "00001 Kenyér 1 100 27");
    EXPECT_EQ(kod(), "2019-00005");
    EXPECT_FALSE(lista->Table1->editing());
}

TEST_F(Lista, AFullDiskAtKeszKeepsTheEditorAndItsLinesForAnotherTry)
{
    szamla("2019-00005", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    nyit();
    // The disk is full while the lines are written; the user frees room and
    // presses "Kész" again.
    conn.setFailureHook([](const QString &s) { return s.startsWith("INSERT INTO \"mktet\""); }, SQLITE_FULL);
    int mutatva = 0;
    QStringList munkasorok;
    szerkesztes([&](Tszamlaimp1 *sz) {
        ++mutatva;
        if (mutatva == 1) {
            tetel(sz, this, 1, "00001", 2);
            tetel(sz, this, 2, "00002", 3);
        } else {
            // Everything typed is still there.
            munkasorok.clear();
            // The typed lines, then empty rows again for new ones.
            EXPECT_EQ(sz->table1->recordCount(), 80);
            for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
                if (sz->table1->fieldByName("KESZLET").asFloat() != 0)
                    munkasorok << sz->table1->fieldByName("CIKKSZAM").asString() + " "
                                      + sz->table1->fieldByName("KESZLET").asString();
            // The hook is cleared inside the second showing, so the second "Kész" succeeds.
            conn.setFailureHook({});
        }
        sz->BitBtn1Click();
    });
    guarded([&] { lista->BitBtn2Click(); });
    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.errors().size(), 1u);
    // The error states the full disk in the user's language and does not show the SQL text.
    EXPECT_TRUE(seam.errors().first().startsWith("A számla nem menthető: Megtelt a lemez")) << seam.errors().first().toStdString();
    EXPECT_FALSE(seam.errors().first().contains("INSERT"));
    EXPECT_EQ(munkasorok, QStringList({"00001 2", "00002 3"}));
    // Saved at the second try, once.
    EXPECT_EQ(fejek(), 2);
    // The invoice got 2019-00006 and was stored once with its two lines.
    EXPECT_EQ(kod(), "2019-00006");
    EXPECT_EQ(sorok("2019-00006").size(), 2);
    EXPECT_FALSE(lista->Table1->editing());
}

TEST_F(Lista, LineValuesBeyondWhatTheInvoiceCanCarryAreRefused)
{
    // Quantity, unit price and their product, each at and beyond its limit.
    struct Eset {
        double mennyiseg, ar;
        bool jo;
    };
    // Quantity is accepted up to 9 999 999, in either sign, and unit price up to 9 999 999 999.
    // For the product, 100 000 × 9 999 999.99 ≈ 1e12 passes, while 1 000 000 × 9 999 999.99 ≈ 1e13
    // is refused.
    for (const Eset &e : {Eset{9999999, 1, true}, Eset{10000000, 1, false}, Eset{-10000000, 1, false},
                          Eset{1, 9999999999.0, true}, Eset{1, 10000000000.0, false},
                          Eset{99999999999.0, 99999999999.0, false}, Eset{100000, 9999999.99, true},
                          Eset{1000000, 9999999.99, false}}) {
        EXPECT_EQ(szamla::sorertek_hiba(e.mennyiseg, e.ar).isEmpty(), e.jo) << e.mennyiseg << " × " << e.ar;
    }

    nyit();
    int mutatva = 0;
    szerkesztes([&](Tszamlaimp1 *sz) {
        ++mutatva;
        if (mutatva == 1) {
            tetel(sz, this, 1, "00001", 2);
            tetel(sz, this, 2, "00002", 12345678, 10);
        } else {
            // The editor is back; the line is mended.
            tetel(sz, this, 2, "00002", 3, 10);
        }
        sz->BitBtn1Click();
    });
    guarded([&] { lista->BitBtn2Click(); });
    EXPECT_EQ(mutatva, 2);
    // The refusal is a message rather than an error, and only the mended invoice is stored.
    ASSERT_EQ(seam.messages().size(), 1);
    EXPECT_TRUE(seam.messages().first().startsWith("A számla nem menthető: a(z) 2. sorban a mennyiség túl nagy"))
        << seam.messages().first().toStdString();
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(fejek(), 1);
    EXPECT_EQ(sorok(kod()).size(), 2);
}

TEST_F(Lista, AnInvoiceAtTheTopOfTheAcceptedRangeKeepsEveryFiller)
{
    // Eight lines of 999 999 999 999 at 27 % pass what an invoice can carry
    // exactly; with one of them taken out (quantity 0) it is saved, and its
    // totals are exact to the fillér, as is a line of 1.001 × 9 999 999 904.97.
    nyit();
    int mutatva = 0;
    szerkesztes([&](Tszamlaimp1 *sz) {
        ++mutatva;
        if (mutatva == 1) {
            // Each line is 1000 × 999 999 999.999 = 999 999 999 999 net. Eight of them at 27 %
            // make 10 159 999 999 998.73 gross, which is over the accepted total.
            for (int i = 1; i <= 8; ++i)
                tetel(sz, this, i, "00001", 1000, 999999999.999);
        } else {
            tetel(sz, this, 8, "00001", 0);
            tetel(sz, this, 9, "00001", 1.001, 9999999904.97);
        }
        sz->BitBtn1Click();
    });
    guarded([&] { lista->BitBtn2Click(); });
    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.messages().size(), 1);
    EXPECT_EQ(seam.messages().first(),
              QStringLiteral("A számla nem menthető: a tételek bruttó értéke együtt legfeljebb 9\u00a0999\u00a0999\u00a0999\u00a0999 "
                             "Ft lehet. Csökkentse a tételeket, vagy ossza a számlát több számlára, majd nyomja meg "
                             "újra a „Kész” gombot."));
    EXPECT_TRUE(seam.errors().isEmpty());
    ASSERT_EQ(fejek(), 1);
    EXPECT_EQ(sorok(kod()).size(), 8);
    // 7 × 999 999 999 999 + 10 009 999 904.87 (…904.874 97): net
    // 7 010 009 999 897.87, VAT 27 % of it 1 892 702 699 972.4249.
    const auto ertek = [&](const char *oszlop) {
        return conn.scalar(QStringLiteral("SELECT %1 FROM mszkifej WHERE KOD = ?").arg(oszlop), {kod()}).toDouble();
    };
    // Exact comparison works because the totals are stored rounded to the fillér. 7 010 009 999
    // 897.87 + 1 892 702 699 972.42 = 8 902 712 699 870.29.
    EXPECT_EQ(ertek("SZAMLFT"), 7010009999897.87);
    EXPECT_EQ(ertek("ALAP27"), 7010009999897.87);
    EXPECT_EQ(ertek("AFA_ERTEK"), 1892702699972.42);
    EXPECT_EQ(ertek("MINDOSSZESEN"), 8902712699870.29);
}

TEST_F(Lista, LineDeleteMatchesOnlyTheInvoicesOwnNumber)
{
    // Numbers that a statement built from text would misread.
    for (const QString &k : {QString("kod"), QString("20\"19-1")}) {
        // Each round starts from empty header and line tables.
        sql("DELETE FROM mszkifej; DELETE FROM mktet;");
        szamla(k, "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
        szamla("2019-00001", "Átutalás", {{"00002", "Tej", 2, 4, 5}});
        szamla("2019-00002", "Átutalás", {{"00003", "Szolgáltatás", 3, 101, 0}});
        nyit();
        lista->Table1->first();
        ASSERT_EQ(kod(), k);
        szerkesztes([](Tszamlaimp1 *sz) {
            sz->table1->first();
            cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "4");
            sz->BitBtn1Click();
        });
        lista->BitBtn4Click();
        EXPECT_TRUE(seam.errors().isEmpty());
        // Only the modified invoice's line changes; the lines of the other two invoices stay as
        // they were.
        EXPECT_EQ(sorok(k), QStringList{"00001 Kenyér 4 100 27"}) << k.toStdString();
        EXPECT_EQ(sorok("2019-00001"), QStringList{"00002 Tej 2 4 5"});
        EXPECT_EQ(sorok("2019-00002"), QStringList{"00003 Szolgáltatás 3 101 0"});
        // The window is destroyed so the next round opens one on the new data.
        lista.reset();
    }
}

TEST_F(Lista, EmptyListHasNothingToModifyCancelCopyOrPay)
{
    nyit();
    lista->BitBtn4Click();
    lista->BitBtn5Click();
    lista->BitBtn_uj_masolvaClick();
    // A date is queued, yet with no header to pay no calendar is shown and nothing is stored.
    seam.dates.push_back(QDate(2019, 4, 2));
    lista->BitBtn7Click();
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(fejek(), 0);
    // Typing into the paid box of an empty list leaves no header behind.
    lista->DBE_teljesitve->setText("2019.04.02");
    emit lista->DBE_teljesitve->textEdited("2019.04.02");
    lista->DBE_teljesitveExit();
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(fejek(), 0);
}

TEST_F(Lista, ListKeysActInTheGridsOnly)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    nyit();
    auto billentyu = [](QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &e);
    };
    // Insert, Delete and Return in the memo and the paid box open no editor and do not close the
    // window.
    billentyu(lista->DBMemo1, Qt::Key_Insert);
    billentyu(lista->DBMemo1, Qt::Key_Delete);
    billentyu(lista->DBE_teljesitve, Qt::Key_Delete);
    billentyu(lista->DBE_teljesitve, Qt::Key_Return);
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_FALSE(lista->closed());

    // The editor that each grid key opens is cancelled at once.
    szerkesztes([](Tszamlaimp1 *sz) { sz->BitBtn2Click(); });
    lista->DBGrid2->sendKey(Qt::Key_Insert);
    lista->DBGrid1->sendKey(Qt::Key_Delete);
    lista->DBGrid2->sendKey(Qt::Key_M, QString(), Qt::AltModifier);
    // Insert and Alt+M in one grid and Delete in the other each open the editor, yet no header is
    // added.
    EXPECT_EQ(seam.modalLog, QStringList({"szamlaimp1", "szamlaimp1", "szamlaimp1"}));
    lista->DBGrid2->sendKey(Qt::Key_P, QString(), Qt::ControlModifier);   // printing is not there yet
    EXPECT_EQ(seam.modalLog.size(), 3);
    EXPECT_EQ(fejek(), 1);
    // Return in the grid closes the list window.
    lista->DBGrid2->sendKey(Qt::Key_Return);
    EXPECT_TRUE(lista->closed());
}

// Stepping through the list on screen by keys: after every step the line grid
// shows the current invoice's lines with their values, the memo its remark,
// the paid box its mark, and the header grid stands on it; after a line is
// changed the values are the new ones, also when moving away and back.
TEST_F(Lista, EveryStepShowsTheCurrentInvoiceAndItsDerivedValues)
{
    // The first invoice is cash with a remark, so it shows "F" and "Első"; the second is a
    // transfer with neither.
    szamla("2019-00001", "Készpénz", {{"00001", "Kenyér", 2, 100, 27}, {"00002", "Tej", 3, 50, 5}});
    szamla("2019-00002", "Átutalás", {{"00003", "Vaj", 1, 300, 27}});
    conn.exec("UPDATE mszkifej SET MEGJEGYZES = 'Első' WHERE KOD = '2019-00001'");
    nyit();
    // The window is shown and events processed so the grids' models and current indexes are in
    // place before reading them.
    lista->show();
    QApplication::processEvents();
    // Focus goes to the header grid, and the key is sent to whichever widget holds focus.
    auto billentyu = [this](int key) {
        lista->DBGrid2->setFocus();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : lista->DBGrid2, &e);
        QApplication::processEvents();
    };
    // What the window shows: invoice, remark, paid mark, line values.
    auto kep = [this] {
        QStringList ertekek;
        const QAbstractItemModel *m = lista->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            ertekek << m->index(r, 6).data().toString().simplified();
        const QAbstractItemModel *f = lista->DBGrid2->model();
        const QModelIndex cur = lista->DBGrid2->currentIndex();
        return QStringList({f->index(cur.row(), 0).data().toString(), lista->DBMemo1->toPlainText(),
                            lista->DBE_teljesitve->text(), ertekek.join(QLatin1Char('|'))});
    };
    const QStringList masodik = kep();
    // `nyit` leaves the list on the last invoice, 2019-00002.
    EXPECT_EQ(masodik.mid(0, 3), QStringList({"2019-00002", "", ""}));
    billentyu(Qt::Key_Up);
    const QStringList elso = kep();
    EXPECT_EQ(elso.mid(0, 3), QStringList({"2019-00001", "Első", "F"}));
    EXPECT_EQ(elso.at(3).count(QLatin1Char('|')), 1);
    EXPECT_TRUE(elso.at(3).startsWith("200")) << qPrintable(elso.at(3));
    EXPECT_TRUE(elso.at(3).section('|', 1).startsWith("150")) << qPrintable(elso.at(3));
    EXPECT_TRUE(masodik.at(3).startsWith("300")) << qPrintable(masodik.at(3));
    // Three round trips show that moving back and forth gives the same picture each time.
    for (int i = 0; i < 3; ++i) {
        billentyu(Qt::Key_Down);
        EXPECT_EQ(kep(), masodik);
        billentyu(Qt::Key_Up);
        EXPECT_EQ(kep(), elso);
    }

    // The second invoice's line: 4 pieces in place of 1.
    billentyu(Qt::Key_Down);
    szerkesztes([](Tszamlaimp1 *sz) {
        sz->table1->first();
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "4");
        sz->BitBtn1Click();
    });
    lista->BitBtn4Click();
    QApplication::processEvents();
    const QStringList uj = kep();
    EXPECT_EQ(uj.at(0), "2019-00002");
    // 4 × 300 = 1200, shown with a grouping space as "1 200".
    EXPECT_TRUE(uj.at(3).startsWith("1 200")) << qPrintable(uj.at(3));
    EXPECT_DOUBLE_EQ(lista->Table2->fieldByName("ertek").asFloat(), 1200);
    billentyu(Qt::Key_Up);
    EXPECT_EQ(kep(), elso);
    billentyu(Qt::Key_Down);
    EXPECT_EQ(kep(), uj);
    EXPECT_DOUBLE_EQ(lista->Table2->fieldByName("ertek").asFloat(), 1200);
    // The gross value is 1200 × 1.27 = 1524, and it stays after moving away and back.
    EXPECT_DOUBLE_EQ(lista->Table2->fieldByName("brutto_ertek").asFloat(), 1524);
}
