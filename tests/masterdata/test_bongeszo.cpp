// What the browsers share: the type-ahead search, the filter, the order
// radios, the picker protocol, the grid keys and deletion.

#include "mdfixture.h"

#include "ucikkimp.h"
#include "valasztok.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
class Bongeszo : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        sql("INSERT INTO cikktorzs (KOD, NEV, INFORMACIO) VALUES "
            "('A0001','Kenyér',''),('00002','alma',''),('00003','Alma piros',''),"
            "('00012','Barack','érett barack'),('B0005','Szilva','Kék szilva'),"
            "('ABCDEFG','Zab',''),('00099','ABCDEF torta','')");
        letrehoz();
        seam.clear();
    }

    static void billentyu(QWidget *w, int key, const QString &text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }

    QStringList kodok(Tbongeszo *b)
    {
        QStringList out;
        b->Table1->first();
        while (!b->Table1->eof()) {
            out << kod(b);
            b->Table1->next();
        }
        out.sort();
        return out;
    }
};

struct Gepeles {
    const char *billentyuk;
    const char *sor;        // KOD of the current row afterwards
    const char *betuk;
    int hangok;             // "nincs" sounds
};

void PrintTo(const Gepeles &g, std::ostream *os) { *os << '"' << g.billentyuk << '"'; }

class TypeAhead : public Bongeszo, public ::testing::WithParamInterface<Gepeles> {};
}

TEST_P(TypeAhead, CodeThenNameExactPrefix)
{
    const Gepeles &g = GetParam();
    gepel(fforaktar, QString::fromUtf8(g.billentyuk));
    EXPECT_EQ(kod(fforaktar), g.sor);
    EXPECT_EQ(fforaktar->betuk->text(), QString::fromUtf8(g.betuk));
    EXPECT_EQ(nincsHangok(), g.hangok);
    EXPECT_EQ(fforaktar->Table1->order(), "kod");   // `rendezes` 1 restored
}

// The same once the browser has read its code and name orders in idle time
// (as it does when shown): the search then answers from those, and must
// land on the same rows.
TEST_P(TypeAhead, SameWithOrdersReadAhead)
{
    const Gepeles &g = GetParam();
    fforaktar->Table1->prepareOrder(QStringLiteral("kod"));
    fforaktar->Table1->prepareOrder(QStringLiteral("nev"));
    gepel(fforaktar, QString::fromUtf8(g.billentyuk));
    EXPECT_EQ(kod(fforaktar), g.sor);
    EXPECT_EQ(fforaktar->betuk->text(), QString::fromUtf8(g.betuk));
    EXPECT_EQ(nincsHangok(), g.hangok);
    EXPECT_EQ(fforaktar->Table1->order(), "kod");
}

// Typed while the orders are still being read ahead, a piece per turn of
// the event loop: the first key lands between two pieces of the name order,
// the others after it is done.
TEST_P(TypeAhead, SameWhileOrdersAreReadAheadInPieces)
{
    const Gepeles &g = GetParam();
    const QString billentyuk = QString::fromUtf8(g.billentyuk);
    EXPECT_TRUE(fforaktar->Table1->prepareOrderPart(QStringLiteral("nev"), 2));
    gepel(fforaktar, billentyuk.left(1));
    for (const char *sorrend : {"nev", "kod"})
        for (int i = 0; i < 100 && fforaktar->Table1->prepareOrderPart(QString::fromLatin1(sorrend), 2); ++i) {
        }
    gepel(fforaktar, billentyuk.mid(1));
    EXPECT_EQ(kod(fforaktar), g.sor);
    EXPECT_EQ(fforaktar->betuk->text(), QString::fromUtf8(g.betuk));
    EXPECT_EQ(nincsHangok(), g.hangok);
    EXPECT_EQ(fforaktar->Table1->order(), "kod");
}

