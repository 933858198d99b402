// The start-number form driven by the keyboard, as the user fills it in after
// every document was deleted.

#include "adatbazis_kep.h"
#include "billentyuk.h"
#include "fixture.h"
#include "usorszamok_beallitasa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace billentyuk;

namespace {
// Drives TFsorszamok_beallitasa for year "2019" with simulated keys and checks the form's closed
// state, the messages and errors captured by seam, and the rows that reach mszkifej and
// mszkifej_deviza. Each test builds a fresh form, shows it with megjelenit, types into whichever
// widget has focus, and reads the tables back through kodok. The Tab and Enter order set in the
// first test (Ed_bsz, Ed_dev, button1) is what the later tests count on when they press those
// keys. A failure hook on conn makes a write fail, so a test can check that a failed press leaves
// the whole database image unchanged.
class SorszamokTest : public DbFixture {
protected:
    // Returns rows in rowid order, which is insertion order; a row "2019-00057" with a null
    // kod_hosszu gives "2019-00057", and one with a long number X gives "2019-00057|X".
    QStringList kodok(const QString &tabla)
    {
        QStringList out;
        Statement st(conn, QStringLiteral("SELECT KOD, kod_hosszu FROM %1 ORDER BY rowid").arg(tabla));
        while (st.step())
            out << st.text(0) + (st.isNull(1) ? QString() : QStringLiteral("|") + st.text(1));
        return out;
    }
    // Backspaces go to the focused widget; with the caret at the end of "2019-00000", two presses
    // leave "2019-000".
    void torles(int db)
    {
        for (int i = 0; i < db; ++i)
            leut(Qt::Key_Backspace);
    }
};
}

TEST_F(SorszamokTest, TheFormAsItOpens)
{
    TFsorszamok_beallitasa f("2019");
    megjelenit(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kezdősorszámok beállitása"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Belföldi számla kezdő sorszáma"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Devizás számla kezdő sorszáma"));
    EXPECT_EQ(f.button1->text(), QStringLiteral("Kilépés"));
    EXPECT_EQ(f.Ed_bsz->text(), "2019-00000");
    EXPECT_EQ(f.Ed_dev->text(), "2019-00000");
    EXPECT_TRUE(f.Memo1->isReadOnly());
    EXPECT_TRUE(f.Memo1->toPlainText().startsWith(QStringLiteral("Itt kell megadni azokat a kezdő számlaszámokat")));
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith(QStringLiteral("módosítással kell pontositani.")));
    EXPECT_EQ(QApplication::focusWidget(), f.Ed_bsz);
    // Tab goes from edit to edit to the button, past the help text.
    leut(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Ed_dev);
    leut(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.button1);
}

// Traced: "2019-00000", two Backspaces give "2019-000", then "57" gives "2019-00057"; the foreign
// edit keeps its initial text, and no row is written for it.
TEST_F(SorszamokTest, DomesticStartNumberTypedTheOtherLeft)
{
    TFsorszamok_beallitasa f("2019");
    megjelenit(&f);
    // The user overtypes the last digits of the domestic number.
    torles(2);
    gepel("57");
    enter();   // on to the foreign-currency edit
    EXPECT_EQ(QApplication::focusWidget(), f.Ed_dev);
    enter();   // on to the button
    EXPECT_EQ(QApplication::focusWidget(), f.button1);
    enter();   // Kilépés
    EXPECT_TRUE(f.closed());
    EXPECT_TRUE(seam.messages().isEmpty()) << seam.messages().join("|").toStdString();
    EXPECT_EQ(kodok("mszkifej"), QStringList({"2019-00057"}));   // KOD only, no long number
    EXPECT_TRUE(kodok("mszkifej_deviza").isEmpty());
}

