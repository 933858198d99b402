// The domestic invoice editor: customer and payment, calendars, the line
// grid with its pickers, Enter rules and barcodes, the totals, and the ways
// out of the editor.

#include "szamlafixture.h"

#include "hamis_valasztok.h"
#include "ufomenu_rutinok.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
class Szerkeszto : public SzamlaTest {
protected:
    void SetUp() override
    {
        SzamlaTest::SetUp();
        lista = std::make_unique<Teladasok>();
    }
    void TearDown() override
    {
        sz.reset();
        lista.reset();
        SzamlaTest::TearDown();
    }

    // An editor on a new pending header, as the new-invoice command makes
    // it, without showing it.
    Tszamlaimp1 *uj(const QString &fizmod = "Készpénz")
    {
        lista->uzemmod = SzerkesztoMod::Uj;
        sz = std::make_unique<Tszamlaimp1>(lista.get());
        lista->Table1->append();
        fej("KOD").setAsString("2019-00001");
        fej("FIZMOD").setAsString(fizmod);
        fej("DATUM").setAsDateTime(QDateTime(QDate(2019, 3, 1), QTime(0, 0)));
        lista->tetelbeolv(*sz);
        sz->FormActivate();
        return sz.get();
    }
    Field fej(const char *nev) { return lista->Table1->fieldByName(nev); }
    Field sor(const char *nev) { return sz->table1->fieldByName(nev); }
    void kitolt(int sorszam, double mennyiseg, double ar, double afa)
    {
        munkasor_kitoltese(*sz->table1, sorszam, mennyiseg, ar, afa);
    }

    std::unique_ptr<Teladasok> lista;
    std::unique_ptr<Tszamlaimp1> sz;
};

}

// The totals themselves are the invoice service's (its tests hold the table
// of cases); the editor's button runs them on its work rows and the pending
// header shows them.
TEST_F(Szerkeszto, TotalsButtonWritesTheServicesTotalsIntoTheHeader)
{
    rendszeradatok.logika4 = true;
    uj("Készpénz");
    kitolt(1, 1, 100, 27);
    kitolt(2, 1, 4, 0);
    sz->BBTmennyiClick();
    EXPECT_NEAR(fej("SZAMLFT").asFloat(), 104, 1e-9);
    EXPECT_NEAR(fej("AFA_ERTEK").asFloat(), 27, 1e-9);
    EXPECT_NEAR(fej("MINDOSSZESEN").asFloat(), 130, 1e-9);
    EXPECT_NEAR(fej("ALAP0").asFloat(), 4, 1e-9);
    EXPECT_NEAR(fej("ALAP27").asFloat(), 100, 1e-9);
    // Every work row carries the invoice number.
    for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
        ASSERT_EQ(sor("KOD").asString(), "2019-00001");
}

TEST_F(Szerkeszto, TheTotalsShowTheLargestAmountsWithEveryDigit)
{
    // A storno of seven lines of 999 999 999 999 at 27 %: the totals,
    // −8 889 999 999 991,11 among them, are not cut off at the left.
    Formats::setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    uj("Átutalás");
    for (int i = 1; i <= 7; ++i)
        kitolt(i, -1000, 999999999.999, 27);
    sz->BBTmennyiClick();
    for (QLabel *l : {static_cast<QLabel *>(sz->edalap), static_cast<QLabel *>(sz->edafa),
                      static_cast<QLabel *>(sz->edmindosszesen)}) {
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width() - 2 * l->margin())
            << l->text().toStdString();
    }
    QString brutto = sz->edmindosszesen->text();
    brutto.remove(QChar(0xa0)).remove(QLatin1Char(' '));
    EXPECT_EQ(brutto, "-8889999999991,11");
    Formats::setLocale(QLocale::c());
}

