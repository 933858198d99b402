// The calendar: the shipped days with their name days, the weekday of each
// day in the chosen year, its own type-ahead search and the edits, driven
// by keys sent to the focused control.

#include "mdfixture.h"

#include "billentyuk.h"
#include "schema.h"
#include "unaptar.h"

#include <QComboBox>
#include <QRegularExpression>

namespace {
class Naptar : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        seam.clock = QDateTime(QDate(2026, 12, 24), QTime(10, 0));
    }

    QString nap() const { return naptar->Table1->fieldByName(QStringLiteral("KOD")).asString(); }
    QString milyennap() const { return naptar->Table1->fieldByName(QStringLiteral("milyennap")).asString(); }
    void ugrik(const QString &kod) { ASSERT_TRUE(naptar->Table1->locate(QStringLiteral("KOD"), kod, {})); }
    void megnyit()
    {
        naptar = std::make_unique<Tnaptar>();
        billentyuk::megjelenit(naptar.get());
        naptar->activate();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        naptar.reset();
        MasterdataTest::TearDown();
    }

    std::unique_ptr<Tnaptar> naptar;
};
}

TEST_F(Naptar, NewDatabaseHoldsEveryDayWithItsNameDays)
{
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM naptar1").toInt(), 366);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT KOD) FROM naptar1").toInt(), 366);
    // Every day of a leap year once, as "mm.dd".
    const QRegularExpression minta(QStringLiteral("^\\d\\d\\.\\d\\d$"));
    int napok = 0;
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1), ++napok)
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM naptar1 WHERE KOD = '%1'").arg(d.toString("MM.dd")))
                      .toInt(),
                  1)
            << d.toString("MM.dd").toStdString();
    EXPECT_EQ(napok, 366);
    // The column keeps 25 characters; every day but the leap day has names.
    EXPECT_EQ(scalar("SELECT MAX(LENGTH(NEV)) <= 25 FROM naptar1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM naptar1 WHERE NEV = '' OR NEV IS NULL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT NEV FROM naptar1 WHERE KOD = '12.24'").toString(), "Ádám, Éva");
    EXPECT_EQ(scalar("SELECT NEV FROM naptar1 WHERE KOD = '01.12'").toString(), "Ernő, Cézár");
    EXPECT_EQ(scalar("SELECT NEV FROM naptar1 WHERE KOD = '08.20'").toString(), "István");
    // The single-byte origin's "õ" is read as "ő".
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM naptar1 WHERE NEV LIKE '%õ%' OR NEV LIKE '%û%'").toInt(), 0);
}

TEST_F(Naptar, WeekdaysOfALeapAndACommonYear)
{
    struct Eset {
        const char *ev, *nap, *hetnapja;
    };
    for (const Eset &e : {Eset{"2019", "01.01", "Kedd"}, Eset{"2020", "01.01", "Szerda"},
                          Eset{"2020", "02.28", "Péntek"}, Eset{"2020", "03.01", "Vasárnap"},
                          Eset{"2019", "03.01", "Péntek"}, Eset{"2019", "12.31", "Kedd"},
                          Eset{"2020", "02.29", ""}, Eset{"2019", "02.29", ""},   // never a weekday
                          Eset{"20x9", "01.01", ""}, Eset{"", "01.01", ""},        // no year: empty
                          // Not four digits: no year either, never another year's weekdays.
                          Eset{"20", "01.01", ""}, Eset{"0", "01.01", ""}, Eset{"99", "01.01", ""},
                          Eset{"019", "01.01", ""}, Eset{"20190", "01.01", ""}, Eset{" 2019", "01.01", ""},
                          Eset{"２０１９", "01.01", ""},
                          Eset{"2019", "13.01", ""}})
        EXPECT_EQ(het_napja(QString::fromUtf8(e.ev), QString::fromUtf8(e.nap)), QString::fromUtf8(e.hetnapja))
            << e.ev << " " << e.nap;
}

