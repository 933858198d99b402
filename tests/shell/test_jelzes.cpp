// Ending the program from outside: a real SIGTERM to this process, caught by
// the program's own handler and answered in the event loop, while an invoice
// is being typed into the editor on screen (real keys), with nothing in the
// way, while another program holds the database (a second connection's
// BEGIN EXCLUSIVE) or while the disk is full (a small tmpfs); and while the
// program stands idle under the lock. Nothing typed may be lost and no exit
// may pass for clean after losing any: the invoice is finished as "Kész"
// finishes it, or the program stays up, says so, and finishes once the cause
// is gone. The next start tells which invoice was finished so.

#include "application.h"
#include "fixture.h"
#include "kulso_befejezes.h"
#include "schema.h"
#include "uabout_zq.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "ufomenu.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"
#include "urlapok.h"
#include "uraktar.h"
#include "uszamlaszerkeszto.h"
#include "uugyfelek.h"
#include "vevovalasztas.h"
#include "zarolo.h"
#include "paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

namespace {
enum class Akadaly { Nincs, Zar, TeliLemez };

struct Eset {
    const char *nev;
    Akadaly akadaly;
    bool deviza = false;   // a foreign-currency invoice (its list opened by Alt+D)
};
void PrintTo(const Eset &e, std::ostream *os) { *os << e.nev; }

// The timeouts of the waits: the program looks for the cause's going once
// a second.
constexpr int kVaras = 15000;

class Jelzes : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        sql("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Próba Kft', 0)");
        sql("INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, CIM, ADOSZAM, FIZMOD, ATUT_HAT, r_irszam, r_varos,"
            " r_cimnev, r_jelleg, r_hazszam) VALUES ('00001','Alfa Kft','1111','Budapest','Fő utca 1',"
            " '11111111-2-41','Készpénz',0,'1111','Budapest','Fő','utca','1')");
        sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR, MEGYSEG) VALUES ('00001','Kenyér','27',100,'db')");
        // Not the program's second: the test waits for the lock many times.
        Connection::setDefaults(150, false);
        alkalmazas()->onTerminationSignal([this] {
            if (ablak)
                befejezes_jelzesre(ablak.get());
        });
    }
    void TearDown() override
    {
        alkalmazas()->onTerminationSignal({});
        masik.bezar();
        urlapok.reset();
        ablak.reset();
        Connection::setDefaults(Connection::defaultBusyTimeoutMs, false);
        if (!lemez.isEmpty()) {
            QDir::setCurrent(dir.path());
            ::umount2(QFile::encodeName(lemez).constData(), MNT_DETACH);
        }
        DbFixture::TearDown();
    }
    static Application *alkalmazas() { return qobject_cast<Application *>(QCoreApplication::instance()); }

    // The program started in the working directory, its main window on
    // screen; the about box of its exit waits for the program to close it.
    void inditas()
    {
        munkafajl::letrehozas(QDir(Paths::programFolder()).filePath(munkafajl::fajlnev));
        ablak = std::make_unique<Tfomenu>();
        ASSERT_TRUE(ablak->indulhat());
        urlapok = std::make_unique<HosszuEletuUrlapok>(ablak.get());
        ablak->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ablak.get()));
        seam.onModalLive("about_zq", [](Form *f) {
            QPointer<Form> about = f;
            EXPECT_TRUE(QTest::qWaitFor([&] { return !about || about->closed(); }, kVaras))
                << "the about box was left open";
        });
    }

    static void jelzes() { ASSERT_EQ(::kill(::getpid(), SIGTERM), 0); }

    static void billentyu(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }

    // The program's folder on a small tmpfs of its own (only root may mount
    // one): the database and the work file live there.
    bool kis_lemezre()
    {
        const QString hol = path("lemez");
        QDir().mkpath(hol);
        const qint64 meret = QFileInfo(path(databaseFile)).size() + 512 * 1024;
        const QByteArray opciok = "size=" + QByteArray::number(meret);
        if (::mount("tmpfs", QFile::encodeName(hol).constData(), "tmpfs", 0, opciok.constData()) != 0)
            return false;
        lemez = hol;
        conn.disconnect();
        EXPECT_TRUE(QFile::copy(path(databaseFile), hol + "/" + databaseFile));
        QDir::setCurrent(hol);
        Paths::setProgramFolder(hol);
        conn.Database = hol + "/" + databaseFile;
        conn.connect();
        return true;
    }
    // Fills the disk to the last byte.
    void lemez_megtelik()
    {
        QFile f(lemez + "/toltelek");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray darab(4096, 'x');
        while (f.write(darab) == darab.size() && f.flush()) {
        }
        f.close();
    }
    void akadaly_be(Akadaly a)
    {
        if (a == Akadaly::Zar) {
            masik.zar();
        } else if (a == Akadaly::TeliLemez) {
            lemez_megtelik();
        }
    }
    void akadaly_el(Akadaly a)
    {
        if (a == Akadaly::Zar) {
            masik.elenged();
        } else if (a == Akadaly::TeliLemez) {
            QFile::remove(lemez + "/toltelek");
        }
    }

    QStringList munkasorok(Tszamlaszerkeszto *sz)
    {
        QStringList out;
        for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
            if (sz->table1->fieldByName("KESZLET").asFloat() != 0)
                out << sz->table1->fieldByName("CIKKSZAM").asString() + " "
                           + sz->table1->fieldByName("KESZLET").asString();
        sz->table1->first();
        return out;
    }
    QStringList kivulrol_szolt() const
    {
        QStringList out;
        for (const QString &e : seam.errors())
            if (e.contains(QStringLiteral("bezárását kérték")))
                out << e;
        return out;
    }

    std::unique_ptr<Tfomenu> ablak;
    std::unique_ptr<HosszuEletuUrlapok> urlapok;
    Zarolo masik;
    QString lemez;
};

