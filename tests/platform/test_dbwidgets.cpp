// Data-aware controls: what they show, how typing reaches the row, and the
// grid following the cursor both ways.

#include "dataset.h"
#include "datasource.h"
#include "dbwidgets.h"
#include "platformfixture.h"
#include "form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>

namespace {
void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

class BindingTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        sql("INSERT INTO mszkifej (KOD, AVNEV1, DATUM, SZAMLFT) VALUES ('2019-00001','Első Bt.','2019-03-01',100),"
            "('2019-00002','Második Kft.','2019-03-02',2500.5)");
        ds = std::make_unique<Dataset>(&conn, "mszkifej");
        TestSchema::declare(*ds, "mszkifej", {"KOD", "AVNEV1", "DATUM", "SZAMLFT", "MEGJEGYZES", "id"});
        ds->open();
        src = std::make_unique<DataSource>(ds.get());
    }
    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DataSource> src;
};
}

TEST_F(BindingTest, EditShowsTheRowAndTypingReachesThePost)
{
    DbEdit name;
    name.bind(src.get(), "AVNEV1");
    DbEdit datum;
    datum.bind(src.get(), "DATUM");
    EXPECT_EQ(name.text(), QStringLiteral("Első Bt."));
    EXPECT_EQ(datum.text(), "2019.03.01");
    ds->next();
    EXPECT_EQ(name.text(), QStringLiteral("Második Kft."));

    name.selectAll();
    type(&name, "Harmadik Zrt.");
    EXPECT_EQ(ds->state(), DatasetBase::Edit);   // typing starts the edit
    ds->first();                                  // moving posts the typed text
    EXPECT_EQ(scalar("SELECT AVNEV1 FROM mszkifej WHERE KOD='2019-00002'").toString(), "Harmadik Zrt.");
    EXPECT_EQ(name.text(), QStringLiteral("Első Bt."));

    // A date that is no date: the error dialog, and the row keeps its date.
    datum.selectAll();
    type(&datum, "2019.02.31");
    guarded([&] { ds->post(); });
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().at(0).contains("2019.02.31"));
    ds->cancel();
    EXPECT_EQ(scalar("SELECT DATUM FROM mszkifej WHERE KOD='2019-00001'").toString(), "2019-03-01");
}

TEST_F(BindingTest, TheFirstKeyTypedIntoAnEmptyTableIsKept)
{
    sql("DELETE FROM mszkifej");
    ds->refresh();
    ASSERT_TRUE(ds->isEmpty());
    DbEdit name;
    name.bind(src.get(), "AVNEV1");
    DbEdit kod;
    kod.bind(src.get(), "KOD");
    type(&name, "Új Kft.");
    EXPECT_EQ(ds->state(), DatasetBase::Insert);   // the first key appended the row
    EXPECT_EQ(name.text(), QStringLiteral("Új Kft."));
    type(&kod, "K1");
    name.flush();
    kod.flush();
    ds->post();
    EXPECT_EQ(scalar("SELECT AVNEV1 || '|' || KOD FROM mszkifej").toString(), QStringLiteral("Új Kft.|K1"));
}

TEST_F(BindingTest, MemoAndComboWriteOnPost)
{
    DbMemo memo;
    memo.bind(src.get(), "MEGJEGYZES");
    DbComboBox combo;
    combo.addItems({"Átutalás", "Készpénz"});
    combo.bind(src.get(), "AVNEV1");
    ds->edit();
    memo.setFocus();
    memo.setPlainText("Szállítás után fizet.");
    memo.flush();   // as when the memo is left
    combo.setEditText("Készpénz");
    combo.flush();
    ds->post();
    EXPECT_EQ(scalar("SELECT MEGJEGYZES FROM mszkifej WHERE KOD='2019-00001'").toString(), "Szállítás után fizet.");
    EXPECT_EQ(scalar("SELECT AVNEV1 FROM mszkifej WHERE KOD='2019-00001'").toString(), "Készpénz");
}