INSTANTIATE_TEST_SUITE_P(Items, TypeAhead, ::testing::Values(
    Gepeles{"0001", "00012", "0001", 0},          // by code
    Gepeles{"A00", "A0001", "A00", 0},
    Gepeles{"Ke", "A0001", "Ke", 0},              // code fails, name found
    Gepeles{"Z", "ABCDEFG", "Z", 0},
    Gepeles{"Al", "00003", "Al", 0},              // "A" by code, "Al" by name
    // lower-case start of a capitalised name: the locate moves there, the
    // case-sensitive test rejects it
    Gepeles{"k", "A0001", "", 1},
    // "a" fails (cleared, sound), then "0" starts afresh
    Gepeles{"a0", "00002", "0", 1},
    // five bytes still search codes, the sixth only names
    Gepeles{"ABCDE", "ABCDEFG", "ABCDE", 0},
    Gepeles{"ABCDEF", "00099", "ABCDEF", 0},
    // the eleventh byte skips both searches
    Gepeles{"ABCDEF tort", "00099", "", 1},
    // "z" finds "Zab" case-insensitively, moving there before the rejection
    Gepeles{"xyz", "ABCDEFG", "", 3},
    // an accented letter counts two bytes: six, names only
    Gepeles{"Kenyé", "A0001", "Kenyé", 0},
    // "alma" and "Alma piros": the capital lands on its own row
    Gepeles{"Alma", "00003", "Alma", 0}));

// The search box has a font of its own (laid out without shaping), but its
// size and family still follow the window's.
TEST_F(Bongeszo, SearchBoxFollowsTheWindowsFont)
{
    for (const int meret : {14, 8}) {
        fforaktar->setFontSize(meret);
        EXPECT_EQ(fforaktar->betuk->font().pointSize(), meret);
        EXPECT_EQ(fforaktar->betuk->font().family(), fforaktar->font().family());
    }
    gepel(fforaktar, "0001");
    EXPECT_EQ(fforaktar->betuk->text(), "0001");
}

TEST_F(Bongeszo, SearchWithoutSoundsStartsNoProcess)
{
    rendszeradatok.kellsound = false;
    gepel(fforaktar, "q");
    EXPECT_EQ(fforaktar->betuk->text(), "");
    EXPECT_TRUE(seam.processes.empty());
}

TEST_F(Bongeszo, EnterInItemSearchBoxSearchesTextAsTyped)
{
    fforaktar->betuk->setText(QStringLiteral("Barack"));
    billentyu(fforaktar->betuk, Qt::Key_Return);
    EXPECT_EQ(kod(fforaktar), "00012");
    EXPECT_EQ(fforaktar->betuk->text(), "Barack");
    EXPECT_FALSE(fforaktar->closed());
}

TEST_F(Bongeszo, OrderRadiosAndSearchReturnToChosenOrder)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001','Zöld Kft'),('00002','Alfa Bt'),('00003','Béta Zrt')");
    fugyfelek->Table1->refresh();
    EXPECT_EQ(fugyfelek->Table1->order(), "kod");   // FormCreate checks "Sorszám"
    EXPECT_EQ(fugyfelek->rendezes, 1);
    fugyfelek->vevonev->click();
    EXPECT_EQ(fugyfelek->rendezes, 2);
    fugyfelek->Table1->first();
    EXPECT_EQ(kod(fugyfelek), "00002");
    gepel(fugyfelek, "0000");   // found by code, under code order
    EXPECT_EQ(fugyfelek->Table1->order(), "nev1");
    EXPECT_EQ(kod(fugyfelek), "00001");
    fugyfelek->sorszam->click();
    EXPECT_EQ(fugyfelek->rendezes, 1);
    EXPECT_EQ(fugyfelek->Table1->order(), "kod");
    // The code and town browsers start with no order set.
    EXPECT_TRUE(itjsztj->Table1->order().isEmpty());
    EXPECT_TRUE(varosok->Table1->order().isEmpty());
    EXPECT_EQ(varosok->rendezes, 1);
    EXPECT_TRUE(varosok->sorszam->isChecked());
}

namespace {
struct Szures {
    const char *toredek;
    const char *miben;
    QStringList kodok;
};
void PrintTo(const Szures &s, std::ostream *os) { *os << s.toredek << " in " << s.miben; }
class Filter : public Bongeszo, public ::testing::WithParamInterface<Szures> {};
}