class JelzesSzerkesztovel : public Jelzes, public ::testing::WithParamInterface<Eset> {};
}

TEST_P(JelzesSzerkesztovel, TheInvoiceBeingTypedIsFinishedAsKeszOrTheProgramStaysUpUntilItCanBe)
{
    const Akadaly akadaly = GetParam().akadaly;
    const bool deviza = GetParam().deviza;
    const QString fej = deviza ? "mszkifej_deviza" : "mszkifej";
    const QString tetel = deviza ? "mktet_deviza" : "mktet";
    if (akadaly == Akadaly::TeliLemez && !kis_lemezre())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    masik.adatbazis(QDir::current().filePath(databaseFile));
    inditas();
    vevo_valasztasa(seam, "00001");
    seam.onModal("fforaktar", [](Form *) {
        ASSERT_TRUE(fforaktar->Table1->locate("KOD", "00001", {}));
        fforaktar->kilepes();
    });
    int mutatva = 0;
    QStringList masodszor;
    bool masodszorFut = false;
    seam.onModalLive(deviza ? "szamlaimp1_deviza" : "szamlaimp1", [&](Form *f) {
        auto *sz = static_cast<Tszamlaszerkeszto *>(f);
        QPointer<Form> szerkeszto = f;
        if (++mutatva == 1) {
            billentyu(Qt::Key_V, Qt::AltModifier);   // the customer
            sz->DBGrid1->setFocus();
            sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oCikk);
            billentyu(Qt::Key_Return);               // the item
            ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
            billentyu(Qt::Key_3);                    // its quantity, still in the cell
            akadaly_be(akadaly);
            jelzes();
        } else {
            // Back after the save failed, with everything typed; the program
            // is still up.
            masodszor = munkasorok(sz);
            masodszorFut = ablak->isVisible();
            akadaly_el(akadaly);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !szerkeszto || szerkeszto->closed(); }, kVaras))
            << "the editor was not finished";
    });
    seam.onModalLive(deviza ? "eladasok_deviza" : "eladasok", [&](Form *f) {
        QPointer<Form> lista = f;
        billentyu(Qt::Key_Insert);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lista || lista->closed(); }, kVaras)) << "the list was not closed";
    });
    if (deviza)
        QTest::keyClick(ablak.get(), Qt::Key_D, Qt::AltModifier);
    else
        QTest::keyClick(ablak.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ablak->isVisible(); }, kVaras)) << "the program did not end";

    if (akadaly == Akadaly::Nincs) {
        EXPECT_EQ(mutatva, 1);
        EXPECT_TRUE(kivulrol_szolt().isEmpty()) << seam.errors().join("|").toStdString();
    } else {
        EXPECT_EQ(mutatva, 2);
        EXPECT_EQ(masodszor, QStringList{"00001 3"});
        EXPECT_TRUE(masodszorFut);
        ASSERT_EQ(kivulrol_szolt().size(), 1) << seam.errors().join("|").toStdString();
        EXPECT_TRUE(kivulrol_szolt().first().startsWith(QStringLiteral("A számla nem menthető: ")))
            << kivulrol_szolt().first().toStdString();
    }
    // Stored once, with every step of "Kész": the totals and the tax
    // authority's address parts of the customer.
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM " + fej).toInt(), 1);
    EXPECT_EQ(conn.scalar("SELECT KOD || ' ' || AVKOD || ' ' || r_irszam || ' ' || r_cimnev || ' ' || MINDOSSZESEN "
                          "FROM " + fej).toString(),
              "2019-00001 00001 1111 Fő 381.0");
    EXPECT_EQ(conn.scalar("SELECT group_concat(CIKKSZAM || ' ' || KESZLET) FROM " + tetel).toString(), "00001 3.0");
    // The day's backup was started on the way out.
    ASSERT_FALSE(seam.processes.empty());
    EXPECT_EQ(seam.processes.back().args.value(0), "./mentes.sh");

    // The next start tells which invoice was finished so, once.
    ASSERT_TRUE(QFile::exists(kulso_zaras::fajlnev));
    urlapok.reset();
    ablak.reset();
    seam.clear();
    ablak = std::make_unique<Tfomenu>();
    ASSERT_EQ(seam.messages().size(), 1) << seam.messages().join("|").toStdString();
    EXPECT_TRUE(seam.messages().first().contains(deviza ? QStringLiteral("2019-00001 (devizás számla), 2019.03.15 10:30")
                                                        : QStringLiteral("2019-00001 (belföldi számla), 2019.03.15 10:30")))
        << seam.messages().first().toStdString();
    EXPECT_FALSE(QFile::exists(kulso_zaras::fajlnev));
    ablak.reset();
    seam.clear();
    ablak = std::make_unique<Tfomenu>();
    EXPECT_TRUE(seam.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Akadalyok, JelzesSzerkesztovel,
                         ::testing::Values(Eset{"nothing_in_the_way", Akadaly::Nincs},
                                           Eset{"database_locked", Akadaly::Zar},
                                           Eset{"disk_full", Akadaly::TeliLemez},
                                           Eset{"foreign_invoice_database_locked", Akadaly::Zar, true}));

