// The foreign-currency invoice list: a new invoice's currency, rate,
// language and account, storno and copy keeping them, numbering by the
// highest number, the stored paid mark and the line transfer into
// `mktet_deviza`.

#include "szamlafixture.h"

#include "errors.h"

#include <cmath>

namespace {
class DevizaLista : public SzamlaTest {
protected:
    void TearDown() override
    {
        lista.reset();
        SzamlaTest::TearDown();
    }
    Teladasok_deviza *nyit()
    {
        lista = std::make_unique<Teladasok_deviza>();
        lista->Table1->last();
        return lista.get();
    }
    QString kod() const { return lista->Table1->fieldByName("KOD").asString(); }
    Field fej(const char *nev) const { return lista->Table1->fieldByName(nev); }
    // The rate as the user types it into the editor.
    static void arfolyam(Tszamlaimp1_deviza *sz, const QString &szoveg)
    {
        sz->ed_arfolyam->setText(szoveg);
        sz->ed_arfolyam->flush();
    }

    std::unique_ptr<Teladasok_deviza> lista;
};
}

TEST_F(DevizaLista, NewInvoiceStartsInEurAtOneInEnglishOnTheForeignAccount)
{
    // nyit also leaves Table1 on its last record, which is the one kod() and fej() read while the
    // new invoice is proposed.
    nyit();
    // Collects what the new invoice proposes before anything in it is changed: first six header
    // columns, then the four editor boxes that show the same values.
    QStringList javasolt;
    // The editor's steps are handed over first and run only when BitBtn2Click below opens the
    // editor, so this call must come before the click.
    szerkesztes_deviza([&](Tszamlaimp1_deviza *sz) {
        javasolt << fej("DEVIZAKOD").asString() << fej("ARFOLYAM").asString() << fej("NYELV").asString()
                 << fej("BANK").asString() << fej("kod_hosszu").asString() << fej("FIZMOD").asString()
                 << sz->ed_devizakod->currentText() << sz->ed_arfolyam->text() << sz->ed_nyelv->currentText()
                 << sz->ed_bank->currentText();
        // The work table is padded to 80 rows even though only two lines are entered.
        EXPECT_EQ(sz->table1->recordCount(), 80);
        vevot_valaszt("00002");   // "Átutalás", 8 days
        sz->BitBtn3Click();
        arfolyam(sz, "385.5");
        // Row 1, item 00001, quantity 2: its 100 forint price is taken at the rate typed just
        // above, 100 / 385.5 = 0.25940337 EUR, so the rate must be set first.
        tetel(sz, this, 1, "00001", 2);       // 100 forint: 100 / 385.5 in EUR
        // Row 2 carries a typed price of 50 at 0 %, so it lands in ALAP0 and adds no VAT.
        tetel(sz, this, 2, "00003", 1, 50);   // typed price, 0 %
        // BitBtn1Click saves the invoice; BitBtn2Click inside the editor cancels it, as the
        // numbering test shows.
        sz->BitBtn1Click();
    });
    lista->BitBtn2Click();
    // Errors are asserted before messages so that a failed save stops the test instead of
    // cascading into the value checks.
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(seam.messages().isEmpty()) << seam.messages().join("|").toStdString();
    // FIZMOD is proposed as "Készpénz" although the customer picked afterwards turns the stored
    // mode into "Átutalás".
    EXPECT_EQ(javasolt, QStringList({"EUR", "1", "Angol", "XX-12345678-12345678", "2019-00001/DEV", "Készpénz", "EUR",
                                     "1", "Angol", "XX-12345678-12345678"}));

    const QString k = "2019-00001";
    EXPECT_EQ(kod(), k);
    EXPECT_EQ(deviza_ertek(k, "DEVIZAKOD").toString(), "EUR");
    EXPECT_DOUBLE_EQ(deviza_ertek(k, "ARFOLYAM").toDouble(), 385.5);
    EXPECT_EQ(deviza_ertek(k, "NYELV").toString(), "Angol");
    EXPECT_EQ(deviza_ertek(k, "BANK").toString(), "XX-12345678-12345678");
    EXPECT_EQ(deviza_ertek(k, "kod_hosszu").toString(), "2019-00001/DEV");
    EXPECT_EQ(deviza_ertek(k, "EGYEDIVEVO").toInt(), 1);
    EXPECT_EQ(deviza_ertek(k, "AVKOD").toString(), "00002");
    EXPECT_EQ(deviza_ertek(k, "FIZMOD").toString(), QString("Átutalás"));
    // A transfer stays unpaid.
    EXPECT_TRUE(deviza_ertek(k, "TELJESITVE").isNull());
    EXPECT_EQ(deviza_ertek(k, "cteljesitve").toString(), "");
    // ar equals the unit price as the lines show it, 0.25940337, so the expected line text below
    // matches digit for digit.
    const double ar = std::round(100 / 385.5 * 1e8) / 1e8;   // the work file keeps eight decimals
    // The line's value to the cent (2 × 0.25940337 = 0.51880674 → 0.52), the
    // VAT of the rate from that (0.1404 → 0.14), the totals their sums.
    EXPECT_EQ(deviza_ertek(k, "SZAMLFT").toDouble(), 50.52);
    // 0.52 × 27 % = 0.1404, which rounds to 0.14; MINDOSSZESEN is 50.52 + 0.14 = 50.66.
    EXPECT_EQ(deviza_ertek(k, "AFA_ERTEK").toDouble(), 0.14);
    EXPECT_EQ(deviza_ertek(k, "MINDOSSZESEN").toDouble(), 50.66);
    EXPECT_EQ(deviza_ertek(k, "ALAP27").toDouble(), 0.52);
    // EXPECT_NEAR because ALAP0 is read back as a floating-point sum.
    EXPECT_NEAR(deviza_ertek(k, "ALAP0").toDouble(), 50, 1e-9);
    // Lines: the date as text, the rate label stored with them.
    EXPECT_EQ(deviza_sorok(k), QStringList({QString("00001 Kenyér 2 %1 27 2019.03.15 27%").arg(ar),
                                            QString("00003 Szolgáltatás 1 50 0 2019.03.15 AM")}));
    // Both lines carry the header's customer and go into mktet_deviza only, never into the
    // domestic mktet.
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet_deviza WHERE AVKOD = '00002'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet").toInt(), 0);

    // A cash invoice with a site code: paid on issue, its mark stored.
    rendszeradatok.telephelykod = "02";
    // The long code is proposed with the site code appended and then stored as proposed.
    szerkesztes_deviza([this](Tszamlaimp1_deviza *sz) {
        EXPECT_EQ(fej("kod_hosszu").asString(), "2019-00002/DEV/02");
        tetel(sz, this, 1, "00003", 1, 10);
        arfolyam(sz, "400");
        sz->BitBtn1Click();
    });
    lista->BitBtn2Click();
    EXPECT_EQ(deviza_ertek("2019-00002", "kod_hosszu").toString(), "2019-00002/DEV/02");
    // A cash invoice takes its issue date as the completion date and gets the "F" mark; the list's
    // edit box shows it without a reload.
    EXPECT_EQ(deviza_ertek("2019-00002", "TELJESITVE").toString(), "2019-03-15");
    EXPECT_EQ(deviza_ertek("2019-00002", "cteljesitve").toString(), "F");
    EXPECT_EQ(lista->DBE_teljesitve->text(), "F");
    EXPECT_EQ(deviza_fejek(), 2);
}

