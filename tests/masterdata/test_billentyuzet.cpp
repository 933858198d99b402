// The master-data dialogs and the town browser used by keyboard and mouse:
// the dialogs are shown for real and every key and click goes to the widget
// that has the focus, with the event loop turning. Enter along the chains
// and on the buttons, Esc, refused numbers, and a new town row left by
// "Kilépés". A preview opened from a modal browser. Enter held down along
// the chains, and a pick typed after a cancelled one.

#include "mdfixture.h"

#include "billentyuk.h"

#include "formats.h"
#include "qtwarnings.h"
#include "reportpreview.h"
#include "ubevelaimp.h"
#include "ucikkimp.h"

#include <QApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {
class Billentyuzet : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        Formats::setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
        sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('10.71','Kenyérgyártás')");
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('1111','Budapest'),('6720','Szeged')");
        letrehoz();
    }
    void TearDown() override
    {
        Formats::setLocale(QLocale::c());
        MasterdataTest::TearDown();
    }

    // Replaces the text of the focused edit as a person does: select all, type.
    static void felulir(const QString &szoveg)
    {
        billentyu(Qt::Key_A, Qt::ControlModifier);
        gepel(szoveg);
    }
    // A column of the one stored item.
    QVariant cikk(const QString &oszlop) { return conn.scalar("SELECT \"" + oszlop + "\" FROM cikktorzs"); }
};
}

TEST_F(Billentyuzet, ItemTypedAlongTheEnterChainAndFinishedByEnterOnKesz)
{
    seam.onModal("itjsztj", [](Form *) { itjsztj->kilepes(); });   // the first code, 10.71
    QString arSzoveg;
    seam.onModalLive("fcikkimp", [&](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        ASSERT_EQ(fokusz(), d->EditKOD);
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->EditNEV);
        felulir(QStringLiteral("Zsemle"));
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->DBCafa);
        felulir("5");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->edmegyseg);
        gepel("db");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->Bbtitj);
        billentyu(Qt::Key_Return);   // the code picker
        ASSERT_EQ(fokusz(), d->Editeladar);
        // A price the column refuses: the error, and the edit shows the
        // stored price again instead of the bad text.
        felulir("250,5x");
        billentyu(Qt::Key_Return);
        EXPECT_EQ(seam.errors().size(), 1u);
        arSzoveg = d->Editeladar->text();
        EXPECT_EQ(fokusz(), d->cvonalkod);
        kattint(d->Editeladar);
        felulir("250,5");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->cvonalkod);
        gepel(QStringLiteral("59ö1"));
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->DBMemo1);
        gepel("friss");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), d->btenter);
        billentyu(Qt::Key_Return);   // "Kész"
        EXPECT_TRUE(d->closed());
    });
    fforaktar->BitBtn1Click();
    ASSERT_EQ(seam.errors().size(), 1u);
    ASSERT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 1);
    EXPECT_TRUE(arSzoveg.isEmpty()) << arSzoveg.toStdString();
    EXPECT_EQ(cikk("NEV").toString(), "Zsemle");
    EXPECT_EQ(cikk("AFA").toString(), "5");
    EXPECT_EQ(cikk("MEGYSEG").toString(), "db");
    EXPECT_EQ(cikk("ITJSZTJ").toString(), "10.71");
    EXPECT_DOUBLE_EQ(cikk("ELADAR").toDouble(), 250.5);
    EXPECT_EQ(cikk("VONALKOD").toString(), "5901");
    EXPECT_EQ(cikk("INFORMACIO").toString(), "friss");
}

TEST_F(Billentyuzet, EscCancelsTheItemAndTheCustomerDialog)
{
    seam.onModalLive("fcikkimp", [](Form *) {
        gepel("x");
        billentyu(Qt::Key_Escape);
    });
    fforaktar->BitBtn1Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 0);

    seam.onModalLive("bevelaimp", [](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        ASSERT_EQ(fokusz(), d->DBEkod);
        billentyu(Qt::Key_Return);
        gepel("Valaki");
        billentyu(Qt::Key_Escape);
    });
    fugyfelek->BitBtn1Click();
    EXPECT_EQ(scalar("SELECT count(*) FROM ugyfelek").toInt(), 0);
}

TEST_F(Billentyuzet, RefusedDayCountIsNotShownAsIfStored)
{
    QString latszik;
    seam.onModalLive("bevelaimp", [&](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        billentyu(Qt::Key_Return);
        gepel("Vevő Kft");
        d->DBEatutnap->setFocus(Qt::MouseFocusReason);
        felulir("x5");
        billentyu(Qt::Key_Return);   // to the next field: refused
        latszik = d->DBEatutnap->text();
        EXPECT_EQ(seam.errors().size(), 1u);
        kattint(d->DBEatutnap);
        felulir("12");
        kattint(d->btrendben);
    });
    fugyfelek->BitBtn1Click();
    EXPECT_TRUE(latszik.isEmpty()) << latszik.toStdString();
    EXPECT_EQ(conn.scalar("SELECT ATUT_HAT FROM ugyfelek WHERE NEV1 = 'Vevő Kft'").toInt(), 12);
}

