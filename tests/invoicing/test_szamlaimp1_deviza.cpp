// The foreign-currency invoice editor: the currency against the rate at
// "Kész", the totals in forint and in the currency, item prices divided by
// the rate, and where its header and grid differ from the domestic editor.

#include "szamlafixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
class DevizaSzerkeszto : public SzamlaTest {
protected:
    void SetUp() override
    {
        SzamlaTest::SetUp();
        lista = std::make_unique<Teladasok_deviza>();
    }
    void TearDown() override
    {
        sz.reset();
        lista.reset();
        SzamlaTest::TearDown();
    }

    // An editor on a new pending header, as the new-invoice command makes
    // it, without showing it.
    Tszamlaimp1_deviza *uj(double arfolyam, const QString &fizmod = "Átutalás")
    {
        lista->uzemmod = SzerkesztoMod::Uj;
        sz = std::make_unique<Tszamlaimp1_deviza>(lista.get());
        lista->Table1->append();
        fej("KOD").setAsString("2019-00001");
        fej("FIZMOD").setAsString(fizmod);
        fej("DEVIZAKOD").setAsString("EUR");
        fej("ARFOLYAM").setAsFloat(arfolyam);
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
    QStringList forintSor() const
    {
        return {sz->edSZAMLFT_ft->text(), sz->Ededafaertek_ft->text(), sz->EdMINDOSSZESEN_ft->text()};
    }

    std::unique_ptr<Teladasok_deviza> lista;
    std::unique_ptr<Tszamlaimp1_deviza> sz;
};

// The work file keeps eight decimals of a price.
double nyolc(double v) { return std::round(v * 1e8) / 1e8; }
}

TEST_F(DevizaSzerkeszto, KeszChecksTheCurrencyAgainstTheRate)
{
    const QString forint = kForintArfolyamUzenet, egyes = kDevizaEgyesUzenet, nincs = kNincsArfolyamUzenet;
    // The texts the user reads.
    EXPECT_EQ(forint, QString("Forint alapon készül a számla. \rEbben az esetben az árfolyam csak 1 (Ft,HUF) lehet."));
    EXPECT_EQ(egyes, QString("Devizában történik a fizetés. \rEbben az esetben az árfolyam nem lehet 1 (Ft,HUF).Meg "
                             "kell adni helyes árfolyamot. Pl: 200 Ft/EUR"));
    const struct {
        const char *kod, *arfolyam;   // as typed; an empty rate is none
        QString uzenet;
        double mentett;               // the stored rate (-1: none)
        const char *forintBrutto;     // the forint row's gross at "Kész"
    } esetek[] = {
        {"Ft", "385.5", forint, 1, "127.00"},
        {"HUF", "2", forint, 1, "127.00"},
        {"HUF", "0", forint, 1, "127.00"},
        {"HUF", "", forint, 1, "127.00"},
        {"HUF", "1", QString(), 1, "127.00"},
        {"EUR", "1", egyes, 1, "127.00"},                 // only a warning: saved at 1
        {"huf", "385.5", QString(), 385.5, "48,958.50"},   // small letters: a foreign currency
        {"CHF", "410.2", QString(), 410.2, "52,095.40"},
        {"EUR", "0", nincs, 0, "0.00"},
        {"EUR", "", nincs, -1, "0.00"},
    };
    int n = 0;
    for (const auto &e : esetek) {
        SCOPED_TRACE(std::string(e.kod) + " " + e.arfolyam);
        seam.clear();
        QString forintBrutto;
        szerkesztes_deviza([&](Tszamlaimp1_deviza *s) {
            s->table1->first();
            cellaba(s, Tszamlaszerkeszto::oMennyiseg, "1");
            cellaba(s, Tszamlaszerkeszto::oAr, "100");
            cellaba(s, Tszamlaszerkeszto::oAfa, "27");
            s->table1->checkBrowseMode();
            // Typed and still in the boxes, as Alt+Enter finds them.
            s->ed_devizakod->setEditText(e.kod);
            s->ed_arfolyam->setText(e.arfolyam);
            s->BitBtn1Click();
            forintBrutto = s->EdMINDOSSZESEN_ft->text().trimmed();
        });
        lista->BitBtn2Click();
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        EXPECT_EQ(seam.messages(), e.uzenet.isEmpty() ? QStringList() : QStringList{e.uzenet});
        const QString kod = QString("2019-%1").arg(++n, 5, 10, QChar('0'));
        EXPECT_EQ(deviza_ertek(kod, "DEVIZAKOD").toString(), e.kod);
        if (e.mentett < 0)
            EXPECT_TRUE(deviza_ertek(kod, "ARFOLYAM").isNull());
        else
            EXPECT_DOUBLE_EQ(deviza_ertek(kod, "ARFOLYAM").toDouble(), e.mentett);
        EXPECT_EQ(forintBrutto, e.forintBrutto);
        EXPECT_DOUBLE_EQ(deviza_ertek(kod, "MINDOSSZESEN").toDouble(), 127);
    }
}