TEST_P(Filter, FragmentInChosenColumn)
{
    const Szures &s = GetParam();
    fforaktar->Table1->last();
    fforaktar->msturomezonev->setEditText(QString::fromUtf8(s.miben));
    fforaktar->mszuro->setText(QString::fromUtf8(s.toredek));
    billentyu(fforaktar->mszuro, Qt::Key_Return);
    EXPECT_EQ(fforaktar->Table1->filtered(), *s.toredek != 0);
    // A filter goes to the first row; switching it off leaves the row.
    EXPECT_EQ(fforaktar->Table1->recNo(), s.kodok.isEmpty() ? 0 : (*s.toredek ? 1 : 7));
    EXPECT_EQ(kodok(fforaktar), s.kodok);
}

INSTANTIATE_TEST_SUITE_P(Items, Filter, ::testing::Values(
    Szures{"ALMA", "Megnevezés", {"00002", "00003"}},
    Szures{"alma", "név", {"00002", "00003"}},
    Szures{"kenyér", "Megnevezés", {"A0001"}},
    // only a-z are upper-cased: accented letters must match in case
    Szures{"kenyÉr", "Megnevezés", {}},
    Szures{"a00", "Sorszám", {"A0001"}},
    Szures{"kék", "Információ", {"B0005"}},
    Szures{"KÉK", "Információ", {}},
    Szures{"ÉRETT", "Információ", {}},
    Szures{"éRETT", "Információ", {"00012"}},
    // a column the combo does not name, or no fragment: every row
    Szures{"zzz", "Ár", {"00002", "00003", "00012", "00099", "A0001", "ABCDEFG", "B0005"}},
    Szures{"", "Megnevezés", {"00002", "00003", "00012", "00099", "A0001", "ABCDEFG", "B0005"}}));

TEST_F(Bongeszo, FilterFollowsANewFragmentAndColumnWhileOn)
{
    fforaktar->mszuro->setText(QStringLiteral("alma"));
    billentyu(fforaktar->mszuro, Qt::Key_Return);
    EXPECT_EQ(kodok(fforaktar), QStringList({"00002", "00003"}));
    fforaktar->mszuro->setText(QStringLiteral("kenyér"));
    billentyu(fforaktar->mszuro, Qt::Key_Return);
    EXPECT_EQ(kodok(fforaktar), QStringList({"A0001"}));
    fforaktar->msturomezonev->setEditText(QStringLiteral("Sorszám"));
    fforaktar->mszuro->setText(QStringLiteral("b00"));
    billentyu(fforaktar->mszuro, Qt::Key_Return);
    EXPECT_EQ(kodok(fforaktar), QStringList({"B0005"}));
    EXPECT_EQ(fforaktar->Table1->recNo(), 1);
}

TEST_F(Bongeszo, EmptyFragmentSwitchesFilterOff)
{
    fforaktar->mszuro->setText(QStringLiteral("alma"));
    fforaktar->mszuroKeyPress();
    EXPECT_EQ(sorok(fforaktar), 2);
    fforaktar->mszuro->clear();
    fforaktar->mszuroKeyPress();
    EXPECT_FALSE(fforaktar->Table1->filtered());
    EXPECT_EQ(sorok(fforaktar), 7);
}

// ------------------------------------------------------------ picker

TEST_F(Bongeszo, EnterLeavesWithRowUnderCursorEscCancels)
{
    for (const char *cel : {"00002", "00099", "B0005"}) {   // first, middle, last in code order
        fforaktar->betuk->clear();
        seam.onModal("fforaktar", [cel](Form *f) {
            auto *b = static_cast<Tfforaktar *>(f);
            b->Table1->setOrder(QStringLiteral("kod"));
            b->Table1->locate(QStringLiteral("KOD"), QString::fromLatin1(cel), {});
            b->DBGrid1->sendKey(Qt::Key_Return);
            EXPECT_TRUE(b->closed());
        });
        Seam::showModal(fforaktar);
        EXPECT_EQ(kod(fforaktar), cel);
        EXPECT_EQ(fforaktar->betuk->text(), "");
    }
    seam.onModal("fforaktar", [](Form *f) { static_cast<Tfforaktar *>(f)->DBGrid1->sendKey(Qt::Key_Escape); });
    Seam::showModal(fforaktar);
    EXPECT_EQ(fforaktar->betuk->text(), "xxx");
    EXPECT_EQ(fforaktar->ModalResult, Form::mrCancel);
}

