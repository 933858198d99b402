// Another program holds the database (the sqlite3 shell's BEGIN EXCLUSIVE,
// or a write lock by BEGIN IMMEDIATE) while the user saves master data: the
// dialogs and browsers are shown for real and used by keyboard and mouse.
// A save the database refuses says so and keeps the window open with what
// was typed; nothing stands in a browser as stored that is not, and nothing
// is written later behind the user's back. Once the lock goes, the same
// button saves it once.

#include "mdfixture.h"
#include "zarolo.h"

#include "ubevelaimp.h"
#include "ucikkimp.h"

#include <QApplication>
#include <QTest>
#include <sqlite3.h>

namespace {
struct Zar {
    const char *nev;
    const char *utasitas;
};
void PrintTo(const Zar &z, std::ostream *os) { *os << z.nev; }

class Zarolas : public MasterdataTest, public ::testing::WithParamInterface<Zar> {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        sql("INSERT INTO cikktorzs (KOD, NEV, AFA) VALUES ('00001','Alma','27')");
        sql("INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, CIM, r_cimnev) VALUES "
            "('00001','Alfa Kft','1111','Budapest','Fő u. 1','Fő')");
        sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('0111','Gabona')");
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('1011','Budapest I.')");
        letrehoz();
        // Not the program's seconds: the test meets the lock many times.
        sqlite3_busy_timeout(conn.handle(), 100);
        masik.adatbazis(path(databaseFile));
    }
    void TearDown() override
    {
        masik.bezar();
        MasterdataTest::TearDown();
    }
    void zar() { masik.zar(GetParam().utasitas); }
    void elenged() { masik.elenged(); }

    // Replaces the text of an edit as a person does: a click, select all, type.
    static void beir(QWidget *e, const QString &szoveg)
    {
        kattint(e);
        billentyu(Qt::Key_A, Qt::ControlModifier);
        gepel(szoveg);
    }
    int szam(const QString &query) { return scalar(query).toInt(); }

    Zarolo masik;
};

// A dialog of the item or the customer browser: which, and how it is opened.
struct Parbeszed {
    const char *nev;
    bool ugyfel;
    bool uj;
};
const Parbeszed parbeszedek[] = {
    {"new item", false, true},
    {"modified item", false, false},
    {"new customer", true, true},
    {"modified customer", true, false},
};
}

TEST_P(Zarolas, ADialogWhoseSaveIsRefusedStaysOpenAndSavesOnceAfterTheLock)
{
    for (const Parbeszed &p : parbeszedek) {
        SCOPED_TRACE(p.nev);
        const QString tabla = p.ugyfel ? "ugyfelek" : "cikktorzs";
        const QString nevOszlop = p.ugyfel ? "NEV1" : "NEV";
        const int elotte = szam("SELECT count(*) FROM " + tabla);
        QStringList lepesek;
        seam.onModalLive(p.ugyfel ? "bevelaimp" : "fcikkimp", [&](Form *f) {
            QWidget *nev = p.ugyfel ? static_cast<QWidget *>(static_cast<Tbevelaimp *>(f)->DBEnev)
                                    : static_cast<Tfcikkimp *>(f)->EditNEV;
            QWidget *rendben = p.ugyfel ? static_cast<QWidget *>(static_cast<Tbevelaimp *>(f)->btrendben)
                                        : static_cast<Tfcikkimp *>(f)->btenter;
            beir(nev, "Zárt");
            zar();
            kattint(rendben);
            lepesek << QStringLiteral("under the lock: %1, %2 error(s)")
                           .arg(f->closed() ? "closed" : "open")
                           .arg(seam.errors().size());
            // An unrelated key meanwhile writes nothing.
            billentyu(Qt::Key_Tab);
            elenged();
            lepesek << QStringLiteral("after a key: %1 stored named Zárt")
                           .arg(szam("SELECT count(*) FROM " + tabla + " WHERE " + nevOszlop + " = 'Zárt'"));
            lepesek << QStringLiteral("typed still there: %1")
                           .arg(p.ugyfel ? static_cast<Tbevelaimp *>(f)->DBEnev->text()
                                         : static_cast<Tfcikkimp *>(f)->EditNEV->text());
            kattint(rendben);
            lepesek << QStringLiteral("after the lock: %1").arg(f->closed() ? "closed" : "open");
        });
        if (p.ugyfel)
            p.uj ? fugyfelek->BitBtn1Click() : fugyfelek->BitBtn3Click();
        else
            p.uj ? fforaktar->BitBtn1Click() : fforaktar->BitBtn2Click();
        EXPECT_EQ(lepesek.join('\n').toStdString(),
                  QStringList({"under the lock: open, 1 error(s)",
                               "after a key: 0 stored named Zárt", "typed still there: Zárt",
                               "after the lock: closed"})
                      .join('\n')
                      .toStdString());
        ASSERT_FALSE(seam.errors().isEmpty());
        EXPECT_TRUE(seam.errors().first().startsWith("Az adatsor nem menthető")) << seam.errors().first().toStdString();
        EXPECT_EQ(seam.errors().size(), 1u) << seam.errors().join('|').toStdString();
        EXPECT_EQ(szam("SELECT count(*) FROM " + tabla), elotte + (p.uj ? 1 : 0));
        EXPECT_EQ(szam("SELECT count(*) FROM " + tabla + " WHERE " + nevOszlop + " = 'Zárt'"), 1);
        Tbongeszo *b = p.ugyfel ? static_cast<Tbongeszo *>(fugyfelek) : fforaktar;
        EXPECT_FALSE(b->Table1->editing());
        EXPECT_EQ(b->Table1->fieldByName(nevOszlop).asString(), "Zárt");
        // Set back for the next case: the modified row gets its name again.
        sql("UPDATE " + tabla + " SET " + nevOszlop + " = 'Régi' WHERE " + nevOszlop + " = 'Zárt'");
        b->Table1->refresh();
        seam.clear();
    }
}