// Runs twice, once with the initial texts and once with both emptied, each time on a fresh form;
// the tables are checked only after both runs, so neither run may write a row.
TEST_F(SorszamokTest, BothLeftUnchangedOrEmptiedSeedNothing)
{
    for (bool ures : {false, true}) {
        TFsorszamok_beallitasa f("2019");
        megjelenit(&f);
        if (ures) {
            atir("");
            leut(Qt::Key_Tab);
            atir("");
        }
        // Focus is set directly and Space presses the button, bypassing the edits' Enter handling.
        f.button1->setFocus();
        szokoz();
        EXPECT_TRUE(f.closed()) << ures;
    }
    EXPECT_TRUE(kodok("mszkifej").isEmpty());
    EXPECT_TRUE(kodok("mszkifej_deviza").isEmpty());
    EXPECT_TRUE(seam.messages().isEmpty());
}

TEST_F(SorszamokTest, AWrongNumberIsExplainedAndTheFormStays)
{
    TFsorszamok_beallitasa f("2019");
    megjelenit(&f);
    leut(Qt::Key_Tab);
    atir("2019-123");
    leut(Qt::Key_Tab);
    // Ed_dev holds "2019-123", which is refused, so the form must stay open with one message and
    // focus back on that edit.
    szokoz();   // Kilépés
    EXPECT_FALSE(f.closed());
    ASSERT_EQ(seam.messages().size(), 1);
    EXPECT_TRUE(seam.messages().at(0).startsWith(QStringLiteral("A devizás számla kezdő sorszáma nem megfelelő: "
                                                                 "„2019-123”.")));
    EXPECT_EQ(QApplication::focusWidget(), f.Ed_dev);
    EXPECT_TRUE(kodok("mszkifej").isEmpty() && kodok("mszkifej_deviza").isEmpty());
    // The whole text is selected: typing replaces it.
    gepel("2019-00123");
    // The first Enter moves from Ed_dev to the button and the second presses it.
    enter();
    enter();
    EXPECT_TRUE(f.closed());
    EXPECT_TRUE(kodok("mszkifej").isEmpty());
    EXPECT_EQ(kodok("mszkifej_deviza"), QStringList({"2019-00123"}));
}

// In both blocks the domestic number is edited to "2019-00009" before leaving, so an empty table
// shows that Escape and close() store nothing.
TEST_F(SorszamokTest, EscOrTheCloseBoxLeavesWithoutSeeds)
{
    {
        TFsorszamok_beallitasa f("2019");
        megjelenit(&f);
        torles(1);
        gepel("9");
        leut(Qt::Key_Escape);
        EXPECT_TRUE(f.closed());
    }
    {
        TFsorszamok_beallitasa f("2019");
        megjelenit(&f);
        torles(1);
        gepel("9");
        f.close();
        EXPECT_TRUE(f.closed());
    }
    EXPECT_TRUE(kodok("mszkifej").isEmpty());
}

TEST_F(SorszamokTest, AFailedWriteIsReportedAndNothingIsKept)
{
    TFsorszamok_beallitasa f("2019");
    megjelenit(&f);
    torles(1);
    gepel("7");
    leut(Qt::Key_Tab);   // Tab selects the whole number: End keeps it
    leut(Qt::Key_End);
    torles(1);
    gepel("3");
    const QString elotte = adatbazis_kep(conn);
    // Only the statement naming mszkifej_deviza fails, yet the database image must match the one
    // taken before, so the domestic row written in the same press must not remain either.
    conn.setFailureHook([](const QString &s) { return s.contains("mszkifej_deviza"); });
    leut(Qt::Key_Tab);
    enter();
    EXPECT_EQ(seam.errors().size(), 1);
    EXPECT_FALSE(f.closed());
    EXPECT_EQ(adatbazis_kep(conn), elotte);
    // Once the file is writable the same press stores both.
    conn.setFailureHook(nullptr);
    // Focus is still on the button after the failed press, so one Enter stores "2019-00007" and
    // "2019-00003".
    enter();
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(kodok("mszkifej"), QStringList({"2019-00007"}));
    EXPECT_EQ(kodok("mszkifej_deviza"), QStringList({"2019-00003"}));
}
