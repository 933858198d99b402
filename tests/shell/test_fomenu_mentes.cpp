// The main window's backups: the day's backup at close, the quick-backup
// button, the menu's backup form and the restore command.

#include "connection.h"
#include "esemenyek.h"
#include "fixture.h"
#include "mentesek.h"
#include "schema.h"
#include "udolgozom.h"
#include "ufomenu.h"
#include "umentes.h"
#include "urendszeradatok.h"
#include "uvisszatoltes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
class FomenuMentesTest : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;
        DbFixture::SetUp();
        sql("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Próba Kft.', 0)");
        copyAsset(QStringLiteral("scripts/mentes.sh"));
        // A restore asks the program beside the script about the data.
        ASSERT_TRUE(QFile::link(QStringLiteral(SZAMLA_PROGRAM), path("szamla")));
        w = std::make_unique<Tfomenu>();
        w->show();
        seam.clear();
    }
    void TearDown() override
    {
        w.reset();
        DbFixture::TearDown();
    }
    QString napiArchivum() const { return mentesek::archivum(dir.path(), QStringLiteral("A190315_fpsz41x")); }
    std::unique_ptr<Tfomenu> w;
};

TEST_F(FomenuMentesTest, FirstCloseOfTheDayStartsTheBackupAndLaterClosesDoNot)
{
    w->close();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(seam.processes.size(), 1u);
    EXPECT_FALSE(seam.processes[0].waited);   // the program ends without waiting
    EXPECT_EQ(QStringList{seam.processes[0].program} + seam.processes[0].args,
              QStringList({"sh", "./mentes.sh", "A190315_fpsz41x", "backup", ">", "hiba.txt"}));
    EXPECT_EQ(seam.modelessLog, QStringList({"fmentes"}));
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_FALSE(rendszeradatok.csendes);

    // The script wrote the day's archive: the next close starts nothing.
    QFile a(napiArchivum());
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("x");
    a.close();
    auto masik = std::make_unique<Tfomenu>();
    masik->show();
    seam.clear();
    masik->close();
    EXPECT_TRUE(seam.processes.empty());
    // A new day backs up again.
    seam.clock = seam.clock.addDays(1);
    auto harmadik = std::make_unique<Tfomenu>();
    harmadik->show();
    seam.clear();
    harmadik->close();
    ASSERT_EQ(seam.processes.size(), 1u);
    EXPECT_EQ(seam.processes[0].args.value(1), "A190316_fpsz41x");
}

TEST_F(FomenuMentesTest, QuickBackupWaitsAndReportsOnlyAReadableArchive)
{
    seam.runner = &TestSeam::runForReal;
    kattintas(w->BitBtn_gyorsadatmentes);
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(seam.messages(), QStringList({QStringLiteral("Az automatikus adatmentés elkészült.\rA190315_fpsz41x")}));
    EXPECT_TRUE(QFileInfo::exists(napiArchivum()));
    ASSERT_FALSE(seam.processes.empty());
    EXPECT_TRUE(seam.processes[0].waited);
    EXPECT_EQ(seam.processes[0].args.value(1), "A190315_fpsz41x");
    EXPECT_FALSE(rendszeradatok.csendes);
    EXPECT_TRUE(w->isVisible());

    // A failing script: an error, no success message, the window goes on.
    seam.clear();
    seam.runner = [](const TestSeam::Process &) { return 2; };
    kattintas(w->BitBtn_gyorsadatmentes);
    EXPECT_TRUE(seam.messages().isEmpty());
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors()[0].startsWith(QStringLiteral("Az adatmentés nem sikerült")));
    EXPECT_FALSE(rendszeradatok.csendes);
    EXPECT_TRUE(w->isVisible());
}

// The texts the busy window's line showed each time it was painted.
class Festesek : public QObject {
public:
    QStringList szovegek;
    std::function<void(const QString &)> festeskor;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            const QString t = static_cast<QLabel *>(o)->text();
            szovegek << t;
            if (festeskor)
                festeskor(t);
        }
        return false;
    }
};

