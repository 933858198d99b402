// A new user sets up their own company: the company data and the cash
// rounding are typed into the settings form, the program starts again on
// the same folder, and the next invoice printed carries the new issuer and
// the rounded amount to pay.

#include "billentyuk.h"
#include "nyomtatas_segito.h"
#include "szamlafixture.h"

#include "ucegadatok.h"
#include "ufomenu.h"

#include <QDir>
#include <QPushButton>
#include <memory>

using namespace billentyuk;

namespace {
class SajatCeg : public SzamlaTest {
protected:
    void TearDown() override
    {
        lista.reset();
        fomenu_.reset();
        SzamlaTest::TearDown();
    }
    QString mezo(const char *oszlop) { return scalar(QStringLiteral("SELECT \"%1\" FROM system").arg(oszlop)).toString(); }

    std::unique_ptr<Tfomenu> fomenu_;
    std::unique_ptr<Teladasok> lista;
};

// Enter until the focus reaches `cel`, then types over what it holds.
void mezobe(QWidget *cel, const QString &szoveg)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != cel; ++i)
        enter();
    ASSERT_EQ(QApplication::focusWidget(), cel) << cel->objectName().toStdString();
    atir(szoveg);
}
}

TEST_F(SajatCeg, CompanyDataTypedInReachTheNextPrintedInvoice)
{
    copyAsset(QStringLiteral("templates/szamla.lrf"));

    // First start: the demonstration issuer; the user opens the settings.
    fomenu_ = std::make_unique<Tfomenu>();
    fomenu_->show();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(mezo("TULAJDONOS"), QStringLiteral("Demó KFT "));
    seam.onModal("cegadatok", [](Form *f) {
        auto *c = static_cast<Tcegadatok *>(f);
        megjelenit(c);
        mezobe(c->DBEdit2, QStringLiteral("Zöldág Kertészet Kft."));
        mezobe(c->DBEtulajnev, QString());
        mezobe(c->DBEadoszam, QStringLiteral("24681357-2-18"));
        mezobe(c->DBeirszam, QStringLiteral("9700"));
        mezobe(c->DBEvaros, QStringLiteral("Szombathely"));
        mezobe(c->DBcim, QStringLiteral("Kőszegi utca 14."));
        mezobe(c->DBEbank, QStringLiteral("11747006-20123456-00000000"));
        mezobe(c->Megjegyzesszoveg, QStringLiteral("Köszönjük a bizalmát! Zöldág"));
        mezobe(c->DBCheckBoxkerekites, QString());
        szokoz();                                  // cash rounding on
        mezobe(c->button2, QString());
        enter();                                   // "Rendben"
        EXPECT_TRUE(c->closed());
    });
    fomenu_->BitBtn2Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_FALSE(fomenu_->isVisible());            // the program ends
    EXPECT_EQ(mezo("TULAJDONOS"), QStringLiteral("Zöldág Kertészet Kft."));
    EXPECT_EQ(mezo("logika4").toInt(), 1);
    fomenu_.reset();

    // Second start on the same folder.
    seam.clear();
    fomenu_ = std::make_unique<Tfomenu>();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(rendszeradatok.logika4);
    EXPECT_EQ(fomenu_->labtulajdonos->text(),
              QStringLiteral("Zöldág Kertészet Kft. 9700 Szombathely Kőszegi utca 14."));

    // A cash invoice: 100 at 27 %, 4 at 5 %, 21 at 0 %; gross 152.20.
    lista = std::make_unique<Teladasok>();
    lista->Table1->last();
    szerkesztes([this](Tszamlaimp1 *sz) {
        EXPECT_EQ(sz->L_nev->text(), QStringLiteral("Zöldág Kertészet Kft."));
        vevot_valaszt("00001");
        sz->BitBtn3Click();
        tetel(sz, this, 1, "00001", 1);
        tetel(sz, this, 2, "00002", 1);
        tetel(sz, this, 3, "00003", 2, 10.5);
        sz->BitBtn1Click();                        // "Kész"
    });
    lista->BitBtn2Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ertek("2019-00001", "MINDOSSZESEN").toDouble(), 150);

    seam.clear();
    lista->BitBtn3Click();                         // print
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    const QStringList pdfek = QDir(path("nyomtatas")).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfek.size(), 1);
    nyomtatas_teszt::snapshot(path("nyomtatas/" + pdfek.first()), "sajat_ceg_szamla");
    const QString t = nyomtatas_teszt::pdftotext(path("nyomtatas/" + pdfek.first()));
    ASSERT_FALSE(t.isEmpty());   // pdftotext failed (scripts/deps.sh installs it)
    for (const char *r : {"Zöldág Kertészet Kft.", "24681357-2-18", "9700 Szombathely", "Kőszegi utca 14.",
                          "11747006-20123456-00000000", "Köszönjük a bizalmát! Zöldág"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(r))) << r;
    EXPECT_FALSE(t.contains(QStringLiteral("Demó KFT")));
    EXPECT_FALSE(t.contains(QStringLiteral("Üveghegy")));
    EXPECT_TRUE(nyomtatas_teszt::sorban(t, {"Bruttó összesen:", "152,20 Ft"}));
    EXPECT_TRUE(nyomtatas_teszt::sorban(t, {"Kerekítés:", "-2,20 Ft"}));
    EXPECT_TRUE(nyomtatas_teszt::sorban(t, {"Fizetendő:", "150,00 Ft"}));
    EXPECT_TRUE(t.contains(QStringLiteral("azaz EGYszázÖTVEN")));
}
