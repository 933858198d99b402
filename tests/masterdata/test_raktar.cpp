// The item browser: new item codes, the gross price, the item dialog and
// the edit-mode convention around it.

#include "mdfixture.h"
#include "ujkodok.h"

#include "errors.h"
#include "ucikkimp.h"

#include <QApplication>
#include <QSet>

namespace {
// One table row for the code proposal. It holds whether the table is empty, the highest stored
// code, the codes taken, the expected code, and whether a gap search is expected.
struct Kodkeres {
    bool ures;
    const char *legnagyobb;
    QStringList foglalt;
    const char *vart;
    bool hezag;
};
// Names a failing case by its highest code, or "(empty)", instead of printing the whole struct.
void PrintTo(const Kodkeres &k, std::ostream *os) { *os << (k.ures ? "(empty)" : k.legnagyobb); }

// Returns the five-digit, zero-padded codes from tol to ig inclusive. For example, (1, 4) gives
// "00001" to "00004", and tol > ig gives an empty list.
QStringList tartomany(int tol, int ig)
{
    QStringList l;
    for (int i = tol; i <= ig; ++i)
        l << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    return l;
}

class ItemCode : public ::testing::TestWithParam<Kodkeres> {};
}

TEST_P(ItemCode, Proposed)
{
    const Kodkeres &k = GetParam();
    // The taken codes go into a set, so the predicate handed to uj_cikkszam is a lookup.
    // uj_cikkszam calls it for each candidate it considers.
    const QSet<QString> foglalt(k.foglalt.begin(), k.foglalt.end());
    const UjCikkszam j =
        uj_cikkszam(k.ures, QString::fromLatin1(k.legnagyobb), [&](const QString &c) { return foglalt.contains(c); });
    EXPECT_EQ(j.kod, QString::fromLatin1(k.vart));
    EXPECT_EQ(j.hezagkereses, k.hezag);
    // Holds for every case, including the used-up one, which returns an empty code.
    EXPECT_LE(j.kod.size(), 5);
}

// Traced cases: "09989" is highest and "09990" is taken, so the expected result is "00001" with a
// gap search. "Z9999" with 00001 to 00004 taken gives "00005". With 00001 to 65000 all taken, the
// expected code is empty.
INSTANTIATE_TEST_SUITE_P(Table, ItemCode, ::testing::Values(
    Kodkeres{true, "", {}, "00002", false},
    Kodkeres{false, "A0041", {"A0041"}, "A0042", false},
    Kodkeres{false, "A0041", {"A0041", "A0042", "A0043"}, "A0044", false},   // taken ones skipped upwards
    Kodkeres{false, "09988", {"09988", "09989"}, "09990", false},
    Kodkeres{false, "09998", QStringList{"09998"} + tartomany(1, 4), "09999", false},
    // a taken "9990" or more ends the four-digit search
    Kodkeres{false, "09989", {"09989", "09990"}, "00001", true},
    // past 9999 the range is used up: never a six-character code
    Kodkeres{false, "09999", {"09999"}, "00001", true},
    Kodkeres{false, "Z9999", QStringList{"Z9999"} + tartomany(1, 4), "00005", true},
    Kodkeres{false, "Z9999", QStringList{"Z9999"} + tartomany(1, 65000), "", true}));

TEST(ItemCodeFails, HighestCodeNotANumber)
{
    // Only "xyz1" follows the first character here. The test expects a ConvertError rather than
    // any proposal.
    EXPECT_THROW(uj_cikkszam(false, QStringLiteral("Axyz1"), [](const QString &) { return false; }), ConvertError);
}

TEST(GrossPrice, FromVatTextAndNetPrice)
{
    // The gross price is net / 100 * (100 + VAT). For example, 1000 at 27 gives 1270.
    EXPECT_DOUBLE_EQ(brutto_egysegar(QStringLiteral("27"), 1000).ertek, 1270.0);
    EXPECT_TRUE(brutto_egysegar(QStringLiteral("27"), 1000).van);
    EXPECT_DOUBLE_EQ(brutto_egysegar(QStringLiteral("5"), 99.9).ertek, 99.9 / 100 * 105);
    EXPECT_DOUBLE_EQ(brutto_egysegar(QStringLiteral("0"), 250).ertek, 250.0);
    // An empty VAT text means no value at all. A non-numeric one such as "x" still counts as
    // present but gives 0.
    EXPECT_FALSE(brutto_egysegar(QString(), 1000).van);
    EXPECT_TRUE(brutto_egysegar(QStringLiteral("x"), 1000).van);
    EXPECT_DOUBLE_EQ(brutto_egysegar(QStringLiteral("x"), 1000).ertek, 0.0);
}