TEST_F(DevizaLista, StornoAndCopyKeepCurrencyRateAndAccount)
{
    // A closed USD transfer invoice with two lines, net 2 × 0.5 + 5 × 0.02 = 1.1.
    deviza_szamla("2019-00010", "USD", 280.5, {{"00001", "Kenyér", 2, 0.5, 27}, {"00002", "Tej", 5, 0.02, 5}},
                  "Átutalás", "HU-USD-0001");
    // The source invoice is closed, yet its storno still opens and is itself saved unclosed.
    sql("UPDATE mszkifej_deviza SET LEZARVA = 'L'");
    nyit();
    // The browser stands on another customer when the storno starts.
    ASSERT_TRUE(fugyfelek->Table1->locate("KOD", "00001", {}));
    QStringList latott;
    szerkesztes_deviza([&](Tszamlaimp1_deviza *sz) {
        // The first work row of the storno holds the negated quantity, -2 against the original 2.
        sz->table1->first();
        latott << sz->table1->fieldByName("KESZLET").asString() << fugyfelek->Table1->fieldByName("KOD").asString()
               << sz->ed_devizakod->currentText() << sz->ed_arfolyam->text() << sz->ed_bank->currentText();
        sz->BitBtn1Click();
    });
    // BitBtn5Click starts the storno of the current invoice and opens the editor the queued steps
    // run in.
    lista->BitBtn5Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    // The customer browser was moved from 00001 to the cancelled invoice's customer 00002, and
    // currency, rate and account were copied into the editor.
    EXPECT_EQ(latott, QStringList({"-2", "00002", "USD", "280.5", "HU-USD-0001"}));
    const QString storno = "2019-00011";
    EXPECT_EQ(kod(), storno);
    EXPECT_EQ(deviza_ertek(storno, "STORNO").toString(), "2019-00010");
    EXPECT_EQ(deviza_ertek(storno, "DEVIZAKOD").toString(), "USD");
    EXPECT_DOUBLE_EQ(deviza_ertek(storno, "ARFOLYAM").toDouble(), 280.5);
    EXPECT_EQ(deviza_ertek(storno, "BANK").toString(), "HU-USD-0001");
    EXPECT_EQ(deviza_ertek(storno, "AVKOD").toString(), "00002");
    EXPECT_EQ(deviza_ertek(storno, "AVNEV1").toString(), "Béta Bt");
    EXPECT_EQ(deviza_ertek(storno, "FIZMOD").toString(), QString("Átutalás"));
    EXPECT_EQ(deviza_ertek(storno, "kod_hosszu").toString(), "2019-00011/DEV");
    EXPECT_EQ(deviza_ertek(storno, "LEZARVA").toString(), "");
    // Net is the negated original, -(2 × 0.5 + 5 × 0.02) = -1.1.
    EXPECT_NEAR(deviza_ertek(storno, "SZAMLFT").toDouble(), -1.1, 1e-9);
    // The storno lines take the day's date and a rate label, " 5%" padded to the width of "27%".
    EXPECT_EQ(deviza_sorok(storno), QStringList({"00001 Kenyér -2 0.5 27 2019.03.15 27%",
                                                 "00002 Tej -5 0.02 5 2019.03.15  5%"}));
    // The cancelled invoice is not changed.
    EXPECT_EQ(deviza_sorok("2019-00010"),
              QStringList({"00001 Kenyér 2 0.5 27 2019.03.01 ", "00002 Tej 5 0.02 5 2019.03.01 "}));

    // A copy of the storno: an ordinary invoice in the same currency.
    szerkesztes_deviza([](Tszamlaimp1_deviza *sz) { sz->BitBtn1Click(); });
    // The copy is made of the current record, which is now the storno; the copy has no STORNO
    // reference and keeps both lines.
    lista->BitBtn_uj_masolvaClick();
    const QString masolat = "2019-00012";
    EXPECT_EQ(kod(), masolat);
    EXPECT_EQ(deviza_ertek(masolat, "STORNO").toString(), "");
    EXPECT_EQ(deviza_ertek(masolat, "DEVIZAKOD").toString(), "USD");
    EXPECT_DOUBLE_EQ(deviza_ertek(masolat, "ARFOLYAM").toDouble(), 280.5);
    EXPECT_EQ(deviza_ertek(masolat, "BANK").toString(), "HU-USD-0001");
    EXPECT_EQ(deviza_sorok(masolat).size(), 2);
    EXPECT_EQ(deviza_fejek(), 3);
}

