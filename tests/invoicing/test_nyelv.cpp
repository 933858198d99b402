// What the user reads once the main window has started: numbers in the
// user's separators, or in the Hungarian ones when the machine has no
// locale chosen (C, POSIX), and Qt's own dialog texts in Hungarian.
//
// The test programs run under LC_ALL=C.UTF-8, as a bare machine does; the
// same test runs once more under a German locale (tests/CMakeLists.txt),
// where the user's separators must hold. The printing tests, which start
// the main window too, read Hungarian separators on the printed invoices.

#include "szamlafixture.h"

#include "nyelv.h"
#include "ufomenu.h"
#include "ufomenu_rutinok.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {
class NyelvIndulas : public SzamlaTest {
protected:
    void TearDown() override
    {
        sz.reset();
        lista.reset();
        menu.reset();
        SzamlaTest::TearDown();
    }
    std::unique_ptr<Tfomenu> menu;
    std::unique_ptr<Teladasok_deviza> lista;
    std::unique_ptr<Tszamlaimp1_deviza> sz;
};
}

TEST(Nyelv, NoChosenLocaleMeansHungarian)
{
    const struct {
        QLocale rendszer;
        QLocale::Language nyelv;
    } esetek[] = {
        {QLocale::c(), QLocale::Hungarian},
        {QLocale(QStringLiteral("C.UTF-8")), QLocale::Hungarian},
        {QLocale(QStringLiteral("POSIX")), QLocale::Hungarian},
        {QLocale(QLocale::German, QLocale::Germany), QLocale::German},
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::English},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), QLocale::Hungarian},
    };
    for (const auto &e : esetek)
        EXPECT_EQ(Nyelv::program_locale(e.rendszer).language(), e.nyelv) << e.rendszer.name().toStdString();
}

TEST_F(NyelvIndulas, TheMainWindowsStartUpSetsSeparatorsAndQtsHungarianTexts)
{
    const QLocale rendszer = QLocale::system();
    const QLocale varhato = rendszer.language() == QLocale::C ? QLocale(QLocale::Hungarian, QLocale::Hungary)
                                                              : rendszer;
    SCOPED_TRACE(rendszer.name().toStdString());
    // The run under a chosen locale says which one it must be.
    const QByteArray vart = qgetenv("SZAMLA_VART_LOCALE");
    if (!vart.isEmpty()) {
        ASSERT_EQ(rendszer.name(), QString::fromLatin1(vart));
    }
    ASSERT_EQ(Formats::decimalSeparator(), QChar('.'));   // the fixture's C, until the start-up
    menu = std::make_unique<Tfomenu>();
    const QString tiz = varhato.decimalPoint();
    const QString ezer = varhato.groupSeparator();
    EXPECT_EQ(Formats::locale().language(), varhato.language());

    // The forint row of the foreign-currency editor.
    lista = std::make_unique<Teladasok_deviza>();
    lista->uzemmod = SzerkesztoMod::Uj;
    sz = std::make_unique<Tszamlaimp1_deviza>(lista.get());
    lista->Table1->append();
    lista->Table1->fieldByName("KOD").setAsString("2019-00001");
    lista->Table1->fieldByName("DEVIZAKOD").setAsString("EUR");
    lista->Table1->fieldByName("ARFOLYAM").setAsFloat(385.5);
    lista->tetelbeolv(*sz);
    sz->FormActivate();
    munkasor_kitoltese(*sz->table1, 1, 1, 100, 27);
    sz->BBTmennyiClick();
    EXPECT_EQ(sz->edSZAMLFT_ft->text().trimmed(), "38" + ezer + "550" + tiz + "00");
    EXPECT_EQ(sz->EdMINDOSSZESEN_ft->text().trimmed(), "48" + ezer + "958" + tiz + "50");
    EXPECT_EQ(sz->edmindosszesen->text(), "127" + tiz + "00");

    // The domestic list's grids: a blank of the line mask " ### ### ##0. 00"
    // must not stand after the decimal sign ("2 490, 00").
    {
        szamla("2019-00007", "Átutalás", {{"00001", "Kenyér", 2.5, 2490, 27}});
        sql("UPDATE mszkifej SET MINDOSSZESEN = 7905.75 WHERE KOD = '2019-00007'");
        Teladasok belfoldi;
        belfoldi.Table1->last();
        auto cella = [](DbGrid *g, const QString &cim) {
            const auto &oszlopok = g->model()->columns();
            for (int i = 0; i < oszlopok.size(); ++i)
                if (oszlopok[i].title == cim)
                    return g->model()->data(g->model()->index(0, i), Qt::DisplayRole).toString();
            ADD_FAILURE() << "no column " << cim.toStdString();
            return QString();
        };
        EXPECT_EQ(cella(belfoldi.DBGrid1, "Egységár").trimmed(), "2 490" + tiz + "00");
        EXPECT_EQ(cella(belfoldi.DBGrid1, "Értéke").trimmed(), "6 225" + tiz + "00");
        EXPECT_EQ(cella(belfoldi.DBGrid2, "Bruttó érték").trimmed(), "7 905" + tiz + "75");
    }

    // The VAT-limit message.
    EXPECT_TRUE(rutinok::afa_limit_uzenet(rutinok::AfaLimit::Tilt, 150000).endsWith("150" + ezer + "000" + tiz + "00 Ft"));

    // Qt's standard dialogs in Hungarian, whatever the locale, and the
    // calendar in the locale's language.
    EXPECT_FALSE(Nyelv::qt_forditas().isEmpty()) << "qt6-translations-l10n is not installed";
    QDialogButtonBox gombok(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save
                            | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(gombok.button(QDialogButtonBox::Cancel)->text().remove('&'), QString("Mégse"));
    EXPECT_EQ(gombok.button(QDialogButtonBox::Save)->text().remove('&'), QString("Mentés"));
    EXPECT_EQ(gombok.button(QDialogButtonBox::Yes)->text().remove('&'), QString("Igen"));
    EXPECT_EQ(gombok.button(QDialogButtonBox::No)->text().remove('&'), QString("Nem"));
    QCalendarWidget naptar;
    EXPECT_EQ(naptar.locale().language(), varhato.language());
    EXPECT_EQ(naptar.locale().monthName(3), varhato.monthName(3));
}