namespace {
class Raktar : public MasterdataTest {
protected:
    // The dialog closed with "Kész", optionally after typing a name.
    void keszNevvel(const QString &nev = QString())
    {
        // Registers the handler for the next fcikkimp dialog. It must be called before the click
        // that opens that dialog.
        seam.onModal("fcikkimp", [nev](Form *f) {
            auto *d = static_cast<Tfcikkimp *>(f);
            if (!nev.isEmpty())
                beir(d->EditNEV, nev);
            d->btenterClick();
        });
    }
    QString tarolt(const QString &kod, const QString &mezo)
    {
        // The field name and code are pasted into the SQL text. Callers pass only fixed test
        // literals.
        return scalar(QStringLiteral("SELECT %1 FROM cikktorzs WHERE KOD = '%2'").arg(mezo, kod)).toString();
    }
};
}

TEST_F(Raktar, GrossPriceColumn)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR) VALUES ('00001','a','27',1000),('00002','b','',1000),"
        "('00003','c','x',1000),('00004','d','5',1234567.5)");
    letrehoz();
    DatasetModel *m = fforaktar->DBGrid1->model();
    // Reads column 5 of the grid as displayed, with padding trimmed. The format uses space
    // thousands and a comma decimal: 1234567.5 at 5% is 1296295.875, shown as "1 296 295,88".
    auto brutto = [&](int sor) { return m->data(m->index(sor, 5), Qt::DisplayRole).toString().trimmed(); };
    EXPECT_EQ(brutto(0), "1 270,00");
    EXPECT_EQ(brutto(1), "");
    EXPECT_EQ(brutto(2), "0,00");
    EXPECT_EQ(brutto(3), "1 296 295,88");
    fforaktar->Table1->first();
    EXPECT_DOUBLE_EQ(fforaktar->Table1->fieldByName("brutto_egysegar1").asFloat(), 1270.0);
}

TEST_F(Raktar, NewItemOnEmptyTableAndCancel)
{
    letrehoz();
    seam.onModal("fcikkimp", [](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        // The dialog shows the prepared row.
        EXPECT_EQ(d->EditKOD->text(), "00002");
        EXPECT_EQ(d->EditNEV->text(), "ures");
        EXPECT_EQ(d->DBCafa->currentText(), "27");
        d->btmegszakitasClick();
    });
    fforaktar->BitBtn1Click();
    // After "Mégszakítás" the mode is "xxx", the prepared row is gone and the dataset has left
    // edit state.
    EXPECT_EQ(fforaktar->uzemmod, "xxx");
    EXPECT_EQ(sorok(fforaktar), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 0);
    EXPECT_FALSE(fforaktar->Table1->editing());

    keszNevvel(QStringLiteral("Szilva"));
    fforaktar->BitBtn1Click();
    // "Kész" leaves the mode at "INS". The row is stored with the default AFA 27 and becomes
    // current.
    EXPECT_EQ(fforaktar->uzemmod, "INS");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 1);
    EXPECT_EQ(tarolt("00002", "NEV"), "Szilva");
    EXPECT_EQ(tarolt("00002", "AFA"), "27");
    EXPECT_EQ(kod(fforaktar), "00002");
}

TEST_F(Raktar, NewItemTurnsFilterOffAndSkipsCodesFoundCaseInsensitively)
{
    // "A0042" sorts below "a0041" but the locate takes it for "a0042".
    sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('a0041','Alma'),('A0042','Körte'),('00005','Barack')");
    letrehoz();
    fforaktar->mszuro->setText(QStringLiteral("Barack"));
    fforaktar->mszuroKeyPress();
    ASSERT_EQ(sorok(fforaktar), 1);
    keszNevvel();
    // The highest code is "a0041". "A0042" is taken because the locate ignores case, so the
    // proposal becomes "a0043". The filter is switched off while its text is kept, and all 4 rows
    // show.
    fforaktar->BitBtn1Click();
    EXPECT_EQ(tarolt("a0043", "NEV"), "ures");
    EXPECT_FALSE(fforaktar->Table1->filtered());
    EXPECT_EQ(fforaktar->mszuro->text(), "Barack");
    EXPECT_EQ(fforaktar->Table1->order(), "kod");
    EXPECT_EQ(sorok(fforaktar), 4);
    EXPECT_TRUE(seam.messages().isEmpty());
}