TEST_F(Jelzes, IdleUnderALockTheExitWaitsSaysSoIsTriedAgainAndEndsOnceTheLockGoes)
{
    masik.adatbazis(path(databaseFile));
    inditas();
    // The farewell sound reads the database.
    rendszeradatok.kellsound = true;
    seam.processes.clear();
    akadaly_be(Akadaly::Zar);
    jelzes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kivulrol_szolt().size() == 1; }, kVaras));
    EXPECT_TRUE(kivulrol_szolt().first().contains(QStringLiteral("egy másik program"))) << kivulrol_szolt().first().toStdString();
    EXPECT_TRUE(ablak->isVisible());
    // The next signal tries again (and is told again while the lock holds).
    jelzes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kivulrol_szolt().size() == 2; }, kVaras));
    EXPECT_TRUE(ablak->isVisible());
    EXPECT_TRUE(seam.processes.empty());
    // The lock gone, the program ends by itself: farewell sound, about box,
    // the day's backup.
    akadaly_el(Akadaly::Zar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ablak->isVisible(); }, kVaras));
    EXPECT_EQ(seam.modalLog.filter("about_zq").size(), 1);
    ASSERT_EQ(seam.processes.size(), 2u);
    EXPECT_TRUE(seam.processes[0].args.value(1).endsWith("hangok/vege.wav"));
    EXPECT_EQ(seam.processes[1].args.value(0), "./mentes.sh");
    EXPECT_EQ(kivulrol_szolt().size(), 2);
    EXPECT_FALSE(QFile::exists(kulso_zaras::fajlnev));
}