TEST_F(Naptar, OpensOnTodayAndTheYearBoxRecomputesTheWeekdays)
{
    megnyit();
    EXPECT_EQ(nap(), "12.24");
    EXPECT_EQ(naptar->cmbaktev->currentText(), "2026");
    EXPECT_EQ(milyennap(), "Csütörtök");
    EXPECT_EQ(QApplication::focusWidget(), naptar->DBGrid1);
    // The list: 2009-2020, then 2011-2020 again.
    ASSERT_EQ(naptar->cmbaktev->count(), 22);
    EXPECT_EQ(naptar->cmbaktev->itemText(0), "2009");
    EXPECT_EQ(naptar->cmbaktev->itemText(12), "2011");

    // A year typed into the box: the grid follows at once. Tab leads there
    // from the grid through the edits and the memo.
    for (QWidget *kovetkezo : std::initializer_list<QWidget *>{naptar->DBEdit2, naptar->DBEdit1, naptar->DBMemo1,
                                                                naptar->cmbaktev}) {
        billentyuk::leut(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), kovetkezo);
    }
    EXPECT_EQ(naptar->DBMemo1->toPlainText(), "");
    billentyuk::atir(QStringLiteral("2020"));
    ugrik(QStringLiteral("01.01"));
    EXPECT_EQ(milyennap(), "Szerda");
    const int sor = naptar->Table1->currentGridRow();
    const int oszlop = naptar->Table1->fieldIndex(QStringLiteral("milyennap"));
    EXPECT_EQ(naptar->Table1->gridText(sor, oszlop), "Szerda");
    ugrik(QStringLiteral("02.29"));
    EXPECT_EQ(milyennap(), "");
    billentyuk::atir(QStringLiteral("2019"));
    EXPECT_EQ(milyennap(), "");
    ugrik(QStringLiteral("01.01"));
    EXPECT_EQ(naptar->Table1->gridText(naptar->Table1->currentGridRow(), oszlop), "Kedd");
    // A year that is no year: empty weekdays, no error.
    billentyuk::atir(QStringLiteral("év"));
    EXPECT_EQ(milyennap(), "");
    EXPECT_TRUE(seam.errors().isEmpty());
}