TEST_F(Raktar, RangeUsedUpStartsGapSearch)
{
    // The highest code "09999" ends the range, so exactly one message announces the gap search.
    // That search skips 00001 to 00004 and lands on "00005".
    sql("INSERT INTO cikktorzs (KOD) VALUES ('00001'),('00002'),('00003'),('00004'),('09999')");
    letrehoz();
    keszNevvel();
    fforaktar->BitBtn1Click();
    EXPECT_EQ(seam.messages(), QStringList{"Elérte a kódszámrendszer felső határát.\r"
                                           "Lassú müködésű kódhézag keresés következik."});
    EXPECT_EQ(tarolt("00005", "NEV"), "ures");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs WHERE length(KOD) > 5").toInt(), 0);
}

TEST_F(Raktar, EveryCodeTakenRefusesAndCloses)
{
    // The recursive query stores 00001 to 65000. Together with "Z9999", the gap search then finds
    // no free code.
    sql("INSERT INTO cikktorzs (KOD) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65000) "
        "SELECT printf('%05d', i) FROM n");
    sql("INSERT INTO cikktorzs (KOD) VALUES ('Z9999')");
    letrehoz();
    // The browser closes with the dataset out of edit state and its controls enabled again, after
    // both messages.
    fforaktar->BitBtn1Click();   // no dialog: the seam would fail the test
    EXPECT_EQ(seam.messages(), QStringList({"Elérte a kódszámrendszer felső határát.\r"
                                            "Lassú müködésű kódhézag keresés következik.",
                                            "Nincs lehetőség uj tétel felvitelére.\r"
                                            "Kérjen tanácsot a program szerzőjétől."}));
    EXPECT_TRUE(fforaktar->closed());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 65001);
    EXPECT_FALSE(fforaktar->Table1->editing());
    EXPECT_FALSE(fforaktar->Table1->controlsDisabled());
}

TEST_F(Raktar, HighestCodeNotANumberAddsNothing)
{
    // "Axyz" is taken as the highest code, so the number conversion fails. guarded() records the
    // error, no dialog opens and no row is added.
    sql("INSERT INTO cikktorzs (KOD) VALUES ('00001'),('Axyz')");
    letrehoz();
    guarded([] { fforaktar->BitBtn1Click(); });
    EXPECT_EQ(seam.errors().size(), 1u);
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cikktorzs").toInt(), 2);
    EXPECT_FALSE(fforaktar->Table1->editing());
    EXPECT_FALSE(fforaktar->Table1->controlsDisabled());
}

TEST_F(Raktar, ModifyPostsOrCancels)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR) VALUES ('00001','Alma','27',100),('00002','Körte','5',200)");
    letrehoz();
    // BitBtn2Click edits the current row, so moving to the last row makes "00002" the target.
    fforaktar->Table1->last();
    seam.onModal("fcikkimp", [](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        beir(d->EditNEV, QStringLiteral("Vilmoskörte"));
        beir(d->Editeladar, QStringLiteral("250"));
        d->btmegszakitasClick();
    });
    // Cancelling leaves both the stored row and the dataset's field unchanged.
    fforaktar->BitBtn2Click();
    EXPECT_EQ(tarolt("00002", "NEV"), "Körte");
    EXPECT_EQ(fforaktar->Table1->fieldByName("NEV").asString(), "Körte");
    seam.onModal("fcikkimp", [](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        beir(d->EditNEV, QStringLiteral("Vilmoskörte"));
        beir(d->Editeladar, QStringLiteral("250"));
        d->btenterClick();
    });
    fforaktar->BitBtn2Click();
    EXPECT_EQ(fforaktar->uzemmod, "MOD");
    EXPECT_EQ(tarolt("00002", "NEV"), "Vilmoskörte");
    EXPECT_EQ(tarolt("00002", "ELADAR").toDouble(), 250.0);
    // 250 at 5% VAT gives 250 / 100 * 105 = 262.5 in the calculated field.
    EXPECT_DOUBLE_EQ(fforaktar->Table1->fieldByName("brutto_egysegar1").asFloat(), 262.5);
}