TEST_F(Szerkeszto, EnterPathThroughTheGrid)
{
    uj();
    sz->table1->first();
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oSsz);
    QString betuk = "?";
    cikket_valaszt("00001", &betuk);
    sz->DBGrid1->sendKey(Qt::Key_Return);   // the item-code column
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
    sz->DBGrid1->sendKey(Qt::Key_Return);   // the item browser
    EXPECT_EQ(betuk, "");                   // an empty row starts afresh
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00001");
    EXPECT_EQ(sor("NEV").asString(), QString("Kenyér"));
    EXPECT_EQ(sor("ITJ").asString(), "10.71");
    EXPECT_EQ(sor("MEGYSEG").asString(), "db");
    EXPECT_DOUBLE_EQ(sor("KESZLET").asFloat(), 1);
    EXPECT_DOUBLE_EQ(sor("AFA").asFloat(), 27);
    EXPECT_DOUBLE_EQ(sor("EGYSEGAR").asFloat(), 100);
    EXPECT_EQ(fugyfelek->betuk->text(), "");
    EXPECT_EQ(fforaktar->betuk->text(), "");

    cellaba(sz.get(), Tszamlaszerkeszto::oMennyiseg, "3");
    sz->DBGrid1->sendKey(Qt::Key_Tab);      // Tab is Enter: to the price
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oAr);
    sz->DBGrid1->sendKey(Qt::Key_Return);   // the next row's item code
    EXPECT_EQ(sz->table1->recNo(), 2);
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
    esemenyek();                            // leaving the price recomputes the totals
    EXPECT_DOUBLE_EQ(fej("SZAMLFT").asFloat(), 300);
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
    EXPECT_EQ(sz->table1->recNo(), 2);

    // The first row's "Ssz" is 0, the second's 1; ">" never changes.
    sz->table1->first();
    EXPECT_EQ(sor("ssz").asInteger(), 0);
    EXPECT_EQ(sor("itjugrato").asString(), ">");
    sz->table1->next();
    EXPECT_EQ(sor("ssz").asInteger(), 1);

    // Re-picking a filled row presets the browser with its code and resets
    // the quantity; cancelling changes nothing and still goes on.
    sz->table1->first();
    cikket_valaszt("00002", &betuk);
    sz->DBGrid1CellClick(Tszamlaszerkeszto::oCikk);
    EXPECT_EQ(betuk, "00001");
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00002");
    EXPECT_DOUBLE_EQ(sor("KESZLET").asFloat(), 1);
    EXPECT_DOUBLE_EQ(sor("EGYSEGAR").asFloat(), 4);
    cikket_valaszt("");
    sz->DBGrid1CellClick(Tszamlaszerkeszto::oCikk);
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00002");
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
    EXPECT_EQ(fforaktar->betuk->text(), "");

    // Enter in column 4 picks the TEÁOR code and moves on to column 5.
    teaort_valaszt("62.01");
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oAfa0);
    sz->DBGrid1->sendKey(Qt::Key_Return);
    EXPECT_EQ(sor("ITJ").asString(), "62.01");
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oUgrato);
    EXPECT_FALSE(sz->table1->editing());
    teaort_valaszt("");
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oAfa0);
    sz->DBGrid1->sendKey(Qt::Key_Return);
    EXPECT_EQ(sor("ITJ").asString(), "62.01");
    EXPECT_EQ(itjsztj->betuk->text(), "");
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(Szerkeszto, ItemWithABrokenVatKeyLeavesTheRowAlone)
{
    uj();
    kitolt(1, 2, 7, 5);
    cikket_valaszt("00004");
    sz->table1->first();
    sz->DBGrid1CellClick(Tszamlaszerkeszto::oCikk);
    ASSERT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.errors().first().contains("2x"));
    EXPECT_EQ(sor("NEV").asString(), QString("Tétel"));
    EXPECT_DOUBLE_EQ(sor("KESZLET").asFloat(), 2);
    EXPECT_FALSE(sz->table1->editing());
}

TEST_F(Szerkeszto, BarcodeFillsTheFirstWhollyEmptyRow)
{
    rendszeradatok.logika2 = true;
    uj();
    kitolt(1, 1, 5, 27);
    sz->table1->setRecNo(2);
    sz->table1->edit();
    sor("NEV").setAsString("Csak megnevezés");   // not empty: skipped
    sz->table1->post();

    sz->ed_vonalkod->setText(QString("599ö0000ö0024"));
    sz->ed_vonalkodKeyPress();
    EXPECT_EQ(sz->table1->recNo(), 3);
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00002");
    EXPECT_DOUBLE_EQ(sor("KESZLET").asFloat(), 1);
    EXPECT_EQ(sor("KOD").asString(), "2019-00001");
    EXPECT_EQ(sz->ed_vonalkod->text(), "");
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);

    // Whole value, letter case counts.
    for (const char *ismeretlen : {"abc123", "599000000002", "59900000000245"}) {
        seam.clear();
        sz->ed_vonalkod->setText(ismeretlen);
        sz->ed_vonalkodKeyPress();
        EXPECT_EQ(seam.messages(), QStringList{QString("Ismeretlen vonalkód.")}) << ismeretlen;
        EXPECT_EQ(sz->ed_vonalkod->text(), "");
    }
    // An empty edit looks nothing up.
    seam.clear();
    sz->ed_vonalkodKeyPress();
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_FALSE(adat->tcikktorzs->active());

    // In barcode mode Enter on the price goes back to the barcode edit.
    sz->table1->setRecNo(3);
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oAr);
    sz->DBGrid1->sendKey(Qt::Key_Return);
    EXPECT_EQ(sz->table1->recNo(), 4);
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
}