TEST_F(Billentyuzet, TabLeavesTheMemoOfBothDialogsAndTypesNoTab)
{
    // Typed into the memo, then Tab (and Shift+Tab back): the focus moves
    // on along the tab order and the stored text holds no tab character.
    QStringList lepesek;
    auto hol = [&](const char *mikor) {
        lepesek << QString::fromLatin1(mikor) + QStringLiteral(": ") + (fokusz() ? fokusz()->objectName() : QStringLiteral("-"));
    };
    seam.onModalLive("fcikkimp", [&](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        kattint(d->DBMemo1);
        gepel("friss");
        billentyu(Qt::Key_Tab);
        hol("item Tab");
        billentyu(Qt::Key_Backtab, Qt::ShiftModifier);
        hol("item Shift+Tab");
        gepel("!");
        billentyu(Qt::Key_Tab);
        kattint(d->btenter);
    });
    fforaktar->BitBtn1Click();
    seam.onModalLive("bevelaimp", [&](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        kattint(d->DBEnev);
        gepel("Vevő");
        kattint(d->DBMemo1);
        gepel("törzsvevő");
        billentyu(Qt::Key_Tab);
        lepesek << (fokusz() == d->btrendben ? QStringLiteral("customer Tab: Rendben") : QStringLiteral("customer Tab: ?"));
        kattint(d->btrendben);
    });
    fugyfelek->BitBtn1Click();
    EXPECT_EQ(lepesek.join('|').toStdString(), "item Tab: cvonalkod|item Shift+Tab: DBMemo1|customer Tab: Rendben");
    EXPECT_EQ(cikk("INFORMACIO").toString(), "friss!");
    EXPECT_EQ(conn.scalar("SELECT INFORMACIO FROM ugyfelek").toString(), QStringLiteral("törzsvevő"));
    // The memo under the browser's grid moves on too.
    seam.onModalLive("fforaktar", [](Form *) {
        kattint(fforaktar->DBMemo1);
        billentyu(Qt::Key_Tab);
        EXPECT_NE(fokusz(), fforaktar->DBMemo1);
        kattint(fforaktar->button1);
    });
    Seam::showModal(fforaktar);
    EXPECT_EQ(cikk("INFORMACIO").toString(), "friss!");
}

TEST_F(Billentyuzet, EveryPickerPicksOnlyARowChosenAndNeverOnAMiss)
{
    // Each browser as a picker: "99999" typed into the grid (where a showing
    // puts the keyboard) and into "Keresés" after a late activation, each
    // with Enter, leaves it open; a click on the second row and Enter pick
    // that row.
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA) VALUES ('00001','Kenyér','27'),('00002','Tej','5')");
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001','Alfa Kft'),('00002','Béta Bt')");
    sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('62.01','Programozás')");
    struct Eset {
        Tbongeszo *b;
        QString masodik;
        const char *dobozEnterUtan;
    };
    for (const Eset &e : {Eset{fforaktar, "00002", "grid"}, Eset{fugyfelek, "00002", "box"},
                          Eset{itjsztj, "62.01", "box"}, Eset{varosok, "6720", "box"}}) {
        Tbongeszo *b = e.b;
        SCOPED_TRACE(b->objectName().toStdString());
        b->Table1->refresh();
        b->Table1->first();
        QStringList lepesek;
        auto allapot = [&](const char *mikor) {
            const QString hol = b->closed() ? QStringLiteral("closed")
                                : fokusz() == b->DBGrid1 ? QStringLiteral("grid")
                                : fokusz() == b->betuk ? QStringLiteral("box")
                                                        : QStringLiteral("?");
            lepesek << QString::fromLatin1(mikor) + QStringLiteral(": ") + hol;
        };
        seam.onModalLive(b->objectName(), [&](Form *) {
            allapot("shown");
            gepel("99999");
            billentyu(Qt::Key_Return);
            allapot("grid miss");
            QTest::mouseClick(b->betuk, Qt::LeftButton);
            QEvent aktivalas(QEvent::WindowActivate);
            QApplication::sendEvent(b, &aktivalas);
            gepel("99999");
            allapot("late activation");
            // Enter there: the item browser searches and goes to the grid,
            // where a second Enter picks nothing either; the other boxes
            // only hold the text.
            billentyu(Qt::Key_Return);
            billentyu(Qt::Key_Return);
            allapot("box Enter twice");
            const QRect sor2 = b->DBGrid1->visualRect(b->DBGrid1->model()->index(1, 0));
            QTest::mouseClick(b->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, sor2.center());
            billentyu(Qt::Key_Return);
            allapot("second row");
        });
        Seam::showModal(b);
        EXPECT_EQ(lepesek.join('|').toStdString(),
                  std::string("shown: grid|grid miss: grid|late activation: box|box Enter twice: ") + e.dobozEnterUtan
                      + "|second row: closed");
        EXPECT_TRUE(b->valasztott());
        EXPECT_EQ(b->Table1->fieldByName("KOD").asString().toStdString(), e.masodik.toStdString());
    }
}

