// The date-interval dialog: every showing starts from the whole current
// year; the year, month and quarter boxes build periods (leap years
// included); a bad year or the empty month leaves the period whole; the
// customer picked stays for the run.

#include "listafixture.h"

#include <QTest>

namespace {
class Datumtolig : public ListaTest {
protected:
    QString periodus() const { return datumtolig->Datumtol->text() + " - " + datumtolig->Datumig->text(); }
    void ev(const QString &ev) { datumtolig->ev->setEditText(ev); }
};
}

TEST_F(Datumtolig, DesignStateCaptionAndEntries)
{
    Tdatumtolig *d = datumtolig;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Állítsa be a lekérdezés kezdõ és záró dátumát"));
    EXPECT_EQ(d->ev->count(), 28);
    EXPECT_EQ(d->ev->itemText(0), "1998");
    EXPECT_EQ(d->ev->itemText(27), "2025");
    EXPECT_EQ(d->ev->currentText(), "ev");
    EXPECT_EQ(d->honapok->count(), 13);
    EXPECT_EQ(d->honapok->itemText(3), QStringLiteral("04 Április "));
    EXPECT_EQ(d->honapok->itemText(12), QString());
    EXPECT_EQ(d->negyedev->itemText(2), QStringLiteral("III. Július       - Szeptember"));
    EXPECT_EQ(d->fizmod->currentText(), QStringLiteral("Nem érdekes"));
    EXPECT_TRUE(d->Datumtol->text().isEmpty());
    EXPECT_TRUE(d->Datumig->text().isEmpty());
    for (QWidget *w : {static_cast<QWidget *>(d->BitBtn_avkod), static_cast<QWidget *>(d->Ed_avkod),
                       static_cast<QWidget *>(d->BitBtn_bank), static_cast<QWidget *>(d->Ed_bank),
                       static_cast<QWidget *>(d->BitBtn_cikknev), static_cast<QWidget *>(d->Ed_cikkszamnev)})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(d->BitBtn2->text(), QStringLiteral("Mégse"));
    EXPECT_EQ(d->BitBtn3->text(), QStringLiteral("&OK"));
}

TEST_F(Datumtolig, EveryShowingStartsFromTheWholeCurrentYear)
{
    // 2026 is past the year list's end; it is still the year.
    seam.clock = QDateTime(QDate(2026, 5, 20), QTime(9, 0));
    QString elso, masodik;
    parbeszed([&](Tdatumtolig *d) {
        elso = periodus();
        EXPECT_EQ(d->ev->currentText(), "2026");
        ev("2018");
        valasztas(d->honapok, 11);
        // A customer pick gives the focus back: no new showing.
        vevot_valaszt("00002");
        d->BitBtn_avkod->click();
        masodik = periodus();
    });
    const Idoszak i = datumtolig_bekerese();
    EXPECT_EQ(elso, "2026.01.01 - 2026.12.31");
    EXPECT_EQ(masodik, "2018.12.01 - 2018.12.31");
    EXPECT_EQ(i.tol, "2018.12.01");
    EXPECT_EQ(i.ig, "2018.12.31");
    EXPECT_EQ(i.tolDatum(), QDate(2018, 12, 1));
    EXPECT_EQ(i.ugyfel, QStringLiteral("00002 Béta Bt"));
    EXPECT_EQ(i.ugyfelkod(), "00002");
    EXPECT_FALSE(datumtolig->BitBtn_avkod->isEnabled());

    // The next showing: the whole year again, the month box keeps its
    // choice, the customer stays.
    parbeszed([&](Tdatumtolig *d) { EXPECT_EQ(d->honapok->currentIndex(), 11); });
    const Idoszak j = datumtolig_bekerese();
    EXPECT_EQ(j.tol + " - " + j.ig, "2026.01.01 - 2026.12.31");
    EXPECT_EQ(j.ugyfel, QStringLiteral("00002 Béta Bt"));
}

TEST_F(Datumtolig, MonthsAndQuartersIncludingLeapYears)
{
    struct Eset {
        const char *ev;
        int honap;      // 1..12, or 0
        int negyedev;   // 1..4, or 0
        const char *vart;
    } esetek[] = {
        {"2018", 12, 0, "2018.12.01 - 2018.12.31"},
        {"2024", 2, 0, "2024.02.01 - 2024.02.29"},
        {"2023", 2, 0, "2023.02.01 - 2023.02.28"},
        {"2000", 2, 0, "2000.02.01 - 2000.02.29"},
        {"1900", 2, 0, "1900.02.01 - 1900.02.28"},
        {"2019", 4, 0, "2019.04.01 - 2019.04.30"},
        {"2019", 1, 0, "2019.01.01 - 2019.01.31"},
        {"2019", 0, 4, "2019.10.01 - 2019.12.31"},
        {"2019", 0, 3, "2019.07.01 - 2019.09.30"},
        {"2019", 0, 1, "2019.01.01 - 2019.03.31"},
        {"2020", 0, 2, "2020.04.01 - 2020.06.30"},
    };
    for (const Eset &e : esetek) {
        datumtolig->honapok->setCurrentIndex(-1);
        datumtolig->negyedev->setCurrentIndex(-1);
        ev(QString());
        ev(e.ev);
        EXPECT_EQ(periodus(), QString(e.ev) + ".01.01 - " + e.ev + ".12.31");
        if (e.honap)
            valasztas(datumtolig->honapok, e.honap - 1);
        else
            valasztas(datumtolig->negyedev, e.negyedev - 1);
        EXPECT_EQ(periodus(), e.vart) << e.ev << " " << e.honap << " " << e.negyedev;
    }
    EXPECT_TRUE(seam.messages().isEmpty());
}