TEST_F(Szerkeszto, CustomerPickPaymentModeAndDueDate)
{
    uj("Készpénz");
    // Cancelled pick: nothing changes.
    vevot_valaszt("");
    sz->BitBtn3Click();
    EXPECT_EQ(fej("AVKOD").asString(), "");
    EXPECT_EQ(fugyfelek->button2->text(), QString("Bezárás"));
    EXPECT_TRUE(fugyfelek->button3->isHidden());

    // "Átutalás" with 8 days on an invoice dated 2019.03.01.
    vevot_valaszt("00002");
    sz->BitBtn3Click();
    EXPECT_EQ(fej("AVKOD").asString(), "00002");
    EXPECT_EQ(fej("AVVAROS").asString(), "Szeged");
    EXPECT_EQ(fej("FIZMOD").asString(), QString("Átutalás"));
    EXPECT_EQ(Formats::dateToStr(fej("FIZ_HAT").asDate()), "2019.03.09");
    EXPECT_EQ(fugyfelek->betuk->text(), "");

    // A customer without a payment mode keeps the invoice's; its 15 days count.
    vevot_valaszt("00003");
    sz->BitBtn3Click();
    EXPECT_EQ(fej("AVKOD").asString(), "00003");
    EXPECT_EQ(fej("FIZMOD").asString(), QString("Átutalás"));
    EXPECT_EQ(Formats::dateToStr(fej("FIZ_HAT").asDate()), "2019.03.16");
    // Its address is incomplete: a warning only.
    EXPECT_EQ(seam.messages().size(), 1);

    // An unset issue date becomes today.
    fej("DATUM").clear();
    vevot_valaszt("00001");
    sz->BitBtn3Click();
    EXPECT_EQ(Formats::dateToStr(fej("DATUM").asDate()), "2019.03.15");
    EXPECT_EQ(Formats::dateToStr(fej("TELJ_DAT").asDate()), "2019.03.15");
    EXPECT_EQ(fej("FIZMOD").asString(), QString("Készpénz"));

    // Leaving the payment mode: the dates become today, a transfer's due
    // date counts the browser's current customer's days.
    fej("DATUM").setAsDateTime(QDateTime(QDate(2018, 1, 1), QTime(0, 0)));
    fej("FIZMOD").setAsString("Átutalás");
    ASSERT_TRUE(fugyfelek->Table1->locate("KOD", "00002", {}));
    sz->DBcfizmodExit();
    EXPECT_EQ(Formats::dateToStr(fej("DATUM").asDate()), "2019.03.15");
    EXPECT_EQ(Formats::dateToStr(fej("FIZ_HAT").asDate()), "2019.03.23");
}

TEST_F(Szerkeszto, CalendarsStoreAChosenDateAndIgnoreACancel)
{
    uj();
    fej("FIZ_HAT").setAsDateTime(QDateTime(QDate(2019, 3, 20), QTime(0, 0)));
    seam.dates.push_back(QDate());   // cancelled
    sz->BitBtn6Click();
    EXPECT_EQ(Formats::dateToStr(fej("FIZ_HAT").asDate()), "2019.03.20");
    EXPECT_EQ(Formats::dateToStr(fej("DATUM").asDate()), "2019.03.01");
    seam.dates.push_back(QDate(2019, 4, 30));
    sz->BitBtn6Click();
    EXPECT_EQ(Formats::dateToStr(fej("FIZ_HAT").asDate()), "2019.04.30");
    seam.dates.push_back(QDate(2019, 2, 28));
    sz->BitBtn4Click();
    EXPECT_EQ(Formats::dateToStr(fej("TELJ_DAT").asDate()), "2019.02.28");
}

