// An invoice typed in as a person types it: the editor is shown for real and
// every key and click goes to the widget that has the focus, with the event
// loop turning. Item pick by Enter, quantities with a decimal comma, Enter
// and Tab through every column, command keys with a cell still open, the
// payment mode retyped before Alt+Enter, "Kész" and the close box without an
// issue date, the list's Alt+M on a closed invoice, a copy made while the
// customer browser stands on another customer, and Enter held down along the
// lines.

#include "szamlafixture.h"

#include "billentyuk.h"

#include "qtwarnings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QTest>

namespace {
class Billentyuzet : public SzamlaTest {
protected:
    void SetUp() override
    {
        SzamlaTest::SetUp();
        // The decimal comma of a Hungarian desktop.
        Formats::setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
        lista = std::make_unique<Teladasok>();
        lista->Table1->last();
    }
    void TearDown() override
    {
        lista.reset();
        Formats::setLocale(QLocale::c());
        SzamlaTest::TearDown();
    }

    // The editor of a new invoice, shown for real; `script` types into it.
    void uj_szamla(std::function<void(Tszamlaimp1 *)> script)
    {
        seam.onModalLive("szamlaimp1", [script](Form *f) { script(static_cast<Tszamlaimp1 *>(f)); });
        lista->BitBtn2Click();
    }

    // Keys go to whatever widget has the focus at that moment, one by one.
    static void gepel(const QString &szoveg)
    {
        for (QChar c : szoveg) {
            QWidget *w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1() ? c.toLatin1() : '?');
        }
    }
    static void gepel_unicode(const QString &szoveg)
    {
        for (QChar c : szoveg) {
            QWidget *w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void billentyu(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }
    static bool gridben(Tszamlaszerkeszto *sz)
    {
        QWidget *f = QApplication::focusWidget();
        return f == sz->DBGrid1;
    }
    static QString cella(Tszamlaszerkeszto *sz, int sor, int oszlop)
    {
        DatasetModel *m = sz->DBGrid1->model();
        return m->data(m->index(sor, oszlop), Qt::DisplayRole).toString();
    }
    // The item browser picks `kod` when it is shown.
    void cikk(const QString &kod) { cikket_valaszt(kod); }

    std::unique_ptr<Teladasok> lista;
};
}

TEST_F(Billentyuzet, WholeLinesTypedByKeyboardWithEnterAndTab)
{
    vevot_valaszt("00001");
    uj_szamla([this](Tszamlaimp1 *sz) {
        ASSERT_TRUE(gridben(sz));
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);

        // Line 1: Enter on the item code picks "Tej" (4 Ft, 5 %), then the
        // quantity 2,5 and a price of 4,4.
        cikk("00002");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
        ASSERT_TRUE(gridben(sz));
        gepel("2,5");
        billentyu(Qt::Key_Return);
        EXPECT_TRUE(gridben(sz)) << "focus left the grid after the quantity";
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oAr);
        EXPECT_EQ(sz->table1->recNo(), 1);
        EXPECT_DOUBLE_EQ(sz->table1->fieldByName("KESZLET").asFloat(), 2.5);
        EXPECT_EQ(cella(sz, 0, Tszamlaszerkeszto::oErtek), "10,00");   // 2,5 × 4
        gepel("4,4");
        billentyu(Qt::Key_Return);
        EXPECT_TRUE(gridben(sz));
        EXPECT_EQ(sz->table1->recNo(), 2);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
        QCoreApplication::processEvents();   // leaving the price recomputes the totals
        EXPECT_DOUBLE_EQ(lista->Table1->fieldByName("SZAMLFT").asFloat(), 11);
        EXPECT_EQ(cella(sz, 0, Tszamlaszerkeszto::oErtek), "11,00");

        // Line 2 by hand, column after column: name, VAT, the TEÁOR pick on
        // "0 é.", ">", TEÁOR, quantity, unit (by arrow), price.
        billentyu(Qt::Key_Right);
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oNev);
        gepel_unicode(QStringLiteral("Kézi munka"));
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oAfa);
        EXPECT_TRUE(gridben(sz));
        gepel("27");
        billentyu(Qt::Key_Tab);   // Tab acts as Enter
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oAfa0);
        EXPECT_TRUE(gridben(sz));
        teaort_valaszt("62.01");
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oUgrato);
        EXPECT_EQ(sz->table1->fieldByName("ITJ").asString(), "62.01");
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oTeaor);
        billentyu(Qt::Key_Tab);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
        gepel("3");
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oAr);
        billentyu(Qt::Key_Left);
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMe);
        gepel("ora");
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oAr);
        gepel("1000");
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->table1->recNo(), 3);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
        EXPECT_TRUE(gridben(sz));
        // The read-only net value passes Enter on to the next row.
        sz->table1->setRecNo(2);
        sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oErtek);
        billentyu(Qt::Key_Return);
        EXPECT_EQ(sz->table1->recNo(), 3);
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oSsz);

        billentyu(Qt::Key_Return, Qt::AltModifier);   // "Kész"
    });
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    const QString k = "2019-00001";
    EXPECT_EQ(sorok(k), QStringList({"00002 Tej 2.5 4.4 5", QStringLiteral(" Kézi munka 3 1000 27")}));
    EXPECT_DOUBLE_EQ(ertek(k, "SZAMLFT").toDouble(), 3011);
    EXPECT_EQ(conn.scalar("SELECT MEGYSEG || '/' || ITJ FROM mktet WHERE NEV = 'Kézi munka'").toString(), "ora/62.01");
}