TEST_F(DevizaSzerkeszto, TotalsInTheCurrencyAndInForintNeverCashRounded)
{
    // 100 EUR at 27 % and 385.5 forint per euro, in the locale's separators.
    const struct {
        QLocale locale;
        QStringList forint, deviza;
    } esetek[] = {
        {QLocale::c(), {"   38,550.00", "   10,408.50", "   48,958.50"}, {"100.00", "27.00", "127.00"}},
        {QLocale(QLocale::Hungarian, QLocale::Hungary),
         {"   38\u00a0550,00", "   10\u00a0408,50", "   48\u00a0958,50"}, {"100,00", "27,00", "127,00"}},
    };
    for (const auto &e : esetek) {
        Formats::setLocale(e.locale);
        sz.reset();
        if (lista->Table1->editing())
            lista->Table1->cancel();
        uj(385.5);
        kitolt(1, 1, 100, 27);
        sz->BBTmennyiClick();
        EXPECT_EQ(forintSor(), e.forint) << e.locale.name().toStdString();
        EXPECT_EQ(QStringList({sz->edalap1->text(), sz->edafa1->text(), sz->edmindosszesen->text()}), e.deviza);
    }
    Formats::setLocale(QLocale::c());
    EXPECT_DOUBLE_EQ(fej("SZAMLFT").asFloat(), 100);
    EXPECT_DOUBLE_EQ(fej("AFA_ERTEK").asFloat(), 27);
    EXPECT_DOUBLE_EQ(fej("MINDOSSZESEN").asFloat(), 127);
    EXPECT_DOUBLE_EQ(fej("ALAP27").asFloat(), 100);

    // Cash with cash rounding on: foreign-currency totals stay exact.
    rendszeradatok.logika4 = true;
    sz.reset();
    lista->Table1->cancel();
    uj(1, "Készpénz");
    kitolt(1, 1, 101, 27);
    kitolt(2, 1, 10, 25);   // in the totals, in no per-rate amount
    sz->BBTmennyiClick();
    EXPECT_NEAR(fej("MINDOSSZESEN").asFloat(), 140.77, 1e-9);
    EXPECT_NEAR(fej("ALAP0").asFloat() + fej("ALAP27").asFloat(), 101, 1e-9);
    EXPECT_EQ(forintSor(), QStringList({"      111.00", "       29.77", "      140.77"}));
}

TEST_F(DevizaSzerkeszto, TheTotalsShowTheLargestAmountsWithEveryDigit)
{
    // 7 × 999 999 999 999 EUR at 27 % and the rate 1.12 (just below what an
    // invoice takes in forint), a storno: no digit of either row is cut off.
    Formats::setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    uj(1.12);
    for (int i = 1; i <= 7; ++i)
        kitolt(i, -1000, 999999999.999, 27);
    sz->BBTmennyiClick();
    for (QLineEdit *e : {sz->edSZAMLFT_ft, sz->Ededafaertek_ft, sz->EdMINDOSSZESEN_ft})
        EXPECT_LE(QFontMetrics(e->font()).horizontalAdvance(e->text().trimmed()), e->contentsRect().width() - 8)
            << e->text().toStdString();
    for (QLabel *l : {static_cast<QLabel *>(sz->edalap1), static_cast<QLabel *>(sz->edafa1),
                      static_cast<QLabel *>(sz->edmindosszesen)})
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width() - 2 * l->margin())
            << l->text().toStdString();
    QString brutto = sz->EdMINDOSSZESEN_ft->text();
    brutto.remove(QChar(0xa0)).remove(QLatin1Char(' '));
    EXPECT_EQ(brutto, "-9956799999990,04");
    Formats::setLocale(QLocale::c());
}