// Another program holds the database with BEGIN EXCLUSIVE when the user
// presses "Gyors adatmentés": the busy window paints what the backup waits
// for at once, before any script runs; the other program lets go while it
// waits, and the backup is made and reported.
TEST_F(FomenuMentesTest, QuickBackupUnderAnotherProgramsLockPaintsTheWaitAtOnce)
{
    seam.runner = &TestSeam::runForReal;
    Tdolgozom busy(w.get());
    dolgozom = &busy;
    struct Vissza {
        ~Vissza() { dolgozom = nullptr; }
    } vissza;
    Festesek festesek;
    busy.mitcsinalok->installEventFilter(&festesek);

    Connection masik;
    masik.Database = path(Schema::databaseFile);
    masik.connect();
    masik.executeDirect(QStringLiteral("BEGIN EXCLUSIVE"));
    size_t inditasokAddig = 99;
    festesek.festeskor = [&](const QString &t) {
        if (t.startsWith(QStringLiteral("Egy másik program zárolja az adatbázist")) && masik.connected()) {
            inditasokAddig = seam.processes.size();
            EXPECT_TRUE(busy.isVisible());
            masik.disconnect();   // its transaction ends with it
        }
    };
    kattintas(w->BitBtn_gyorsadatmentes);

    EXPECT_EQ(inditasokAddig, 0u);
    ASSERT_FALSE(festesek.szovegek.isEmpty());
    EXPECT_EQ(festesek.szovegek.first(), QStringLiteral("Adatmentés folyamatban: A190315_fpsz41x"));
    EXPECT_TRUE(festesek.szovegek.contains(QStringLiteral("Egy másik program zárolja az adatbázist: várakozás még "
                                                          "legfeljebb 5 mp…")));
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(seam.messages(), QStringList({QStringLiteral("Az automatikus adatmentés elkészült.\rA190315_fpsz41x")}));
    EXPECT_TRUE(QFileInfo::exists(napiArchivum()));
    EXPECT_FALSE(busy.isVisible());
}

TEST_F(FomenuMentesTest, MenuOpensTheBackupForm)
{
    seam.runner = &TestSeam::runForReal;
    seam.onModal("fmentes", [](Form *f) {
        auto *m = static_cast<Tfmentes *>(f);
        EXPECT_EQ(m->mentesnev->text(), "m190315_1030_fpsz41x");
        kattintas(m->bt_mentes);
        kattintas(m->button1);
    });
    w->MenuItem14->trigger();
    EXPECT_EQ(seam.modalLog, QStringList({"fmentes"}));
    EXPECT_EQ(seam.messages(), QStringList({QStringLiteral("Az adatmentés befejeződött.")}));
    EXPECT_TRUE(QFileInfo::exists(mentesek::archivum(dir.path(), "m190315_1030_fpsz41x")));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FomenuMentesTest, RestoreAskedNoKeepsTheProgramRunning)
{
    seam.answers.push_back(false);
    w->MenuItem15->trigger();
    ASSERT_EQ(seam.questions().size(), 1);
    EXPECT_EQ(seam.questions()[0], QStringLiteral(" Valóban betölti a korábban készített adatmentést ?\n"
                                                  "Ha ezt a pontot futtatja, felülíródnak adatai a korábbiakkal.\n"));
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(seam.processes.empty());
}

TEST_F(FomenuMentesTest, LeavingTheRestoreFormEndsTheProgramWithTheDaysBackup)
{
    seam.answers.push_back(true);
    seam.onModal("fvisszatoltes", [](Form *f) { kattintas(static_cast<Tfvisszatoltes *>(f)->button1); });
    w->MenuItem15->trigger();
    EXPECT_EQ(seam.modalLog, QStringList({"fvisszatoltes"}));
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(seam.processes.size(), 1u);
    EXPECT_EQ(seam.processes[0].args.value(2), "backup");
}