TEST_F(Billentyuzet, CommandKeysTakeInTheOpenCell)
{
    // A quantity retyped from 1 to 4 and Alt+Enter at once: 4 is saved.
    vevot_valaszt("00001");
    uj_szamla([this](Tszamlaimp1 *sz) {
        cikk("00001");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
        gepel("4");
        ASSERT_TRUE(sz->DBGrid1->cellEditorOpen());
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    EXPECT_EQ(sorok("2019-00001"), QStringList({QStringLiteral("00001 Kenyér 4 100 27")}));
    EXPECT_DOUBLE_EQ(ertek("2019-00001", "SZAMLFT").toDouble(), 400);

    // A new row whose quantity is still being typed when the close box is
    // used is not dropped as a row of quantity 0.
    uj_szamla([this](Tszamlaimp1 *sz) {
        sz->DBGrid1->setFocus();
        sz->table1->setRecNo(1);
        sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oNev);
        gepel("Alma");
        billentyu(Qt::Key_Return);
        sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oMennyiseg);
        gepel("2");
        ASSERT_TRUE(sz->DBGrid1->cellEditorOpen());
        sz->close();   // the window's close box accepts
    });
    EXPECT_EQ(sorok("2019-00002"), QStringList({QStringLiteral(" Alma 2 0 0")}));

    // Alt+M with a cell open counts the typed quantity.
    uj_szamla([this](Tszamlaimp1 *sz) {
        cikk("00001");
        billentyu(Qt::Key_Return);
        gepel("3");
        billentyu(Qt::Key_M, Qt::AltModifier);
        EXPECT_FALSE(sz->DBGrid1->cellEditorOpen());
        EXPECT_DOUBLE_EQ(lista->Table1->fieldByName("SZAMLFT").asFloat(), 300);
        billentyu(Qt::Key_Escape);   // "Mégsem"
    });
    EXPECT_EQ(fejek(), 2);
}