TEST_F(BindingTest, AComboFilledAndResetLeavesAFieldNeverGivenNull)
{
    // A window fills the list of a bound combo and shows the field again;
    // nobody chose anything, so the row keeps its NULL, and a text typed
    // afterwards still goes in.
    DbComboBox combo;
    combo.bind(src.get(), "MEGJEGYZES");
    ds->edit();
    combo.clear();
    combo.addItems({"11111111-22222222", "33333333-44444444"});
    combo.setEditText(QString());
    combo.flush();
    ds->post();
    EXPECT_TRUE(scalar("SELECT MEGJEGYZES FROM mszkifej WHERE KOD='2019-00001'").isNull());

    ds->edit();
    combo.setEditText("33333333-44444444");
    combo.flush();
    ds->post();
    EXPECT_EQ(scalar("SELECT MEGJEGYZES FROM mszkifej WHERE KOD='2019-00001'").toString(), "33333333-44444444");
}

TEST_F(BindingTest, GridFollowsTheCursorAndMovesIt)
{
    DbGrid grid;
    grid.bind(src.get());
    grid.setColumns({{"Számlaszám", "KOD", 80}, {"Nettó", "SZAMLFT", 90, "### ### ##0.00"}});
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "2 500.50");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Számlaszám"));
    ds->last();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(ds->recNo(), 1);
    // A pending new row shows as one more row.
    ds->append();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    ds->cancel();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    // Keys reach the form's hook.
    int enters = 0;
    grid.onKeyDown = [&](QKeyEvent *e) {
        if (e->key() == Qt::Key_Return)
            ++enters;
        return false;
    };
    grid.sendKey(Qt::Key_Return);
    EXPECT_EQ(enters, 1);
}

// A key held down reaches the grid through its window as a keyboard sends
// it: Qt marks most repeats, but under X11 a repeat whose press arrives late
// comes unmarked, with its release's time stamp. Either way the grid's hook
// tells it from a press, also when the key comes through an open cell
// editor; a press of its own after a release is no repeat.
TEST_F(BindingTest, AHeldKeyIsARepeatForTheGridEvenWhenItComesUnmarked)
{
    Form ablak;
    auto *grid = new DbGrid(&ablak);
    grid->bind(src.get());
    grid->setColumns({{"Számlaszám", "KOD", 80}, {"Vevő", "AVNEV1", 120}});
    grid->setEditing(true);
    grid->resize(300, 200);
    ablak.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ablak));
    grid->setFocus();
    QList<bool> ismetlesek;
    grid->onKeyDown = [&](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return)
            return false;
        ismetlesek << isKeyRepeat(e);
        return true;
    };
    auto kuld = [&](QEvent::Type t, quint64 ido, bool jelolt) {
        QKeyEvent e(t, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), jelolt);
        e.setTimestamp(ido);
        QApplication::sendEvent(ablak.windowHandle(), &e);
    };
    kuld(QEvent::KeyPress, 1000, false);     // pressed
    kuld(QEvent::KeyRelease, 1500, false);   // a repeat as X11 may let it through
    kuld(QEvent::KeyPress, 1500, false);
    kuld(QEvent::KeyRelease, 1540, true);    // a repeat Qt marks
    kuld(QEvent::KeyPress, 1540, true);
    // Through a cell editor opened by typing in the name column.
    grid->setSelectedIndex(1);
    type(grid, "x");
    ASSERT_TRUE(grid->cellEditorOpen());
    kuld(QEvent::KeyRelease, 1580, false);
    kuld(QEvent::KeyPress, 1580, false);
    EXPECT_FALSE(grid->cellEditorOpen());
    kuld(QEvent::KeyRelease, 1600, false);   // let go
    kuld(QEvent::KeyPress, 1750, false);     // and pressed again
    EXPECT_EQ(ismetlesek, QList<bool>({false, true, true, true, false}));
    ds->cancel();
}