TEST_P(Zarolas, MegsemAfterARefusedSaveDropsTheChangeAndNothingIsWrittenLater)
{
    for (const Parbeszed &p : parbeszedek) {
        SCOPED_TRACE(p.nev);
        const QString tabla = p.ugyfel ? "ugyfelek" : "cikktorzs";
        const QString nevOszlop = p.ugyfel ? "NEV1" : "NEV";
        seam.onModalLive(p.ugyfel ? "bevelaimp" : "fcikkimp", [&](Form *f) {
            beir(p.ugyfel ? static_cast<QWidget *>(static_cast<Tbevelaimp *>(f)->DBEnev)
                          : static_cast<Tfcikkimp *>(f)->EditNEV,
                 "Eldobott");
            zar();
            kattint(p.ugyfel ? static_cast<QWidget *>(static_cast<Tbevelaimp *>(f)->btrendben)
                             : static_cast<Tfcikkimp *>(f)->btenter);
            EXPECT_FALSE(f->closed());
            billentyu(Qt::Key_Escape);   // "Mégsem"
            EXPECT_TRUE(f->closed());
        });
        Tbongeszo *b = p.ugyfel ? static_cast<Tbongeszo *>(fugyfelek) : fforaktar;
        if (p.ugyfel)
            p.uj ? fugyfelek->BitBtn1Click() : fugyfelek->BitBtn3Click();
        else
            p.uj ? fforaktar->BitBtn1Click() : fforaktar->BitBtn2Click();
        EXPECT_FALSE(b->Table1->editing());
        elenged();
        // The browser used afterwards (a step in its grid, leaving it) writes
        // nothing of the dropped change.
        seam.onModalLive(b->objectName(), [&](Form *) {
            billentyu(Qt::Key_Down);
            billentyu(Qt::Key_Up);
            billentyu(Qt::Key_Return);
        });
        Seam::showModal(b);
        EXPECT_EQ(szam("SELECT count(*) FROM " + tabla), 1);
        EXPECT_EQ(szam("SELECT count(*) FROM " + tabla + " WHERE " + nevOszlop + " = 'Eldobott'"), 0);
        seam.clear();
    }
}