TEST_F(Billentyuzet, PaymentModeRetypedBeforeAltEnterIsTakenIn)
{
    // The customer pays in cash; the mode is retyped as a transfer and the
    // invoice finished at once, without leaving the box.
    rendszeradatok.logika4 = true;   // cash rounding
    vevot_valaszt("00001");
    uj_szamla([this](Tszamlaimp1 *sz) {
        sz->BitBtn3Click();   // the customer, "Készpénz"
        cikk("00002");
        sz->DBGrid1->setFocus();
        sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oCikk);
        billentyu(Qt::Key_Return);   // 1 × 4 Ft + 5 %: 4,20
        sz->DBcfizmod->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), sz->DBcfizmod->lineEdit() ? static_cast<QWidget *>(sz->DBcfizmod)
                                                                           : sz->DBcfizmod);
        sz->DBcfizmod->lineEdit()->selectAll();
        gepel_unicode(QStringLiteral("Átutalás"));
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    const QString k = "2019-00001";
    EXPECT_EQ(ertek(k, "FIZMOD").toString(), QStringLiteral("Átutalás"));
    EXPECT_DOUBLE_EQ(ertek(k, "MINDOSSZESEN").toDouble(), 4.2);   // not rounded as cash
    EXPECT_EQ(ertek(k, "FIZ_HAT").toString(), "2019-03-15 00:00:00");   // today + 0 days of Alfa Kft
    EXPECT_TRUE(ertek(k, "TELJESITVE").isNull());
}