TEST_F(Szerkeszto, KeszKeepsTheInvoicesCustomerUnlessItIsTheBrowsersOwn)
{
    szamla("2019-00005", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}}, "00002");
    lista->Table1->refresh();
    lista->Table1->last();
    // Another customer in the browser when the modified invoice is saved.
    szerkesztes([](Tszamlaimp1 *s) {
        ASSERT_TRUE(fugyfelek->Table1->locate("KOD", "00001", {}));
        s->BitBtn1Click();
    });
    lista->BitBtn4Click();
    EXPECT_EQ(ertek("2019-00005", "AVKOD").toString(), "00002");
    EXPECT_EQ(ertek("2019-00005", "AVNEV1").toString(), "Béta Bt");
    EXPECT_EQ(ertek("2019-00005", "AVADOSZAM").toString(), "");

    // Standing on the invoice's own customer, its data is refreshed.
    szerkesztes([](Tszamlaimp1 *s) { s->BitBtn1Click(); });
    lista->BitBtn4Click();
    EXPECT_EQ(ertek("2019-00005", "AVADOSZAM").toString(), "22222222-1-06");
    EXPECT_EQ(ertek("2019-00005", "r_varos").toString(), "Szeged");

    // A new invoice without a customer takes the browser's.
    szerkesztes([](Tszamlaimp1 *s) { s->BitBtn1Click(); });
    ASSERT_TRUE(fugyfelek->Table1->locate("KOD", "00003", {}));
    lista->BitBtn2Click();
    EXPECT_EQ(ertek("2019-00006", "AVKOD").toString(), "00003");
}

TEST_F(Szerkeszto, CloseBoxAcceptsWithTotalsAndNumbers)
{
    QString munkaKod;
    szerkesztes([&](Tszamlaimp1 *s) {
        s->table1->setRecNo(5);
        cellaba(s, Tszamlaszerkeszto::oMennyiseg, "2");
        cellaba(s, Tszamlaszerkeszto::oAr, "50");
        s->table1->checkBrowseMode();
        s->close();   // the window's close box
    });
    lista->BitBtn2Click();
    ASSERT_EQ(fejek(), 1);
    EXPECT_DOUBLE_EQ(ertek("2019-00001", "SZAMLFT").toDouble(), 100);
    EXPECT_EQ(sorok("2019-00001"), QStringList{"  2 50 0"});
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet WHERE KOD='2019-00001'").toInt(), 1);
}

TEST_F(Szerkeszto, EnterChainOfTheHeaderEndsInTheGrid)
{
    uj();
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oNev);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(sz->dbe_fizhat, &enter);
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
    EXPECT_TRUE(seam.modalLog.isEmpty());
}

TEST_F(Szerkeszto, ContextMenuCommands)
{
    szerkesztes([](Tszamlaimp1 *s) { s->MenuItem2->trigger(); });   // Esc: cancel
    lista->BitBtn2Click();
    EXPECT_EQ(fejek(), 0);
    szerkesztes([this](Tszamlaimp1 *s) {
        vevot_valaszt("00002");
        s->MenuItem4->trigger();   // Alt+V: customer
        s->table1->first();
        cellaba(s, Tszamlaszerkeszto::oMennyiseg, "2");
        cellaba(s, Tszamlaszerkeszto::oAr, "10");
        s->MenuItem1->trigger();   // Alt+M: totals
        EXPECT_DOUBLE_EQ(lista->Table1->fieldByName("SZAMLFT").asFloat(), 20);
        s->MenuItem3->trigger();   // Alt+Enter: finish
    });
    lista->BitBtn2Click();
    EXPECT_EQ(ertek("2019-00001", "AVKOD").toString(), "00002");
    EXPECT_DOUBLE_EQ(ertek("2019-00001", "SZAMLFT").toDouble(), 20);
    EXPECT_EQ(seam.modalLog, QStringList({"szamlaimp1", "szamlaimp1", "fugyfelek"}));
}