TEST_F(DevizaLista, HighestNumberDecidesWhateverTheStorageOrder)
{
    // Stored in the order 7, 9, 8, so the last stored header is not the highest number.
    deviza_szamla("2019-00007", "EUR", 390, {});
    deviza_szamla("2019-00009", "EUR", 390, {});
    deviza_szamla("2019-00008", "EUR", 390, {});
    nyit();
    EXPECT_EQ(kod(), "2019-00009");
    szerkesztes_deviza([](Tszamlaimp1_deviza *sz) { sz->BitBtn2Click(); });
    lista->BitBtn2Click();   // cancelled, but numbered
    // The cancelled editor appends no header.
    EXPECT_EQ(deviza_fejek(), 3);
    szerkesztes_deviza([](Tszamlaimp1_deviza *sz) { sz->BitBtn1Click(); });
    lista->BitBtn2Click();
    // The next number is the highest one plus one, 00009 → 00010, whatever the storage order.
    EXPECT_EQ(kod(), "2019-00010");

    // A copy of the lowest one still follows the highest.
    ASSERT_TRUE(lista->Table1->locate("KOD", "2019-00007", {}));
    // The copy of 00007 is numbered after the highest, 00010 → 00011, not after its source.
    lista->BitBtn_uj_masolvaClick();
    EXPECT_EQ(kod(), "2019-00011");

    // A highest number that is no number stops a storno before anything is
    // appended.
    deviza_szamla("2019-0001x", "EUR", 390, {});
    lista->Table1->refresh();
    // Both logs are cleared so the counts below see only this storno attempt.
    seam.clear();
    seam.modalLog.clear();
    guarded([&] { lista->BitBtn5Click(); });
    // Exactly one error, no modal editor opened, and the list left out of edit mode.
    EXPECT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_FALSE(lista->Table1->editing());
    // Six headers: the three seeded, 00010, 00011 and "2019-0001x"; the failed storno added none.
    EXPECT_EQ(deviza_fejek(), 6);
}