TEST_F(Jelzes, ARemarkTypedInTheListIsSavedBeforeTheProgramEndsAndWaitsForTheLock)
{
    sql("INSERT INTO mszkifej (KOD, AVKOD, kod_hosszu) VALUES ('2019-00001', '00001', '2019-00001/BSZ')");
    masik.adatbazis(path(databaseFile));
    inditas();
    bool nyitvaMaradt = false;
    seam.onModalLive("eladasok", [&](Form *f) {
        auto *lista = static_cast<Teladasok *>(f);
        QPointer<Form> l = f;
        lista->DBMemo1->setFocus();
        QTest::keyClicks(lista->DBMemo1, "Hetfon szallitando");
        akadaly_be(Akadaly::Zar);
        jelzes();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kivulrol_szolt().size() == 1; }, kVaras));
        nyitvaMaradt = l && !l->closed() && ablak->isVisible();
        akadaly_el(Akadaly::Zar);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !l || l->closed(); }, kVaras)) << "the list was not closed";
    });
    QTest::keyClick(ablak.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ablak->isVisible(); }, kVaras)) << "the program did not end";
    EXPECT_TRUE(nyitvaMaradt);
    ASSERT_EQ(kivulrol_szolt().size(), 1) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(kivulrol_szolt().first().contains(QStringLiteral("egy másik program")))
        << kivulrol_szolt().first().toStdString();
    EXPECT_EQ(conn.scalar("SELECT MEGJEGYZES FROM mszkifej").toString(), "Hetfon szallitando");
    // No invoice was finished: nothing to tell at the next start.
    EXPECT_FALSE(QFile::exists(kulso_zaras::fajlnev));
}

TEST_F(Jelzes, AnInvoiceKeszWouldRefuseKeepsTheProgramUpUntilTheUserHasFinishedIt)
{
    inditas();
    vevo_valasztasa(seam, "00001");
    bool nyitvaMaradt = false;
    seam.onModalLive("szamlaimp1", [&](Form *f) {
        auto *sz = static_cast<Tszamlaszerkeszto *>(f);
        QPointer<Form> szerkeszto = f;
        billentyu(Qt::Key_V, Qt::AltModifier);
        // The issue date typed away.
        sz->dbe_szamlakelte->setFocus();
        billentyu(Qt::Key_A, Qt::ControlModifier);
        billentyu(Qt::Key_Delete);
        jelzes();
        EXPECT_TRUE(QTest::qWaitFor([&] { return kivulrol_szolt().size() == 1; }, kVaras));
        nyitvaMaradt = szerkeszto && !szerkeszto->closed() && ablak->isVisible();
        // The user types the date and finishes the invoice.
        QTest::keyClicks(sz->dbe_szamlakelte, "2019.03.14");
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    seam.onModalLive("eladasok", [&](Form *f) {
        QPointer<Form> lista = f;
        billentyu(Qt::Key_Insert);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lista || lista->closed(); }, kVaras)) << "the list was not closed";
    });
    QTest::keyClick(ablak.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ablak->isVisible(); }, kVaras)) << "the program did not end";
    EXPECT_TRUE(nyitvaMaradt);
    ASSERT_EQ(kivulrol_szolt().size(), 1) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(kivulrol_szolt().first().contains(Tszamlaszerkeszto::kNincsKelte)) << kivulrol_szolt().first().toStdString();
    EXPECT_EQ(conn.scalar("SELECT KOD || ' ' || strftime('%Y.%m.%d', DATUM) FROM mszkifej").toString(),
              "2019-00001 2019.03.14");
    // The user finished it: nothing to tell at the next start.
    EXPECT_FALSE(QFile::exists(kulso_zaras::fajlnev));
}