TEST_F(Billentyuzet, FinishingWithoutIssueDateIsRefused)
{
    vevot_valaszt("00001");
    bool nyitva = false;
    uj_szamla([&](Tszamlaimp1 *sz) {
        sz->BitBtn3Click();
        cikk("00001");
        sz->DBGrid1->setFocus();
        billentyu(Qt::Key_Return);
        sz->dbe_szamlakelte->setFocus();
        sz->dbe_szamlakelte->selectAll();
        billentyu(Qt::Key_Delete);
        billentyu(Qt::Key_Return, Qt::AltModifier);
        nyitva = sz->isVisible() && !sz->closed();
        EXPECT_EQ(QApplication::focusWidget(), sz->dbe_szamlakelte);
        // The date typed again, the invoice goes through.
        gepel("2019.03.14");
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    EXPECT_TRUE(nyitva);
    EXPECT_EQ(seam.messages(), QStringList({Tszamlaszerkeszto::kNincsKelte}));
    const QString k = "2019-00001";
    EXPECT_EQ(ertek(k, "DATUM").toString(), "2019-03-14 00:00:00");
    EXPECT_EQ(ertek(k, "STELJESITVE").toString(), "2019.03.14");
}

TEST_F(Billentyuzet, TheCloseBoxOnAnInvoiceWithoutIssueDateBringsTheEditorBackOnTheDate)
{
    // The window's close box accepts like "Kész" without its check: the
    // save refuses the undated invoice, and the editor comes back with its
    // line, the cursor in the issue date.
    vevot_valaszt("00001");
    int mutatva = 0;
    bool datumon = false;
    QStringList masodszor;
    uj_szamla([&](Tszamlaimp1 *sz) {
        if (++mutatva == 1) {
            billentyu(Qt::Key_V, Qt::AltModifier);
            cikk("00001");
            sz->DBGrid1->setFocus();
            billentyu(Qt::Key_Return);
            gepel("2");
            billentyu(Qt::Key_Return);
            sz->dbe_szamlakelte->setFocus();
            sz->dbe_szamlakelte->selectAll();
            billentyu(Qt::Key_Delete);
            sz->close();
            return;
        }
        datumon = QApplication::focusWidget() == sz->dbe_szamlakelte;
        for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
            if (sz->table1->fieldByName("KESZLET").asFloat() != 0)
                masodszor << sz->table1->fieldByName("CIKKSZAM").asString();
        gepel("2019.03.14");
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    EXPECT_EQ(mutatva, 2);
    EXPECT_TRUE(datumon);
    EXPECT_EQ(masodszor, QStringList{"00001"});
    EXPECT_EQ(seam.messages(), QStringList({kNincsKelte}));
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(fejek(), 1);
    const QString k = "2019-00001";
    EXPECT_EQ(ertek(k, "DATUM").toString(), "2019-03-14 00:00:00");
    EXPECT_EQ(ertek(k, "STELJESITVE").toString(), "2019.03.14");
    EXPECT_EQ(sorok(k), QStringList{"00001 Kenyér 2 100 27"});
}

TEST_F(Billentyuzet, ACodeThePickerDoesNotHavePutsNothingOnTheLine)
{
    // The item picker opened by Enter on the item code. "99999" is no code:
    // neither in the search box nor typed into the grid does it let the
    // highlighted item onto the line; a code that is there does.
    vevot_valaszt("00001");
    QStringList lepesek;
    auto allapot = [&](const char *mikor) {
        QWidget *f = QApplication::focusWidget();
        const QString hol = fforaktar->closed() ? QStringLiteral("closed") : f ? f->objectName() : QStringLiteral("-");
        lepesek << QStringLiteral("%1: %2 [%3]").arg(QString::fromLatin1(mikor), hol, fforaktar->betuk->text());
    };
    seam.onModalLive("fforaktar", [&](Form *) {
        allapot("shown");
        // The user clicks into "Keresés", and only then does the window
        // system report the window active (a window manager does so at its
        // own pace): the typing stays in the box.
        QTest::mouseClick(fforaktar->betuk, Qt::LeftButton);
        QEvent aktivalas(QEvent::WindowActivate);
        QApplication::sendEvent(fforaktar, &aktivalas);
        gepel("99999");
        allapot("typed in the box");
        billentyu(Qt::Key_Return);
        allapot("box Enter");
        billentyu(Qt::Key_Return);
        allapot("grid Enter");
        // Typed into the grid: each key a miss; Enter then picks nothing.
        gepel("99999");
        billentyu(Qt::Key_Return);
        allapot("grid 99999 Enter");
        // An existing code: searched, then chosen by Enter in the grid.
        QTest::mouseClick(fforaktar->betuk, Qt::LeftButton);
        gepel("00002");
        billentyu(Qt::Key_Return);
        allapot("box 00002 Enter");
        billentyu(Qt::Key_Return);
        allapot("grid Enter");
    });
    QString cikkszam;
    uj_szamla([&](Tszamlaimp1 *sz) {
        ASSERT_TRUE(gridben(sz));
        billentyu(Qt::Key_Return);   // the picker
        EXPECT_TRUE(gridben(sz)) << "the keyboard did not come back to the editor";
        EXPECT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
        cikkszam = sz->table1->fieldByName("CIKKSZAM").asString();
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    EXPECT_EQ(lepesek.join('\n').toStdString(), QStringList({
                                                   "shown: DBGrid1 []",
                                                   "typed in the box: betuk [99999]",
                                                   "box Enter: DBGrid1 []",
                                                   "grid Enter: DBGrid1 []",
                                                   "grid 99999 Enter: DBGrid1 []",
                                                   "box 00002 Enter: DBGrid1 [00002]",
                                                   "grid Enter: closed [00002]",
                                               })
                                                   .join('\n')
                                                   .toStdString());
    EXPECT_EQ(cikkszam, "00002");
    EXPECT_EQ(sorok("2019-00001"), QStringList({"00002 Tej 1 4 5"}));
}

TEST_F(Billentyuzet, TheListOnScreenRefusesToModifyAClosedInvoiceByAltM)
{
    // The list shown for real: Alt+M in the header grid on a closed
    // invoice says why and opens no editor; an open one behind it is
    // modified by the same key, and Enter leaves the list.
    lista.reset();
    szamla("2019-00006", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    szamla("2019-00007", "Átutalás", {{"00002", "Tej", 2, 50, 5}}, "00002", "L");
    seam.onModal("szamlaimp1", [](Form *f) { static_cast<Tszamlaimp1 *>(f)->BitBtn2Click(); });
    QStringList szerkesztok;
    seam.onModalLive("eladasok", [&](Form *f) {
        auto *l = static_cast<Teladasok *>(f);
        EXPECT_EQ(QApplication::focusWidget(), l->DBGrid2);
        EXPECT_EQ(l->Table1->fieldByName("KOD").asString(), "2019-00007");
        billentyu(Qt::Key_M, Qt::AltModifier);
        szerkesztok << seam.modalLog.filter("szamlaimp1").join(',');
        EXPECT_EQ(QApplication::focusWidget(), l->DBGrid2);
        billentyu(Qt::Key_Up);
        EXPECT_EQ(l->Table1->fieldByName("KOD").asString(), "2019-00006");
        billentyu(Qt::Key_M, Qt::AltModifier);
        szerkesztok << seam.modalLog.filter("szamlaimp1").join(',');
        billentyu(Qt::Key_Return);
        EXPECT_TRUE(l->closed());
    });
    Teladasok::megnyitas(nullptr);
    EXPECT_EQ(szerkesztok, QStringList({"", "szamlaimp1"}));
    EXPECT_EQ(seam.messages(), QStringList{kLezartSzamla});
    EXPECT_EQ(fejek(), 2);
    EXPECT_EQ(ertek("2019-00007", "LEZARVA").toString(), "L");
    EXPECT_EQ(sorok("2019-00007"), QStringList{"00002 Tej 2 50 5"});
}

TEST_F(Billentyuzet, ACopyKeepsTheBuyersTaxNumberWhileTheBrowserStandsElsewhere)
{
    // Two invoices picked by Alt+V and finished by Alt+Enter, the second
    // for another customer, so that the customer browser stands there;
    // then a copy of the first, finished by Alt+Enter as well.
    auto kiallitas = [this](const QString &vevo) {
        vevot_valaszt(vevo);
        uj_szamla([](Tszamlaimp1 *) {
            billentyu(Qt::Key_V, Qt::AltModifier);
            billentyu(Qt::Key_Return, Qt::AltModifier);
        });
    };
    kiallitas("00002");
    kiallitas("00003");
    ASSERT_EQ(fejek(), 2);
    ASSERT_EQ(fugyfelek->Table1->fieldByName("KOD").asString(), "00003");

    ASSERT_TRUE(lista->Table1->locate("KOD", "2019-00001", {}));
    seam.onModalLive("szamlaimp1", [](Form *) { billentyu(Qt::Key_Return, Qt::AltModifier); });
    lista->BitBtn_uj_masolvaClick();

    ASSERT_EQ(fejek(), 3);
    const QString masolat = "2019-00003";
    EXPECT_EQ(ertek(masolat, "AVKOD").toString(), "00002");
    EXPECT_EQ(ertek(masolat, "AVNEV1").toString(), "Béta Bt");
    EXPECT_EQ(ertek(masolat, "AVADOSZAM").toString(), "22222222-1-06");
    EXPECT_EQ(ertek(masolat, "r_cimnev").toString(), "Kárász");
    EXPECT_EQ(ertek(masolat, "r_hazszam").toString(), "5");
    // Nobody chose a bank account on any of them (the system row's is
    // printed), and the customer file has no district: both stay NULL.
    for (const QString k : {"2019-00001", "2019-00002", "2019-00003"}) {
        EXPECT_TRUE(ertek(k, "bank").isNull()) << k.toStdString();
        EXPECT_TRUE(ertek(k, "r_kerulet").isNull()) << k.toStdString();
    }
}

TEST_F(Billentyuzet, AHeldEnterTakesOneStepOfTheLineAndNeverPicks)
{
    // Enter held down (its repeats marked, and some as X11 lets them through
    // unmarked) in both editors: the press opens the item picker, whose grid
    // the repeats then reach without picking; the user picks by a press of
    // his own. Held on the quantity it moves to the price, held on the price
    // to the next line's item code, and no further; held there it opens the
    // picker once more, and nothing is picked unless the user picks.
    for (const bool deviza : {false, true}) {
        SCOPED_TRACE(deviza ? "foreign-currency editor" : "domestic editor");
        std::unique_ptr<Teladasok_deviza> devizaLista;
        if (deviza) {
            devizaLista = std::make_unique<Teladasok_deviza>();
            devizaLista->Table1->last();
        }
        billentyuk::Tartas *tartas = nullptr;
        QStringList lepesek;
        auto allapot = [&](Tszamlaszerkeszto *sz, const char *mikor) {
            int tetelek = 0;
            const int hely = sz->table1->recNo();
            for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
                tetelek += sz->table1->fieldByName("CIKKSZAM").asString().isEmpty() ? 0 : 1;
            sz->table1->setRecNo(hely);
            lepesek << QStringLiteral("%1: row %2 column %3, %4 line(s), pickers %5")
                           .arg(QString::fromLatin1(mikor))
                           .arg(sz->table1->recNo())
                           .arg(sz->DBGrid1->selectedIndex())
                           .arg(tetelek)
                           .arg(seam.modalLog.count("fforaktar"));
        };
        auto tart = [&](int ismetlesek) {
            billentyuk::Tartas t(Qt::Key_Return, QStringLiteral("\r"), ismetlesek);
            tartas = &t;
            EXPECT_TRUE(t.varj());
            tartas = nullptr;
        };
        int valasztoKapott = 0;
        auto szkript = [&](Tszamlaszerkeszto *sz) {
            ASSERT_TRUE(gridben(sz));
            ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
            seam.onModalLive("fforaktar", [&](Form *) {
                ASSERT_NE(tartas, nullptr);
                ASSERT_TRUE(tartas->varj());
                valasztoKapott = tartas->kapott(fforaktar);
                lepesek << (fforaktar->closed() ? QStringLiteral("picker closed by the repeats")
                                                : QStringLiteral("picker open after the hold"));
                gepel("00002");
                billentyu(Qt::Key_Return);
            });
            tart(12);
            allapot(sz, "held on the item code, then picked");
            tart(8);
            allapot(sz, "held on the quantity");
            tart(8);
            allapot(sz, "held on the price");
            seam.onModalLive("fforaktar", [&](Form *) {
                ASSERT_TRUE(tartas->varj());
                lepesek << (fforaktar->closed() ? QStringLiteral("picker closed by the repeats")
                                                : QStringLiteral("picker open after the hold"));
                billentyu(Qt::Key_Escape);
            });
            tart(8);
            allapot(sz, "held on the next item code, then cancelled");
            // The keyboard back in the editor, which is left by Esc.
            ASSERT_TRUE(QTest::qWaitFor([&] { return gridben(sz); }));
            billentyu(Qt::Key_Escape);
            EXPECT_TRUE(sz->closed());
        };
        if (deviza) {
            seam.onModalLive("szamlaimp1_deviza", [&](Form *f) { szkript(static_cast<Tszamlaszerkeszto *>(f)); });
            devizaLista->BitBtn2Click();
        } else {
            uj_szamla([&](Tszamlaimp1 *sz) { szkript(sz); });
        }
        EXPECT_EQ(lepesek.join('\n').toStdString(),
                  QStringList({
                                  "picker open after the hold",
                                  "held on the item code, then picked: row 1 column 7, 1 line(s), pickers 1",
                                  "held on the quantity: row 1 column 9, 1 line(s), pickers 1",
                                  "held on the price: row 2 column 1, 1 line(s), pickers 1",
                                  "picker open after the hold",
                                  "held on the next item code, then cancelled: row 2 column 7, 1 line(s), pickers 2",
                              })
                      .join('\n')
                      .toStdString());
        // The repeats did reach the picker.
        EXPECT_GT(valasztoKapott, 15);
        seam.clear();
    }
}