TEST_F(DevizaSzerkeszto, ItemPricesAreDividedByTheRate)
{
    uj(385.5);
    sz->table1->first();
    QString kivalasztas;
    bool megseLathato = false;
    seam.onModal("fforaktar", [&](Form *) {
        kivalasztas = fforaktar->button1->text();
        megseLathato = !fforaktar->button3->isHidden();
        ASSERT_TRUE(fforaktar->Table1->locate("KOD", "00001", {}));
        fforaktar->kilepes();
    });
    sz->DBGrid1CellClick(Tszamlaszerkeszto::oCikk);
    // The item browser is a picker while it is shown.
    EXPECT_EQ(kivalasztas, QString("Kiválasztás"));
    EXPECT_TRUE(megseLathato);
    EXPECT_EQ(fforaktar->button1->text(), QString("Bezárás"));
    EXPECT_TRUE(fforaktar->button3->isHidden());
    EXPECT_EQ(sor("CIKKSZAM").asString(), "00001");
    EXPECT_DOUBLE_EQ(sor("EGYSEGAR").asFloat(), nyolc(100 / 385.5));
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);

    // A scanned item too.
    sz->ed_vonalkod->setText("5990000000024");
    sz->ed_vonalkodKeyPress();
    EXPECT_EQ(sz->table1->recNo(), 2);
    EXPECT_DOUBLE_EQ(sor("EGYSEGAR").asFloat(), nyolc(4 / 385.5));

    // Without a rate the price stays what the line had; the rest is filled.
    for (const bool ures : {false, true}) {
        if (ures)
            fej("ARFOLYAM").clear();
        else
            fej("ARFOLYAM").setAsFloat(0);
        kitolt(3, 2, 7, 5);
        cikket_valaszt("00003");
        sz->table1->setRecNo(3);
        sz->DBGrid1CellClick(Tszamlaszerkeszto::oCikk);
        EXPECT_EQ(sor("CIKKSZAM").asString(), "00003");
        EXPECT_DOUBLE_EQ(sor("KESZLET").asFloat(), 1);
        EXPECT_DOUBLE_EQ(sor("EGYSEGAR").asFloat(), 7);
        sz->BBTmennyiClick();
        EXPECT_EQ(forintSor().last(), "        0.00");
    }
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
}

TEST_F(DevizaSzerkeszto, HeaderEnterChainGridAndAccountDifferFromTheDomestic)
{
    deviza_szamla("2019-00004", "USD", 280.5, {{"00001", "Kenyér", 1, 0.5, 27}}, "Átutalás", "HU-MASIK-1");
    lista->Table1->refresh();
    lista->Table1->last();
    lista->uzemmod = SzerkesztoMod::Modositas;
    sz = std::make_unique<Tszamlaimp1_deviza>(lista.get());
    lista->Table1->edit();
    lista->tetelbeolv(*sz);
    // Only the foreign-currency account is offered; the invoice's own shows.
    ASSERT_EQ(sz->ed_bank->count(), 1);
    EXPECT_EQ(sz->ed_bank->itemText(0), "XX-12345678-12345678");
    EXPECT_EQ(sz->ed_bank->currentText(), "HU-MASIK-1");
    EXPECT_EQ(sz->ed_devizakod->currentText(), "USD");
    EXPECT_EQ(sz->ed_arfolyam->text(), "280.5");

    sz->show();
    QApplication::setActiveWindow(sz.get());
    const QList<QWidget *> lanc = {sz->dbefizhat, sz->ed_nyelv, sz->ed_arfolyam, sz->ed_devizakod, sz->ed_bank};
    sz->dbefizhat->setFocus();
    for (int i = 0; i + 1 < lanc.size(); ++i) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(lanc.at(i), &enter);
        EXPECT_EQ(sz->focusWidget(), lanc.at(i + 1)) << i;
    }
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oNev);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(sz->ed_bank, &enter);
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
    EXPECT_TRUE(seam.modalLog.isEmpty());

    // The grid: item pick, VAT without 27, TEÁOR as "ITJ".
    const QList<GridColumn> &o = sz->DBGrid1->columns();
    EXPECT_EQ(o.at(1).title, "Cikk.kiv.");
    EXPECT_EQ(o.at(1).width, 60);
    EXPECT_EQ(o.at(3).pickList, QStringList({"0", "5", "18", "25"}));
    EXPECT_EQ(o.at(6).title, "ITJ");

    // A click in the TEÁOR column picks the code and stays there.
    sz->table1->first();
    sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oTeaor);
    teaort_valaszt("62.01");
    sz->DBGrid1CellClick(Tszamlaszerkeszto::oTeaor);
    EXPECT_EQ(sor("ITJ").asString(), "62.01");
    EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oTeaor);
    EXPECT_FALSE(sz->table1->editing());
    teaort_valaszt("");
    sz->DBGrid1CellClick(Tszamlaszerkeszto::oTeaor);
    EXPECT_EQ(sor("ITJ").asString(), "62.01");
    EXPECT_EQ(itjsztj->betuk->text(), "");
    sz->hide();
}