TEST_F(Raktar, BarcodeReadsOAsZero)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA) VALUES ('00001','Alma','27')");
    letrehoz();
    // Only lowercase "ö" becomes "0"; "Ö" is kept. An empty barcode stays empty.
    const std::pair<const char *, const char *> esetek[] = {
        {"59ö12ö4567890", "5901204567890"}, {"5901234567890", "5901234567890"}, {"öÖö", "0Ö0"}, {"", ""}};
    for (const auto &[beirt, tarolando] : esetek) {
        seam.onModal("fcikkimp", [beirt = beirt](Form *f) {
            auto *d = static_cast<Tfcikkimp *>(f);
            beir(d->cvonalkod, QString::fromUtf8(beirt));
            // Return is sent to the barcode edit before "Kész", and the stored value is checked
            // for each case.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(d->cvonalkod, &enter);
            d->btenterClick();
        });
        fforaktar->BitBtn2Click();
        EXPECT_EQ(tarolt("00001", "VONALKOD"), QString::fromUtf8(tarolando)) << beirt;
    }
    EXPECT_EQ(vonalkod_tisztitas(QStringLiteral("ö1ö")), "010");
}

TEST_F(Raktar, RequiredNameAndVatOnLeaving)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA) VALUES ('00001','Alma','27')");
    letrehoz();
    // With the name and VAT filled, leaving each field gives no message. Emptied, each gives one
    // message, yet the empty name is still stored.
    seam.onModal("fcikkimp", [this](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        d->EditNEVExit();
        d->DBCafaExit();
        EXPECT_TRUE(seam.messages().isEmpty());
        beir(d->EditNEV, QString());
        d->EditNEVExit();
        d->DBCafa->setEditText(QString());
        d->DBCafaExit();
        d->btenterClick();   // "Kész" itself checks nothing
    });
    fforaktar->BitBtn2Click();
    EXPECT_EQ(seam.messages(), QStringList({"A megnevezés kitöltése kötelező.  ",
                                            "Az ÁFA kitöltése kötelező. [0,5,18,27] "}));
    EXPECT_EQ(tarolt("00001", "NEV"), "");
}

TEST_F(Raktar, CodePickerSetsItjOnlyWhenPicked)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ITJSZTJ) VALUES ('00001','Alma','27','0111')");
    sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('0111','Gabona'),('0113','Zöldség'),('1071','Kenyér')");
    letrehoz();

    // Esc in the code grid: nothing changes; the code was given as preset.
    seam.onModal("itjsztj", [](Form *f) {
        auto *b = static_cast<Titjsztj *>(f);
        // The picker opens with the item's current code preset in its search box.
        EXPECT_EQ(b->betuk->text(), "0111");
        b->Table1->last();
        b->DBGrid1->sendKey(Qt::Key_Escape);
    });
    seam.onModal("fcikkimp", [](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        d->BbtitjClick();
        EXPECT_EQ(d->Edititjsztj->text(), "0111");
        d->btenterClick();
    });
    fforaktar->BitBtn2Click();
    EXPECT_EQ(tarolt("00001", "ITJSZTJ"), "0111");

    // A pick with an empty code edit sets the code all the same.
    sql("UPDATE cikktorzs SET ITJSZTJ = NULL");
    fforaktar->Table1->refresh();
    // Clearing betuk lets the picker open empty. The search then finds 1071, and Return picks it.
    itjsztj->betuk->clear();
    seam.onModal("itjsztj", [](Form *f) {
        auto *b = static_cast<Titjsztj *>(f);
        EXPECT_EQ(b->betuk->text(), "");
        gepel(b, "1071");
        b->DBGrid1->sendKey(Qt::Key_Return);
    });
    seam.onModal("fcikkimp", [](Form *f) {
        auto *d = static_cast<Tfcikkimp *>(f);
        d->BbtitjClick();
        EXPECT_EQ(d->Edititjsztj->text(), "1071");
        d->btenterClick();
    });
    fforaktar->BitBtn2Click();
    EXPECT_EQ(tarolt("00001", "ITJSZTJ"), "1071");
}
