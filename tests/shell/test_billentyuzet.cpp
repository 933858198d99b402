// The shell's small windows by keyboard, shown for real with the event loop
// turning: Enter and Esc on the about box and the change log. The exit of
// the main window with a preview open and with its datasets open or closed,
// and the captions the window system gets. The keyboard back in the main
// window after the item browser and its dialog.

#include "fixture.h"

#include "qtwarnings.h"
#include "report.h"
#include "reportpreview.h"
#include "uabout_zq.h"
#include "ucikkimp.h"
#include "ufomenu.h"
#include "unaplo.h"
#include "uprogram.h"
#include "uraktar.h"
#include "urlapok.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
class Billentyuzet : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;
        DbFixture::SetUp();
    }
    static void billentyu(Qt::Key k)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k);
        QCoreApplication::processEvents();
    }
};
}

TEST_F(Billentyuzet, EnterAndEscCloseTheAboutBoxAndEscTheChangeLog)
{
    auto w = std::make_unique<Tfomenu>();
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        bool bezarva = false;
        seam.onModalLive("about_zq", [&](Form *f) {
            auto *a = static_cast<Tabout_zq *>(f);
            EXPECT_EQ(QApplication::focusWidget(), a->Button1);
            billentyu(k);
            bezarva = a->closed();
        });
        w->BitBtn3Click();
        EXPECT_TRUE(bezarva) << k;
    }
    bool bezarva = false;
    seam.onModalLive("fnaplo", [&](Form *f) {
        billentyu(Qt::Key_Escape);
        bezarva = static_cast<Tfnaplo *>(f)->closed();
    });
    w->SpeedButton_naploClick();
    EXPECT_TRUE(bezarva);
}

TEST_F(Billentyuzet, ClosingTheMainWindowClosesItsPreviews)
{
    seam.liveWindows = true;
    auto w = std::make_unique<Tfomenu>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Report r(QStringLiteral("Lista"));
    r.addBand(BandType::Title, 5).addText({0, 0, 50, 5}, QStringLiteral("szöveg"));
    QPointer<ReportPreview> p = r.preview(QStringLiteral("Lista"));
    ASSERT_TRUE(p);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    w->btn_vegeClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->isVisible()) << t->objectName().toStdString();
}

TEST_F(Billentyuzet, MainWindowGoesSafelyWithItsDatasetsOpenOrClosed)
{
    // Its connection is a member and dies before the datasets it parents
    // (checked under the address sanitizer).
    auto w = std::make_unique<Tfomenu>();
    w->Table1->open();
    QPointer<Dataset> nyitott = w->Table1;
    w->show();
    w->close();
    w.reset();
    EXPECT_TRUE(nyitott.isNull());
    auto w2 = std::make_unique<Tfomenu>();
    QPointer<Dataset> zart = w2->Table1;
    ASSERT_FALSE(zart.isNull());
    w2.reset();
    EXPECT_TRUE(zart.isNull());
}

TEST_F(Billentyuzet, CaptionsGetNoProgramNameAppended)
{
    // Qt appends an application display name to every window caption.
    program_adatai();
    const QString nev = QApplication::applicationName();
    QApplication::setApplicationName(QStringLiteral("más"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("más"));
    QApplication::setApplicationName(nev);
}

TEST_F(Billentyuzet, KeyboardComesBackToTheWindowThatOpenedADialog)
{
    // Alt+C, Alt+M on an item, "Kész" in the item dialog, Enter in the
    // browser: the main window has the keyboard again and Alt+C works
    // without a click, twice over.
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR) VALUES ('00001','Kenyér','27',100)");
    auto w = std::make_unique<Tfomenu>();
    HosszuEletuUrlapok urlapok(w.get());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto aktiv = [] {
        QWidget *a = QApplication::activeWindow();
        return a ? a->objectName() : QStringLiteral("-");
    };
    // A key goes to the focused control of the active window, or to the
    // window itself when none of its controls has the focus.
    auto leut = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *f = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(f, nullptr) << "no window has the keyboard";
        QTest::keyClick(f, k, m);
        QCoreApplication::processEvents();
    };
    QStringList aktivak;
    seam.onModalLive("fcikkimp", [&](Form *f) {
        aktivak << aktiv();
        QTest::mouseClick(static_cast<Tfcikkimp *>(f)->btenter, Qt::LeftButton);   // "Kész"
    });
    seam.onModalLive("fforaktar", [&](Form *) {
        aktivak << aktiv();
        leut(Qt::Key_M, Qt::AltModifier);
        QCoreApplication::processEvents();
        aktivak << aktiv();
        leut(Qt::Key_Return);
    });
    for (int i = 0; i < 2; ++i) {
        leut(Qt::Key_C, Qt::AltModifier);
        QCoreApplication::processEvents();
        aktivak << aktiv();
    }
    EXPECT_EQ(seam.modalLog.join(' ').toStdString(), "fforaktar fcikkimp fforaktar fcikkimp");
    EXPECT_EQ(aktivak.join(' ').toStdString(), "fforaktar fcikkimp fforaktar fomenu fforaktar fcikkimp fforaktar fomenu");
}