TEST_P(Zarolas, TheCloseBoxOfTheCustomerDialogSavesOrStaysOpen)
{
    bool nyitva = false;
    seam.onModalLive("bevelaimp", [&](Form *f) {
        auto *d = static_cast<Tbevelaimp *>(f);
        beir(d->DBEnev, "Ablak Kft");
        zar();
        d->close();   // the window's close box
        QCoreApplication::processEvents();
        nyitva = d->isVisible() && !d->closed();
        elenged();
        d->close();
    });
    fugyfelek->BitBtn1Click();
    EXPECT_TRUE(nyitva);
    EXPECT_EQ(seam.errors().size(), 1u) << seam.errors().join('|').toStdString();
    EXPECT_EQ(szam("SELECT count(*) FROM ugyfelek WHERE NEV1 = 'Ablak Kft'"), 1);
    EXPECT_FALSE(fugyfelek->Table1->editing());
}

TEST_P(Zarolas, ABrowserKeepsARowTypedUnderItsGridUntilItIsSaved)
{
    // A new code and a new town typed into the edits under the grid, a town
    // renamed there, a note typed into an item's memo: "Kilépés" under the
    // lock says why and leaves the browser open on the row; after the lock
    // it stores the row once and hands it on as the pick.
    struct Eset {
        const char *nev;
        Tbongeszo *(*bongeszo)();
        bool uj;
        const char *kod, *szoveg;
        const char *ellenorzes;   // counts the row as typed
    };
    const Eset esetek[] = {
        {"new TEAOR code", [] { return static_cast<Tbongeszo *>(itjsztj); }, true, "0113", "Zöldség",
         "SELECT count(*) FROM itjsztj WHERE KOD = '0113' AND NEV = 'Zöldség'"},
        {"new town", [] { return static_cast<Tbongeszo *>(varosok); }, true, "9021", "Győr",
         "SELECT count(*) FROM varosok WHERE KOD = '9021' AND NEV = 'Győr'"},
        {"renamed town", [] { return static_cast<Tbongeszo *>(varosok); }, false, nullptr, "Budavár",
         "SELECT count(*) FROM varosok WHERE KOD = '1011' AND NEV = 'Budavár'"},
        {"item note", [] { return static_cast<Tbongeszo *>(fforaktar); }, false, nullptr, "friss",
         "SELECT count(*) FROM cikktorzs WHERE KOD = '00001' AND INFORMACIO = 'friss'"},
    };
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.nev);
        Tbongeszo *b = e.bongeszo();
        // The row the user changes is the first (the one he clicks on).
        b->Table1->first();
        QStringList lepesek;
        seam.onModalLive(b->objectName(), [&](Form *) {
            QPushButton *kilepes = nullptr;
            if (auto *k = qobject_cast<Tkodtabla *>(b)) {
                kilepes = k->button1;
                if (e.uj) {
                    kattint(k->BitBtn1);   // "Új"
                    beir(k->DBE_kod, QString::fromLatin1(e.kod));
                } else {
                    kattint(k->BitBtn3);   // "Javít"
                }
                beir(k->DBE_nev, QString::fromUtf8(e.szoveg));
            } else {
                kilepes = fforaktar->button1;
                kattint(b->DBMemo1);
                gepel(QString::fromUtf8(e.szoveg));
            }
            zar();
            kattint(kilepes);
            lepesek << QStringLiteral("under the lock: %1, %2 error(s)")
                           .arg(b->closed() ? "closed" : "open")
                           .arg(seam.errors().size());
            elenged();
            lepesek << QStringLiteral("stored meanwhile: %1").arg(szam(QString::fromUtf8(e.ellenorzes)));
            kattint(kilepes);
            lepesek << QStringLiteral("after the lock: %1").arg(b->closed() ? "closed" : "open");
        });
        Seam::showModal(b);
        EXPECT_EQ(lepesek.join('\n').toStdString(),
                  QStringList({"under the lock: open, 1 error(s)", "stored meanwhile: 0", "after the lock: closed"})
                      .join('\n')
                      .toStdString());
        EXPECT_EQ(szam(QString::fromUtf8(e.ellenorzes)), 1);
        EXPECT_FALSE(b->Table1->editing());
        EXPECT_TRUE(b->valasztott());
        if (e.kod) {
            EXPECT_EQ(b->Table1->fieldByName("KOD").asString(), QString::fromLatin1(e.kod));
        }
        seam.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Zarak, Zarolas,
                         ::testing::Values(Zar{"exclusive", "BEGIN EXCLUSIVE"}, Zar{"reserved", "BEGIN IMMEDIATE"}));