TEST_F(Billentyuzet, NewTownTypedUnderTheGridIsSavedWhenTheBrowserIsLeft)
{
    // "Új", postcode, Enter, town name, "Kilépés": the town is stored and is
    // what the pick hands on.
    seam.onModalLive("varosok", [](Form *) {
        kattint(varosok->BitBtn1);
        ASSERT_EQ(fokusz(), varosok->DBE_kod);
        gepel("2000");
        billentyu(Qt::Key_Return);
        ASSERT_EQ(fokusz(), varosok->DBE_nev);
        gepel("Szentendre");
        kattint(varosok->button1);
    });
    Seam::showModal(varosok);
    EXPECT_EQ(conn.scalar("SELECT NEV FROM varosok WHERE KOD = '2000'").toString(), "Szentendre");
    EXPECT_NE(varosok->betuk->text(), kMegszakitva);
    EXPECT_EQ(varosok->Table1->fieldByName("NEV").asString(), "Szentendre");

    // A row left without a name is not stored, and the pick is cancelled
    // rather than handing on another town.
    seam.onModalLive("varosok", [](Form *) {
        kattint(varosok->BitBtn1);
        gepel("3000");
        billentyu(Qt::Key_Return);
        kattint(varosok->button1);
    });
    Seam::showModal(varosok);
    EXPECT_EQ(scalar("SELECT count(*) FROM varosok").toInt(), 3);
    EXPECT_EQ(varosok->betuk->text(), kMegszakitva);
}

TEST_F(Billentyuzet, PreviewWorksWhileItsModalBrowserIsOpen)
{
    copyAsset(QStringLiteral("templates/raklistakod.lrf"));
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR) VALUES ('00001','Kenyér','27',100)");
    fforaktar->Table1->refresh();
    seam.liveWindows = true;
    QPointer<ReportPreview> elonezet;
    double elotte = 0, utana = 0;
    bool felul = false;
    seam.onModalLive("fforaktar", [&](Form *) {
        kattint(fforaktar->BitBtn3);   // "Nyomtatás"
        const auto elonezetek = fforaktar->findChildren<ReportPreview *>();
        ASSERT_EQ(elonezetek.size(), 1);
        elonezet = elonezetek.first();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(elonezet));
        felul = elonezet->windowHandle()->transientParent() == fforaktar->windowHandle();
        // A click on "Nagyítás" through the window system, where a window
        // blocked by the modal browser would lose it.
        QPushButton *nagyitas = nullptr;
        for (auto *b : elonezet->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Nagyítás"))
                nagyitas = b;
        ASSERT_NE(nagyitas, nullptr);
        elotte = elonezet->zoom();
        const QPoint hol = nagyitas->mapTo(elonezet, nagyitas->rect().center());
        QTest::mouseClick(elonezet->windowHandle(), Qt::LeftButton, Qt::NoModifier, hol);
        QCoreApplication::processEvents();
        utana = elonezet->zoom();
        kattint(fforaktar->button1);   // "Kilépés"
    });
    Seam::showModal(fforaktar);
    EXPECT_GT(utana, elotte);
    EXPECT_TRUE(felul);
    // It went with the browser.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(elonezet.isNull() || !elonezet->isVisible());
}