TEST_F(DevizaLista, PaidMarkIsDerivedAndTheBoxOnlyUnpays)
{
    deviza_szamla("2019-00003", "EUR", 390, {{"00001", "Kenyér", 1, 10, 27}});
    deviza_szamla("2019-00004", "EUR", 390, {}, "Készpénz");
    nyit();
    // The paid box holds at most four characters, too few for any date.
    EXPECT_EQ(lista->DBE_teljesitve->maxLength(), 4);
    lista->Table1->first();
    // The queued date is what BitBtn7Click's date prompt returns; it becomes TELJESITVE and sets
    // the "F" mark.
    seam.dates.push_back(QDate(2019, 4, 2));
    lista->BitBtn7Click();
    EXPECT_EQ(deviza_ertek("2019-00003", "TELJESITVE").toString(), "2019-04-02");
    EXPECT_EQ(deviza_ertek("2019-00003", "cteljesitve").toString(), "F");
    EXPECT_EQ(lista->DBE_teljesitve->text(), "F");

    // beir mimics a user typing into the paid box and leaving it: text, the textEdited signal,
    // then the exit handler.
    auto beir = [this](const QString &szoveg) {
        lista->DBE_teljesitve->setText(szoveg);
        emit lista->DBE_teljesitve->textEdited(szoveg);
        lista->DBE_teljesitveExit();
    };
    // Four characters hold no date: whatever is typed marks it unpaid.
    beir("2019");
    // The unpaid state is stored as the date 1900-01-01 with an empty mark, not as a null date.
    EXPECT_EQ(deviza_ertek("2019-00003", "TELJESITVE").toString(), "1900-01-01");
    EXPECT_EQ(deviza_ertek("2019-00003", "cteljesitve").toString(), "");
    // Paid again on 04-03, then emptied: the box only takes the mark away, it never sets it.
    seam.dates.push_back(QDate(2019, 4, 3));
    lista->BitBtn7Click();
    beir("");
    EXPECT_EQ(deviza_ertek("2019-00003", "cteljesitve").toString(), "");
    // A cash invoice keeps its mark.
    lista->Table1->last();
    // On the cash invoice 00004 an empty box leaves the "F" mark in place.
    beir("");
    EXPECT_EQ(deviza_ertek("2019-00004", "cteljesitve").toString(), "F");
    EXPECT_TRUE(seam.errors().isEmpty());
}