// On screen a grid follows the cursor once the event loop turns, and a grid
// on a page out of sight when its page is shown: each must then stand on the
// row the cursor reached meanwhile, after steps both ways, show that row's
// values as they are now, and a key must act from the cursor's row even
// before the grid caught up.
TEST_F(BindingTest, GridsOnScreenCatchUpWithTheCursor)
{
    sql("INSERT INTO mszkifej (KOD, AVNEV1, DATUM, SZAMLFT) VALUES ('2019-00003','Harmadik Zrt.','2019-03-03',7)");
    ds->refresh();
    QTabWidget tabs;
    auto *elso = new DbGrid;
    auto *masodik = new DbGrid;
    tabs.addTab(elso, "Számlák");
    tabs.addTab(masodik, "Pénzügy");
    for (DbGrid *g : {elso, masodik}) {
        g->bind(src.get());
        g->setColumns({{"Számlaszám", "KOD", 80}, {"Nettó", "SZAMLFT", 90, "### ### ##0.00"}});
    }
    tabs.show();
    QApplication::processEvents();
    ds->last();
    ds->first();
    ds->next();
    ds->edit();
    ds->fieldByName("SZAMLFT").setAsFloat(3000);
    ds->post();
    QApplication::processEvents();
    EXPECT_EQ(elso->currentIndex().row(), 1);
    EXPECT_EQ(elso->model()->index(1, 1).data().toString(), "3 000.00");
    tabs.setCurrentIndex(1);
    EXPECT_EQ(masodik->currentIndex().row(), 1);
    EXPECT_EQ(masodik->model()->index(1, 1).data().toString(), "3 000.00");

    // Back on the first page: the cursor moves and a key comes before the
    // event loop turns; Down goes from the cursor's row.
    tabs.setCurrentIndex(0);
    ds->last();
    ds->first();
    elso->setFocus();
    QKeyEvent le(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(elso, &le);
    EXPECT_EQ(ds->recNo(), 2);
    QApplication::processEvents();
    EXPECT_EQ(elso->currentIndex().row(), 1);
    ds->last();
    tabs.setCurrentIndex(1);
    EXPECT_EQ(masodik->currentIndex().row(), 2);
}

// A window not shown yet: its grid stands on the cursor's row at once, and
// its memo shows that row's text once it is on screen, the grid scrolled to
// the row. A text the program put into the memo meanwhile stays.
TEST_F(BindingTest, ControlsOutOfSightShowTheCursorsRowWhenShown)
{
    for (int i = 3; i <= 80; ++i)
        sql(QStringLiteral("INSERT INTO mszkifej (KOD, AVNEV1, SZAMLFT, MEGJEGYZES) VALUES ('2019-%1','Vevő',1,%2)")
                .arg(i, 5, 10, QLatin1Char('0'))
                .arg(i == 80 ? QStringLiteral("'Utolsó sor.'") : QStringLiteral("NULL")));
    ds->refresh();
    QWidget ablak;
    auto *racs = new DbGrid(&ablak);
    auto *memo = new DbMemo(&ablak);
    racs->setGeometry(0, 0, 300, 160);
    memo->setGeometry(0, 170, 300, 60);
    ablak.resize(300, 240);
    racs->bind(src.get());
    racs->setColumns({{"Számlaszám", "KOD", 80}});
    memo->bind(src.get(), "MEGJEGYZES");

    ds->last();
    EXPECT_EQ(racs->currentIndex().row(), 79);
    EXPECT_EQ(memo->text(), "Utolsó sor.");
    ablak.show();
    QApplication::processEvents();
    EXPECT_EQ(memo->toPlainText(), "Utolsó sor.");
    EXPECT_TRUE(racs->viewport()->rect().contains(racs->visualRect(racs->currentIndex()).center()));
    EXPECT_TRUE(racs->selectionModel()->isRowSelected(79, {}));

    ablak.hide();
    ds->first();
    memo->setPlainText("Kézzel írt.");
    ablak.show();
    QApplication::processEvents();
    EXPECT_EQ(memo->toPlainText(), "Kézzel írt.");
    memo->flush();
    EXPECT_EQ(ds->fieldByName("MEGJEGYZES").asString(), "Kézzel írt.");
    ds->cancel();
    EXPECT_EQ(memo->toPlainText(), "");
}

TEST_F(BindingTest, NavigatorPostsAndCancels)
{
    DbNavigator nav({DbNavigator::Post, DbNavigator::Cancel});
    nav.bind(src.get());
    EXPECT_FALSE(nav.button(DbNavigator::Post)->isEnabled());
    ds->edit();
    EXPECT_TRUE(nav.button(DbNavigator::Post)->isEnabled());
    ds->fieldByName("AVNEV1").setAsString("Új név");
    nav.click(DbNavigator::Cancel);
    EXPECT_EQ(ds->fieldByName("AVNEV1").asString(), QStringLiteral("Első Bt."));
    ds->edit();
    ds->fieldByName("AVNEV1").setAsString("Új név");
    nav.click(DbNavigator::Post);
    EXPECT_EQ(scalar("SELECT AVNEV1 FROM mszkifej WHERE KOD='2019-00001'").toString(), QStringLiteral("Új név"));
}
