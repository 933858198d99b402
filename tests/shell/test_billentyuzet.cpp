// The shell's small windows by keyboard, shown for real with the event loop
// turning: Enter and Esc on the about box and the change log. The exit of
// the main window with a preview open and with its datasets open or closed,
// and the captions the window system gets.

#include "fixture.h"

#include "qtwarnings.h"
#include "report.h"
#include "reportpreview.h"
#include "uabout_zq.h"
#include "ufomenu.h"
#include "unaplo.h"
#include "uprogram.h"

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