TEST_F(Bongeszo, NeitherAMissNorAnEnterHeldDownPicks)
{
    // The search box's Enter, held down, repeats in the grid it moved to.
    seam.onModal("fforaktar", [](Form *f) {
        auto *b = static_cast<Tfforaktar *>(f);
        b->Table1->locate(QStringLiteral("KOD"), QStringLiteral("00012"), {});
        QKeyEvent ismetelt(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(b->DBGrid1, &ismetelt);
        EXPECT_FALSE(b->closed());
        // A miss, then Enter: nothing; a move by the user, then Enter: picked.
        gepel(b, "9");
        EXPECT_TRUE(b->talalat_nelkul());
        b->DBGrid1->sendKey(Qt::Key_Return);
        EXPECT_FALSE(b->closed());
        b->DBGrid1->sendKey(Qt::Key_Down);
        b->DBGrid1->sendKey(Qt::Key_Return);
        EXPECT_TRUE(b->closed());
    });
    Seam::showModal(fforaktar);
    EXPECT_TRUE(fforaktar->valasztott());
    // A miss of an earlier showing does not hold the next one.
    gepel(fforaktar, "9");
    seam.onModal("fforaktar", [](Form *f) { static_cast<Tfforaktar *>(f)->DBGrid1->sendKey(Qt::Key_Return); });
    Seam::showModal(fforaktar);
    EXPECT_TRUE(fforaktar->closed());
}

TEST_F(Bongeszo, StaleCancelMarkIsNotReadAsCancel)
{
    // A cancelled pick leaves "xxx" ...
    seam.onModal("fugyfelek", [](Form *f) { static_cast<Tfugyfelek *>(f)->button3->click(); });
    Seam::showModal(fugyfelek);
    ASSERT_EQ(fugyfelek->betuk->text(), "xxx");
    // ... for the caller only: the next showing starts with an empty box,
    // and its accepted pick (leave button or Enter) is no cancel.
    seam.onModal("fugyfelek", [](Form *f) {
        auto *b = static_cast<Tfugyfelek *>(f);
        EXPECT_EQ(b->betuk->text(), "");
        b->button2->click();
    });
    Seam::showModal(fugyfelek);
    EXPECT_EQ(fugyfelek->betuk->text(), "");
    EXPECT_TRUE(fugyfelek->valasztott());

    fforaktar->betuk->setText(QStringLiteral("xxx"));
    seam.onModal("fforaktar", [](Form *f) { static_cast<Tfforaktar *>(f)->DBGrid1->sendKey(Qt::Key_Enter); });
    Seam::showModal(fforaktar);
    EXPECT_EQ(fforaktar->betuk->text(), "");

    // Keys typed while the mark stands are a search of their own: each
    // counts, none is lost to it.
    fforaktar->betuk->setText(QStringLiteral("xxx"));
    gepel(fforaktar, "0");
    EXPECT_EQ(fforaktar->betuk->text(), "0");
    gepel(fforaktar, "0012");
    EXPECT_EQ(fforaktar->betuk->text(), "00012");
    EXPECT_EQ(kod(fforaktar), "00012");
    EXPECT_EQ(nincsHangok(), 0);
}

TEST_F(Bongeszo, PresetCodeIsLocatedWhenShownOnly)
{
    fforaktar->betuk->setText(QStringLiteral("00012"));
    seam.onModal("fforaktar", [this](Form *f) {
        auto *b = static_cast<Tfforaktar *>(f);
        EXPECT_EQ(kod(b), "00012");
        // Coming back from a message or a dialog of its own keeps the row.
        b->Table1->locate(QStringLiteral("KOD"), QStringLiteral("B0005"), {});
        b->activate();
        EXPECT_EQ(kod(b), "B0005");
        b->button1->click();
    });
    Seam::showModal(fforaktar);
    EXPECT_EQ(kod(fforaktar), "B0005");
    EXPECT_EQ(fforaktar->betuk->text(), "00012");

    // The code browser looks a preset up too: Enter alone picks it. A code
    // typed then is a search of its own, not an addition to the preset.
    sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('1011','Hús'),('1012','Hal'),('2011','Fa')");
    itjsztj->Table1->refresh();
    itjsztj->Table1->last();
    itjsztj->betuk->setText(QStringLiteral("1012"));
    seam.onModal("itjsztj", [this](Form *f) {
        auto *b = static_cast<Titjsztj *>(f);
        EXPECT_EQ(kod(b), "1012");
        b->DBGrid1->sendKey(Qt::Key_Return);
    });
    Seam::showModal(itjsztj);
    EXPECT_EQ(kod(itjsztj), "1012");
    itjsztj->betuk->setText(QStringLiteral("1012"));
    seam.onModal("itjsztj", [this](Form *f) {
        auto *b = static_cast<Titjsztj *>(f);
        gepel(b, "2011");
        b->DBGrid1->sendKey(Qt::Key_Return);
    });
    Seam::showModal(itjsztj);
    EXPECT_EQ(kod(itjsztj), "2011");
    EXPECT_EQ(itjsztj->betuk->text(), "2011");
    EXPECT_EQ(nincsHangok(), 0);
}

TEST_F(Bongeszo, BrowserKeysActOnlyInTheGrid)
{
    // Enter, Esc, Insert and Delete in the search box, the filter and the
    // memo: no question, no dialog, nothing closed or deleted.
    for (QWidget *w : {static_cast<QWidget *>(fforaktar->mszuro), static_cast<QWidget *>(fforaktar->DBMemo1),
                       static_cast<QWidget *>(fugyfelek->betuk), static_cast<QWidget *>(fugyfelek->mszuro),
                       static_cast<QWidget *>(fugyfelek->DBMemo1), static_cast<QWidget *>(varosok->betuk)}) {
        for (int key : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Escape})
            billentyu(w, key);
    }
    billentyu(fugyfelek->betuk, Qt::Key_Return);
    billentyu(varosok->betuk, Qt::Key_Return);
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_FALSE(fforaktar->closed());
    EXPECT_FALSE(fugyfelek->closed());
    EXPECT_FALSE(varosok->closed());
    EXPECT_EQ(sorok(fforaktar), 7);
    EXPECT_EQ(fugyfelek->betuk->text(), "");

    // In the grid they are the browser's keys.
    fforaktar->Table1->first();
    const QString elso = kod(fforaktar);
    seam.answers.push_back(true);
    fforaktar->DBGrid1->sendKey(Qt::Key_Delete);
    EXPECT_EQ(seam.questions(), QStringList{" Valoban akarja törölni az adatsort ?"});
    EXPECT_EQ(sorok(fforaktar), 6);
    EXPECT_FALSE(fforaktar->Table1->locate(QStringLiteral("KOD"), elso, {}));
    seam.onModal("fcikkimp", [](Form *f) { static_cast<Tfcikkimp *>(f)->btmegszakitasClick(); });
    fforaktar->DBGrid1->sendKey(Qt::Key_Insert);
    EXPECT_EQ(seam.modalLog, QStringList{"fcikkimp"});
}