namespace {
// The editor with pickers that answer without any master-data window.
class HamisValasztokkal : public Szerkeszto {
protected:
    void SetUp() override
    {
        Szerkeszto::SetUp();
        delete itjsztj;
        itjsztj = nullptr;
        delete fugyfelek;
        fugyfelek = nullptr;
        delete fforaktar;
        fforaktar = nullptr;
        v = std::make_unique<HamisValasztok>(&conn);
    }
    void TearDown() override
    {
        sz.reset();
        v.reset();
        Szerkeszto::TearDown();
    }
    // The editor on screen and active, so that clicks and keys reach it as
    // they reach a user's.
    void kepernyon()
    {
        sz->show();
        sz->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sz.get()));
    }
    void kattint(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A click on a cell of the line grid, on the current row.
    void cellara(int oszlop)
    {
        DbGrid *g = sz->DBGrid1;
        const QModelIndex i = g->model()->index(sz->table1->recNo() - 1, oszlop);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(i).center());
    }
    std::unique_ptr<HamisValasztok> v;
};
}

TEST_F(HamisValasztokkal, TheEditorAsksItsPickersAndFillsFromTheRowPicked)
{
    using G = Valaszto::Gombok;
    uj("Készpénz");
    kepernyon();
    // A new invoice: the customer search starts afresh, nothing is sought.
    EXPECT_EQ(v->ugyfelek.kezdetek, QStringList({""}));
    EXPECT_TRUE(v->ugyfelek.keresesek.isEmpty());

    // Customer: a pick in pick mode; the search box is emptied after it.
    v->ugyfelek.valasz = "00002";
    kattint(sz->BitBtn3);
    EXPECT_EQ(v->ugyfelek.gombok, std::vector<G>({G::Valaszto}));
    EXPECT_EQ(v->ugyfelek.kezdetek, QStringList({"", ""}));
    EXPECT_EQ(fej("AVKOD").asString(), "00002");
    EXPECT_EQ(fej("AVNEV1").asString(), QString("Béta Bt"));
    EXPECT_EQ(fej("FIZMOD").asString(), QString("Átutalás"));
    EXPECT_EQ(Formats::dateToStr(fej("FIZ_HAT").asDate()), "2019.03.09");
    // A cancelled pick changes nothing and leaves the search box alone.
    v->ugyfelek.valasz.clear();
    kattint(sz->BitBtn3);
    EXPECT_EQ(v->ugyfelek.valasztasok, 2);
    EXPECT_EQ(v->ugyfelek.kezdetek.size(), 2);
    EXPECT_EQ(fej("AVKOD").asString(), "00002");

    // Item: an empty row starts afresh, the browser's buttons stay as they are.
    v->cikkek.valasz = "00001";
    sz->table1->first();
    cellara(Tszamlaszerkeszto::oCikk);
    EXPECT_EQ(v->cikkek.kezdetek, QStringList({"", ""}));
    EXPECT_EQ(v->cikkek.gombok, std::vector<G>({G::Valtozatlan}));
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00001");
    EXPECT_EQ(sor("NEV").asString(), QString("Kenyér"));
    EXPECT_DOUBLE_EQ(sor("EGYSEGAR").asFloat(), 100);
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
    // A filled row starts from its code; a cancel keeps the row.
    v->cikkek.valasz.clear();
    cellara(Tszamlaszerkeszto::oCikk);
    EXPECT_EQ(v->cikkek.kezdetek.mid(2), QStringList({"00001", ""}));
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00001");

    // TEÁOR: Enter in its column starts from the row's code.
    v->teaorok.valasz = "62.01";
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oAfa0);
    sz->DBGrid1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), sz->DBGrid1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(v->teaorok.kezdetek, QStringList({"10.71", ""}));
    EXPECT_EQ(sor("ITJ").asString(), "62.01");
    EXPECT_FALSE(sz->table1->editing());
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(HamisValasztokkal, AModifiedInvoiceSeeksItsCustomerAndKeszTakesIt)
{
    lista->uzemmod = SzerkesztoMod::Modositas;
    sz = std::make_unique<Tszamlaimp1>(lista.get());
    lista->Table1->append();
    fej("KOD").setAsString("2019-00001");
    fej("AVKOD").setAsString("00003");
    fej("DATUM").setAsDateTime(QDateTime(QDate(2019, 3, 1), QTime(0, 0)));
    lista->tetelbeolv(*sz);
    kepernyon();   // showing it runs its activation
    EXPECT_EQ(v->ugyfelek.keresesek, QStringList({"00003"}));
    EXPECT_EQ(v->ugyfelek.kezdetek, QStringList({"00003"}));
    // "Kész" copies the customer found, its own.
    kattint(sz->BitBtn1);
    EXPECT_EQ(fej("AVNEV1").asString(), QString("Gamma Zrt"));
    EXPECT_EQ(fej("AVVAROS").asString(), QString("Győr"));
}