TEST_F(Datumtolig, BadYearOrEmptyMonthLeavesThePeriodWhole)
{
    ev("2019");
    valasztas(datumtolig->negyedev, 1);
    ASSERT_EQ(periodus(), "2019.04.01 - 2019.06.30");
    // The empty thirteenth entry has no month.
    valasztas(datumtolig->honapok, 12);
    EXPECT_EQ(periodus(), "2019.04.01 - 2019.06.30");
    EXPECT_TRUE(seam.messages().isEmpty());
    // A year of two digits is typed: neither the year nor a month applies.
    for (const char *rossz : {"19", "20x9", "", "12345"}) {
        ev(rossz);
        EXPECT_EQ(periodus(), "2019.04.01 - 2019.06.30") << rossz;
        seam.clear();
        valasztas(datumtolig->honapok, 4);
        valasztas(datumtolig->negyedev, 3);
        EXPECT_EQ(periodus(), "2019.04.01 - 2019.06.30") << rossz;
        EXPECT_EQ(seam.messages().size(), 2u) << rossz;
        datumtolig->honapok->setCurrentIndex(-1);
        datumtolig->negyedev->setCurrentIndex(-1);
    }
}

TEST_F(Datumtolig, CustomerPickIsStickyAndACancelKeepsIt)
{
    parbeszed([&](Tdatumtolig *d) {
        EXPECT_TRUE(d->BitBtn_avkod->isEnabled());
        vevot_valaszt("00003");
        d->BitBtn_avkod->click();
        EXPECT_EQ(d->Ed_avkod->text(), QStringLiteral("00003 Gamma Zrt"));
        // The browser's cancel keeps the earlier customer.
        vevot_valaszt(QString());
        d->BitBtn_avkod->click();
        EXPECT_EQ(d->Ed_avkod->text(), QStringLiteral("00003 Gamma Zrt"));
    });
    datumtolig_bekerese();
    EXPECT_EQ(seam.modalLog, QStringList({"datumtolig", "fugyfelek", "fugyfelek"}));
    // The browser leaves the pick the way it was before.
    EXPECT_EQ(fugyfelek->button3->isVisible(), false);
    EXPECT_EQ(datumtolig_allasa().ugyfel, QStringLiteral("00003 Gamma Zrt"));
}

TEST_F(Datumtolig, CancelClosesLikeTheCloseBox)
{
    bool zarva = false;
    seam.onModal("datumtolig", [&](Form *f) {
        static_cast<Tdatumtolig *>(f)->BitBtn2->click();
        zarva = f->closed();
    });
    const Idoszak i = datumtolig_bekerese();
    EXPECT_TRUE(zarva);
    EXPECT_EQ(i.tol, "2019.01.01");
    EXPECT_EQ(i.ig, "2019.12.31");
}

// The user's way: the dialog on screen, the year typed into the focused
// year box, Tab to the month box and a month chosen with the arrow key.
TEST_F(Datumtolig, ByKeyboard)
{
    seam.clock = QDateTime(QDate(2024, 7, 1), QTime(8, 0));
    Tdatumtolig *d = datumtolig;
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->ev->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(periodus(), "2024.01.01 - 2024.12.31");
    QWidget *w = QApplication::focusWidget();
    ASSERT_TRUE(w == d->ev || w == d->ev->lineEdit());
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, "2016");
    EXPECT_EQ(periodus(), "2016.01.01 - 2016.12.31");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), d->honapok);
    QTest::keyClick(d->honapok, Qt::Key_Down);   // the first month
    QTest::keyClick(d->honapok, Qt::Key_Down);   // February
    EXPECT_EQ(d->honapok->currentIndex(), 1);
    EXPECT_EQ(periodus(), "2016.02.01 - 2016.02.29");
    // Back into the year box: the current year again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_EQ(d->ev->currentText(), "2024");
    EXPECT_EQ(periodus(), "2024.01.01 - 2024.12.31");
    d->hide();
}

// The month or quarter that the box already shows, picked again on a later
// showing (whose period starts from the whole year): the pick counts. By
// keys: the list opened with Alt+Down and the shown entry taken with Enter.
TEST_F(Datumtolig, PickingTheShownMonthOrQuarterAgainCounts)
{
    seam.clock = QDateTime(QDate(2024, 7, 1), QTime(8, 0));
    Tdatumtolig *d = datumtolig;
    auto megjelenit = [d] {
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->FormActivate();
    };
    auto lenyitva_enter = [](QComboBox *c) {
        c->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        QWidget *lista = QApplication::focusWidget();
        ASSERT_NE(lista, nullptr);
        ASSERT_NE(lista, c);   // the popup's list has the keys now
        QTest::keyClick(lista, Qt::Key_Return);
        QApplication::processEvents();
    };
    megjelenit();
    valasztas(d->honapok, 2);
    ASSERT_EQ(periodus(), "2024.03.01 - 2024.03.31");
    d->hide();

    megjelenit();
    ASSERT_EQ(periodus(), "2024.01.01 - 2024.12.31");
    ASSERT_EQ(d->honapok->currentText(), QStringLiteral("03 Március"));
    lenyitva_enter(d->honapok);
    EXPECT_EQ(d->honapok->currentIndex(), 2);
    EXPECT_EQ(periodus(), "2024.03.01 - 2024.03.31");

    // A quarter: the same, after the year has changed in between.
    valasztas(d->negyedev, 1);
    ASSERT_EQ(periodus(), "2024.04.01 - 2024.06.30");
    ev("2019");
    ASSERT_EQ(periodus(), "2019.01.01 - 2019.12.31");
    lenyitva_enter(d->negyedev);
    EXPECT_EQ(periodus(), "2019.04.01 - 2019.06.30");

    EXPECT_TRUE(seam.messages().isEmpty());
    d->hide();
}