TEST_F(Billentyuzet, AHeldEnterTakesOneStepAndOpensNoPicker)
{
    // Enter held down in the item and the customer dialog: the press moves
    // on once; its repeats (marked, and some as X11 lets them through) open
    // no picker on ">" and press no "Kész" or "Rendben".
    struct Eset {
        const char *nev;
        bool ugyfel;
        const char *honnan, *hova;
    };
    const Eset esetek[] = {
        {"item unit to the TEAOR picker button", false, "edmegyseg", "Bbtitj"},
        {"item memo to Kesz", false, "DBMemo1", "btenter"},
        {"customer name to the town picker button", true, "DBEnev1", "btirszam"},
        {"customer memo to Rendben", true, "DBMemo1", "btrendben"},
    };
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.nev);
        QString hol;
        bool nyitva = false;
        seam.onModalLive(e.ugyfel ? "bevelaimp" : "fcikkimp", [&](Form *f) {
            auto *honnan = f->findChild<QWidget *>(QString::fromLatin1(e.honnan));
            ASSERT_NE(honnan, nullptr);
            kattint(honnan);
            ASSERT_EQ(fokusz(), honnan);
            billentyuk::Tartas enter(Qt::Key_Return, QStringLiteral("\r"), 8);
            ASSERT_TRUE(enter.varj());
            hol = fokusz() ? fokusz()->objectName() : QString();
            nyitva = !f->closed();
            billentyu(Qt::Key_Escape);
        });
        if (e.ugyfel)
            fugyfelek->BitBtn1Click();
        else
            fforaktar->BitBtn1Click();
        EXPECT_EQ(hol, QString::fromLatin1(e.hova));
        EXPECT_TRUE(nyitva);
        EXPECT_EQ(seam.modalLog.filter(QRegularExpression("itjsztj|varosok")), QStringList());
        EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt() + scalar("SELECT count(*) FROM ugyfelek").toInt(), 0);
        seam.clear();
    }
}

TEST_F(Billentyuzet, APickAfterACancelledOneTakesEveryTypedKey)
{
    // The TEAOR pick of the item dialog and the town pick of the customer
    // dialog: cancelled by Esc, then picked again by typing a code and
    // Enter. Every typed key counts (the search box starts empty, not with
    // the cancel's mark), so the code typed is the one picked; a code the
    // item had already is looked up but typed over the same way.
    sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('0111','Gabona'),('1011','Hús'),('1623','Fűrészáru')");
    sql("INSERT INTO varosok (KOD, NEV) VALUES ('1011','Budapest I.'),('9021','Győr'),('2000','Szentendre')");
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ITJSZTJ) VALUES ('00001','Alma','27',''),('00002','Körte','27','1011')");
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001','Alfa Kft')");
    for (Tbongeszo *b : {static_cast<Tbongeszo *>(itjsztj), static_cast<Tbongeszo *>(varosok),
                         static_cast<Tbongeszo *>(fforaktar), static_cast<Tbongeszo *>(fugyfelek)})
        b->Table1->refresh();
    struct Eset {
        const char *mi;
        const char *bongeszo;   // the picker
        const char *cikk;       // the item modified; none: the customer
        const char *gepelt;
        const char *kod, *varos;   // what is stored afterwards
    };
    const Eset esetek[] = {
        {"TEAOR of an item without one", "itjsztj", "00001", "0111", "0111", nullptr},
        {"TEAOR of an item with one", "itjsztj", "00002", "0111", "0111", nullptr},
        {"town of a customer", "varosok", nullptr, "9021", "9021", "Győr"},
    };
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.mi);
        int mutatva = 0;
        seam.onModalLive(e.bongeszo, [&](Form *) {
            if (++mutatva == 1) {
                billentyu(Qt::Key_Escape);
                return;
            }
            gepel(QString::fromLatin1(e.gepelt));
            billentyu(Qt::Key_Return);
        });
        auto ketszer = [&](QWidget *gomb, QWidget *kesz) {
            kattint(gomb);
            kattint(gomb);
            kattint(kesz);
        };
        if (e.cikk) {
            seam.onModalLive("fcikkimp", [&](Form *f) {
                auto *d = static_cast<Tfcikkimp *>(f);
                ketszer(d->Bbtitj, d->btenter);
            });
            ASSERT_TRUE(fforaktar->Table1->locate("KOD", QString::fromLatin1(e.cikk), {}));
            fforaktar->BitBtn2Click();
            EXPECT_EQ(conn.scalar("SELECT ITJSZTJ FROM cikktorzs WHERE KOD = ?", {QString::fromLatin1(e.cikk)})
                          .toString(),
                      QString::fromLatin1(e.kod));
        } else {
            seam.onModalLive("bevelaimp", [&](Form *f) {
                auto *d = static_cast<Tbevelaimp *>(f);
                ketszer(d->btirszam, d->btrendben);
            });
            fugyfelek->BitBtn3Click();
            EXPECT_EQ(conn.scalar("SELECT IRSZAM FROM ugyfelek").toString(), QString::fromLatin1(e.kod));
            EXPECT_EQ(conn.scalar("SELECT VAROS FROM ugyfelek").toString(), QString::fromUtf8(e.varos));
        }
        EXPECT_EQ(mutatva, 2);
        EXPECT_EQ(nincsHangok(), 0);
        seam.clear();
    }
}