// Short years typed into the box stay as typed, also after the focus has
// left it, and show no weekdays; four digits show them again.
TEST_F(Naptar, ATypedShortYearStaysAndShowsNoWeekday)
{
    megnyit();
    const int oszlop = naptar->Table1->fieldIndex(QStringLiteral("milyennap"));
    naptar->cmbaktev->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (const char *ev : {"20", "0", "201", "1"}) {
        SCOPED_TRACE(ev);
        billentyuk::atir(QString::fromLatin1(ev));
        EXPECT_EQ(naptar->cmbaktev->currentText(), ev);
        ugrik(QStringLiteral("01.01"));
        EXPECT_EQ(milyennap(), "");
        EXPECT_EQ(naptar->Table1->gridText(naptar->Table1->currentGridRow(), oszlop), "");
    }
    // Tab away and back: the text is still the one typed.
    billentyuk::leut(Qt::Key_Tab);
    EXPECT_EQ(naptar->cmbaktev->currentText(), "1");
    naptar->cmbaktev->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    billentyuk::atir(QStringLiteral("2019"));
    ugrik(QStringLiteral("01.01"));
    EXPECT_EQ(milyennap(), "Kedd");
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(Naptar, TypeAheadByDayThenByNameKeepsTheOrderItSet)
{
    megnyit();
    billentyuk::gepel(QStringLiteral("03.1"));
    EXPECT_EQ(nap(), "03.10");
    EXPECT_EQ(naptar->betuk->text(), "03.1");
    billentyuk::gepel(QStringLiteral("5"));
    EXPECT_EQ(nap(), "03.15");
    EXPECT_EQ(naptar->Table1->order(), "kod");
    EXPECT_EQ(nincsHangok(), 0);

    naptar->betuk->clear();
    billentyuk::gepel(QStringLiteral("Piro"));
    EXPECT_EQ(nap(), "01.18");
    EXPECT_EQ(naptar->betuk->text(), "Piro");
    // No order is restored: the names' order stays.
    EXPECT_EQ(naptar->Table1->order(), "nev");
    EXPECT_EQ(nincsHangok(), 0);
}

TEST_F(Naptar, TypeAheadLimitsFollowTheCurrentRow)
{
    megnyit();
    // From a row with long names the fragment is sought among the names...
    ugrik(QStringLiteral("12.31"));   // "Szilveszter"
    naptar->betuk->setText(QStringLiteral("Szilvesz"));
    billentyuk::gepel(QStringLiteral("t"));
    EXPECT_EQ(nap(), "12.31");
    EXPECT_EQ(naptar->betuk->text(), "Szilveszt");

    // ...from a row whose names are shorter than the fragment it is not.
    naptar->Table1->setOrder(QStringLiteral("kod"));
    ugrik(QStringLiteral("02.25"));   // "Géza"
    naptar->betuk->setText(QStringLiteral("Szilvesz"));
    billentyuk::gepel(QStringLiteral("t"));
    EXPECT_EQ(nap(), "02.25");
    EXPECT_EQ(naptar->betuk->text(), "");
    EXPECT_EQ(nincsHangok(), 1);
}

TEST_F(Naptar, EnterInTheSearchBoxLocatesTheDayCaseSensitively)
{
    megnyit();
    naptar->betuk->setFocus();
    billentyuk::gepel(QStringLiteral("07.0"));
    billentyuk::enter();
    EXPECT_EQ(nap(), "07.01");
    naptar->betuk->clear();
    billentyuk::gepel(QStringLiteral("zz"));
    billentyuk::enter();
    EXPECT_EQ(nap(), "07.01");   // not found: nothing happens
    EXPECT_EQ(nincsHangok(), 0);
}

TEST_F(Naptar, NamesAndMemoTypedAreSavedWhenTheCursorMoves)
{
    megnyit();
    naptar->DBEdit1->setFocus();
    billentyuk::atir(QStringLiteral("Adam, Eva, Noel"));
    naptar->DBMemo1->setFocus();
    billentyuk::gepel(QStringLiteral("Szenteste"));
    naptar->DBGrid1->setFocus();
    billentyuk::leut(Qt::Key_Down);
    EXPECT_EQ(nap(), "12.25");
    EXPECT_EQ(scalar("SELECT NEV FROM naptar1 WHERE KOD = '12.24'").toString(), "Adam, Eva, Noel");
    EXPECT_EQ(scalar("SELECT INFORMACIO FROM naptar1 WHERE KOD = '12.24'").toString(), "Szenteste");

    // A change still pending when the calendar is left is kept too.
    naptar->DBEdit1->setFocus();
    billentyuk::atir(QStringLiteral("Karácsony"));
    naptar->DBGrid1->setFocus();
    billentyuk::enter();
    EXPECT_TRUE(naptar->closed());
    EXPECT_EQ(scalar("SELECT NEV FROM naptar1 WHERE KOD = '12.25'").toString(), "Karácsony");
}

TEST_F(Naptar, MenuOpensItForOneShowingEscCancels)
{
    seam.onModal(QStringLiteral("naptar"), [](Form *f) {
        auto *n = static_cast<Tnaptar *>(f);
        EXPECT_EQ(n->windowTitle(), "Naptár");
        EXPECT_EQ(n->Table1->fieldByName(QStringLiteral("KOD")).asString(), "12.24");
        n->DBGrid1->sendKey(Qt::Key_Escape);
        EXPECT_EQ(n->betuk->text(), "xxx");
        EXPECT_TRUE(n->closed());
    });
    EXPECT_TRUE(menu->MenuItem4->isEnabled());
    EXPECT_TRUE(menu->BitBtn7->isEnabled());
    menu->MenuItem4->trigger();
    EXPECT_EQ(seam.modalLog, QStringList{QStringLiteral("naptar")});
}

TEST_F(Naptar, AnEmptiedCalendarIsNotFilledAgain)
{
    sql("DELETE FROM naptar1");
    megnyit();
    EXPECT_TRUE(naptar->Table1->isEmpty());
    naptar.reset();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM naptar1").toInt(), 0);
    EXPECT_TRUE(seam.errors().isEmpty());
}