TEST_F(Bongeszo, DeleteAsksFirst)
{
    sql("INSERT INTO varosok (KOD, NEV) VALUES ('1011','Budapest'),('6720','Szeged')");
    varosok->Table1->refresh();
    varosok->Table1->last();
    seam.answers = {false, true};
    varosok->BitBtn4Click();
    EXPECT_EQ(sorok(varosok), 2);
    varosok->BitBtn4Click();
    EXPECT_EQ(sorok(varosok), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM varosok").toInt(), 1);
    EXPECT_EQ(seam.questions(), QStringList({" Valóban akarja törölni az adatsort ?",
                                             " Valóban akarja törölni az adatsort ?"}));
}

TEST_F(Bongeszo, ModifyAndDeleteOnEmptyTablesDoNothing)
{
    // No question, no dialog, no blank row.
    fugyfelek->BitBtn3Click();
    fugyfelek->BitBtn4Click();
    itjsztj->BitBtn3Click();
    itjsztj->BitBtn4Click();
    varosok->BitBtn3Click();
    varosok->BitBtn4Click();
    sql("DELETE FROM cikktorzs");
    fforaktar->Table1->refresh();
    fforaktar->BitBtn2Click();
    fforaktar->BitBtn4Click();
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_TRUE(seam.modalLog.isEmpty());
    for (Tbongeszo *b : std::initializer_list<Tbongeszo *>{fforaktar, fugyfelek, itjsztj, varosok}) {
        EXPECT_FALSE(b->Table1->editing());
        EXPECT_EQ(sorok(b), 0);
    }
}

TEST_F(Bongeszo, ChangedRowIsSavedWhenTheBrowserCloses)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001','Alfa')");
    fugyfelek->Table1->refresh();
    // What typing in the memo does: the row goes into edit.
    fugyfelek->Table1->edit();
    fugyfelek->Table1->fieldByName("INFORMACIO").setAsString(QStringLiteral("Csak előre fizet"));
    seam.onModal("fugyfelek", [](Form *f) { static_cast<Tfugyfelek *>(f)->button3->click(); });
    Seam::showModal(fugyfelek);
    EXPECT_FALSE(fugyfelek->Table1->editing());
    EXPECT_EQ(scalar("SELECT INFORMACIO FROM ugyfelek").toString(), "Csak előre fizet");

    // A new code row left empty is dropped, not kept pending.
    itjsztj->BitBtn1Click();
    seam.onModal("itjsztj", [](Form *f) { static_cast<Titjsztj *>(f)->button1Click(); });
    Seam::showModal(itjsztj);
    EXPECT_EQ(itjsztj->Table1->state(), DatasetBase::Browse);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM itjsztj").toInt(), 0);
}