// An archive whose database holds only a table `system(x)`: the restore
// says why the program could not run on it and that nothing changed, the
// form stays for another pick, no restart is asked for; leaving it ends the
// program as ever, with the day's backup, on the data it had.
TEST_F(FomenuMentesTest, RestoreOfADatabaseTheProgramCannotRunOnChangesNothing)
{
    seam.runner = &TestSeam::runForReal;
    QDir().mkpath(path("x"));
    {
        QFile(path("x/" + Schema::databaseFile)).open(QIODevice::WriteOnly);
        Connection c;
        c.Database = path("x/" + Schema::databaseFile);
        c.connect();
        c.executeDirect(QStringLiteral("CREATE TABLE system (x); INSERT INTO system VALUES (1)"));
        c.disconnect();
    }
    const QString archivum = mentesek::archivum(dir.path(), "csakrendszer");
    QDir().mkpath(path("mentes"));
    ASSERT_EQ(TestSeam::runForReal({"tar", {"-cJf", archivum, "-C", path("x"), Schema::databaseFile}}), 0);
    QDir(path("x")).removeRecursively();
    QFile db(path(Schema::databaseFile));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray elotte = db.readAll();
    db.close();

    seam.answers.push_back(true);
    seam.onModal("fvisszatoltes", [&](Form *f) {
        auto *v = static_cast<Tfvisszatoltes *>(f);
        v->mentesnev->setText(archivum);
        kattintas(v->bt_mentes);
        EXPECT_FALSE(v->closed());
        EXPECT_FALSE(v->betoltes_indult);
        kattintas(v->button1);
    });
    w->MenuItem15->trigger();
    EXPECT_EQ(seam.errors(),
              QStringList({QStringLiteral("A mentés nem tölthető be: a mentésben az adatbázis nem a számlázó programé: "
                                          "a(z) „system” táblából hiányzik a(z) „AKTEV” mező.\r"
                                          "A jelenlegi adatok változatlanok.")}));
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_FALSE(w->isVisible());
    // No restart; the day's backup of the data as it was.
    ASSERT_FALSE(seam.processes.empty());
    EXPECT_EQ(seam.processes.back().args.value(2), "backup");
    EXPECT_EQ(seam.processes.back().args.value(1), "A190315_fpsz41x");
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), elotte);
    EXPECT_EQ(QDir(path("mentes")).entryList(QDir::Files), QStringList({"backup-csakrendszer.tar.xz"}));
}

TEST_F(FomenuMentesTest, RestoreEndsTheProgramWithTheRestartAndNoBackup)
{
    seam.runner = &TestSeam::runForReal;
    ASSERT_EQ(mentesek::mentes(QStringLiteral("regi")), QString());
    sql("UPDATE system SET TULAJDONOS = 'Változott'");
    seam.clear();
    seam.answers.push_back(true);
    const QString archivum = mentesek::archivum(dir.path(), "regi");
    seam.onModal("fvisszatoltes", [&](Form *f) {
        auto *v = static_cast<Tfvisszatoltes *>(f);
        v->mentesnev->setText(archivum);
        kattintas(v->bt_mentes);
    });
    w->MenuItem15->trigger();
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_FALSE(w->isVisible());
    ASSERT_FALSE(seam.processes.empty());
    // The restart is the last launch: nothing was backed up at close.
    EXPECT_EQ(QStringList{seam.processes.back().program} + seam.processes.back().args,
              mentesek::ujrainditas_parancs());
    EXPECT_FALSE(QFileInfo::exists(napiArchivum()));
    conn.disconnect();
    conn.connect();
    EXPECT_EQ(scalar("SELECT TULAJDONOS FROM system").toString(), QStringLiteral("Próba Kft."));
}
}