TEST_F(Jelzes, ANewCustomerOrItemBeingTypedIsSavedOrTheProgramSaysWhyAndWaitsForTheLock)
{
    // The dialogs save their row as their close box does; under the lock
    // the row cannot be stored, the dialog stays open with what was typed
    // and the program says why once, then stores it when the lock goes.
    struct Eset {
        const char *nev;
        Qt::Key menu;                 // Alt+U customers, Alt+C items
        const char *bongeszo, *parbeszed;
        const char *ellenorzes;
    };
    const Eset esetek[] = {
        {"customer", Qt::Key_U, "fugyfelek", "bevelaimp", "SELECT count(*) FROM ugyfelek WHERE NEV1 = 'Kilepo Kft'"},
        {"item", Qt::Key_C, "fforaktar", "fcikkimp", "SELECT count(*) FROM cikktorzs WHERE NEV = 'Kilepo Kft'"},
    };
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.nev);
        masik.adatbazis(path(databaseFile));
        inditas();
        bool nyitvaMaradt = false;
        QString beirva;
        seam.onModalLive(e.parbeszed, [&](Form *f) {
            QPointer<Form> d = f;
            auto *nev = f->findChild<QWidget *>(e.menu == Qt::Key_U ? "DBEnev" : "EditNEV");
            ASSERT_NE(nev, nullptr);
            nev->setFocus();
            QTest::keyClick(nev, Qt::Key_A, Qt::ControlModifier);   // over what a new row starts with
            QTest::keyClicks(nev, QStringLiteral("Kilepo Kft"));
            akadaly_be(Akadaly::Zar);
            jelzes();
            EXPECT_TRUE(QTest::qWaitFor([&] { return kivulrol_szolt().size() == 1; }, kVaras));
            nyitvaMaradt = d && d->isVisible() && !d->closed() && ablak->isVisible();
            if (auto *le = qobject_cast<QLineEdit *>(nev))
                beirva = le->text();
            akadaly_el(Akadaly::Zar);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d || d->closed(); }, kVaras)) << "the dialog was not finished";
        });
        seam.onModalLive(e.bongeszo, [&](Form *f) {
            QPointer<Form> b = f;
            billentyu(Qt::Key_Insert);   // "Új"
            EXPECT_TRUE(QTest::qWaitFor([&] { return !b || b->closed(); }, kVaras)) << "the browser was not closed";
        });
        QTest::keyClick(ablak.get(), e.menu, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ablak->isVisible(); }, kVaras)) << "the program did not end";
        EXPECT_TRUE(nyitvaMaradt);
        EXPECT_EQ(beirva, QStringLiteral("Kilepo Kft"));
        ASSERT_EQ(kivulrol_szolt().size(), 1) << seam.errors().join("|").toStdString();
        EXPECT_TRUE(kivulrol_szolt().first().contains(QStringLiteral("Az adatsor nem menthető")))
            << kivulrol_szolt().first().toStdString();
        EXPECT_EQ(conn.scalar(e.ellenorzes).toInt(), 1);
        urlapok.reset();
        ablak.reset();
        seam.clear();
    }
}