// The pickers of the run are the browsers: the start text goes into the
// search box, the buttons look as asked during the pick and after it, and a
// cancel is told apart from a pick.
TEST_F(Bongeszo, PickersOfTheRunShowTheBrowsersAndRestoreTheirButtons)
{
    using G = Valaszto::Gombok;
    Valaszto *cikk = valasztok().cikk();
    ASSERT_NE(cikk, nullptr);
    QString kezdet, felirat;
    bool megse = false;
    auto figyel = [&](const char *nev, QPushButton *kilep, QPushButton *megseGomb, const QString &kod) {
        seam.onModal(nev, [&, kilep, megseGomb, kod](Form *f) {
            auto *b = static_cast<Tbongeszo *>(f);
            kezdet = b->betuk->text();
            felirat = kilep->text();
            megse = !megseGomb->isHidden();
            if (kod.isEmpty()) {
                b->megse();
                return;
            }
            ASSERT_TRUE(b->Table1->locate("KOD", kod, {}));
            b->kilepes();
        });
    };

    // The domestic editor's item pick: the buttons as they stand.
    const QString feliratElotte = fforaktar->button1->text();
    const bool megseElotte = !fforaktar->button3->isHidden();
    figyel("fforaktar", fforaktar->button1, fforaktar->button3, "00012");
    EXPECT_TRUE(cikk->valaszt(QStringLiteral("000")));
    EXPECT_EQ(kezdet, "000");
    EXPECT_EQ(felirat, feliratElotte);
    EXPECT_EQ(megse, megseElotte);
    EXPECT_EQ(cikk->sor().fieldByName("NEV").asString(), "Barack");

    // In pick mode: "Kiválasztás" and "Mégse", then "Bezárás" without it.
    figyel("fforaktar", fforaktar->button1, fforaktar->button3, QString());
    EXPECT_FALSE(cikk->valaszt(G::Valaszto));
    EXPECT_EQ(felirat, QString("Kiválasztás"));
    EXPECT_TRUE(megse);
    EXPECT_EQ(fforaktar->button1->text(), QString("Bezárás"));
    EXPECT_TRUE(fforaktar->button3->isHidden());
    EXPECT_EQ(fforaktar->betuk->text(), kMegszakitva);

    // Restored: the customer browser's buttons come back as they were.
    sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001','Alfa'),('00002','Béta')");
    fugyfelek->Table1->refresh();
    Valaszto *ugyfel = valasztok().ugyfel();
    figyel("fugyfelek", fugyfelek->button2, fugyfelek->button3, "00002");
    EXPECT_TRUE(ugyfel->valaszt(G::Visszaallitott));
    EXPECT_EQ(felirat, QString("Kiválaszt"));
    EXPECT_TRUE(megse);
    EXPECT_EQ(fugyfelek->button2->text(), QString("Kilépés"));
    EXPECT_TRUE(fugyfelek->button3->isHidden());
    EXPECT_EQ(ugyfel->sor().fieldByName("NEV1").asString(), QString("Béta"));
    ugyfel->keres(QStringLiteral("00001"));
    EXPECT_EQ(kod(fugyfelek), "00001");

    // No browser, no picker.
    delete varosok;
    varosok = nullptr;
    EXPECT_EQ(valasztok().varos(), nullptr);
}
