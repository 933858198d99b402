// Backup and restore: names from the clock, the launches of the script, the
// checks of an archive, the backup and restore forms, and a real round trip
// through assets/scripts/mentes.sh while the database is held open, with
// the built program beside it (the script asks it about what it restores).

#include "adatbazis_vizsgalat.h"
#include "dataset.h"
#include "esemenyek.h"
#include "feltetel.h"
#include "fixture.h"
#include "mentes_kornyezet.h"
#include "mentesek.h"
#include "ptgszlah.h"
#include "schema.h"
#include "umentes.h"
#include "uvisszatoltes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

struct TesztKornyezet : Mentes_kornyezet {
    bool csendesen = false;
    int betu = 9;
    int varakozas = 5000;
    QStringList dolgozik;   // texts shown in the busy window
    QStringList allasok;    // texts of the busy window while it waits
    std::function<void()> allaskor;   // runs when the busy window says it waits
    int befejezve = 0;
    bool csendes() const override { return csendesen; }
    int betumeret() const override { return betu; }
    int zar_varakozas_ms() const override { return varakozas; }
    void dolgozom(const QString &mit) override { dolgozik << mit; }
    void dolgozom_allas(const QString &mit, int hol, int max) override
    {
        EXPECT_LE(hol, max);
        allasok << mit;
        if (allaskor)
            allaskor();
    }
    void dolgozom_vege() override { ++befejezve; }
};

QStringList parancssor(const TestSeam::Process &p) { return QStringList{p.program} + p.args; }

QByteArray ujjlenyomat(const QString &fajl)
{
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class MentesTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        copyAsset(QStringLiteral("scripts/mentes.sh"));
        ASSERT_TRUE(QFile::link(QStringLiteral(SZAMLA_PROGRAM), path("szamla")));
        seam.runner = &TestSeam::runForReal;
        ugyfel(QStringLiteral("U0001"), QStringLiteral("Első Kft."));
    }
    void ugyfel(const QString &kod, const QString &nev)
    {
        conn.exec(QStringLiteral("INSERT INTO ugyfelek (KOD, NEV1) VALUES (?, ?)"), {kod, nev});
    }
    QStringList ugyfelek()
    {
        QStringList out;
        Statement st(conn, QStringLiteral("SELECT NEV1 FROM ugyfelek ORDER BY KOD"));
        while (st.step())
            out << st.text(0);
        return out;
    }
    QString archivum(const QString &nev) const { return mentesek::archivum(dir.path(), nev); }
    // The launches that ran the script, as command lines.
    QList<QStringList> szkriptek() const
    {
        QList<QStringList> out;
        for (const auto &p : seam.processes)
            if (p.program == "sh")
                out << parancssor(p);
        return out;
    }
    TesztKornyezet kornyezet;
};

// Runs the script as the program runs it, waiting, with its output.
int szkriptFut(const QStringList &p, QString *kimenet)
{
    const TestSeam::Process proc{p.first(), p.mid(1)};
    const int rc = TestSeam::runForReal(proc);
    *kimenet = proc.output;
    return rc;
}

QString mentesFixturak() { return QStringLiteral(SZAMLA_TESTDATA "/maintenance/mentesek/"); }

// What a folder holds, names with the hash of each file, links as their
// target: to see that nothing in it changed.
QStringList mappaKep(const QString &mappa)
{
    QStringList out;
    for (const QFileInfo &fi :
         QDir(mappa).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        out << fi.fileName() + QLatin1Char(' ')
                   + (fi.isSymLink() ? fi.symLinkTarget() : QString::fromLatin1(ujjlenyomat(fi.filePath()).toHex()));
    return out;
}

// The work folders the script leaves: mentes/.mentes.* and ./.visszatoltes.*.
QStringList munkamappak(const QString &munkakonyvtar)
{
    QStringList out;
    for (const QString &m : QDir(munkakonyvtar + "/mentes").entryList({".mentes.*"}, QDir::Dirs | QDir::Hidden))
        out << "mentes/" + m;
    for (const QString &m : QDir(munkakonyvtar).entryList({".visszatoltes.*"}, QDir::Dirs | QDir::Hidden))
        out << m;
    out.sort();
    return out;
}

TEST(MentesNevek, FromTheClock)
{
    struct Eset {
        QDateTime ido;
        const char *javasolt, *napi, *elozo;
    } esetek[] = {
        {{QDate(2019, 2, 28), QTime(14, 5, 9)}, "m190228_1405_fpsz41x", "A190228_fpsz41x", "V190228_140509_fpsz41x"},
        {{QDate(2009, 1, 5), QTime(3, 7, 0)}, "m090105_0307_fpsz41x", "A090105_fpsz41x", "V090105_030700_fpsz41x"},
        {{QDate(2020, 12, 31), QTime(0, 0, 0)}, "m201231_0000_fpsz41x", "A201231_fpsz41x", "V201231_000000_fpsz41x"},
        {{QDate(2100, 10, 1), QTime(23, 59, 59)}, "m001001_2359_fpsz41x", "A001001_fpsz41x",
         "V001001_235959_fpsz41x"},
    };
    for (const Eset &e : esetek) {
        EXPECT_EQ(mentesek::javasolt_nev(e.ido), e.javasolt);
        EXPECT_EQ(mentesek::napi_nev(e.ido), e.napi);
        EXPECT_EQ(mentesek::elozo_nev(e.ido), e.elozo);
    }
    EXPECT_EQ(mentesek::archivum("/home/x", "A190228_fpsz41x"), "/home/x/mentes/backup-A190228_fpsz41x.tar.xz");
}

TEST(MentesParancsok, NameAndArchiveGoAsOneArgumentEach)
{
    EXPECT_EQ(mentesek::mentes_parancs("heti mentés"),
              QStringList({"sh", "./mentes.sh", "heti mentés", "backup", ">", "hiba.txt"}));
    EXPECT_EQ(mentesek::visszatoltes_parancs("/home/a b/mentes/backup-x y.tar.xz"),
              QStringList({"sh", "./mentes.sh", "/home/a b/mentes/backup-x y.tar.xz", "restore", ">", "hiba.txt"}));
    EXPECT_EQ(mentesek::ujrainditas_parancs(), QStringList({"sh", "./mentes.sh", "restart", ">", "hiba.txt"}));
}

TEST_F(MentesTest, FormProposesTheNameAndMakesTheFolder)
{
    seam.clock = QDateTime(QDate(2019, 2, 28), QTime(14, 5, 30));
    Tfmentes f(kornyezet);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Adatmentés készítése háttértárolóra"));
    EXPECT_EQ(f.mentesnev->text(), "m190228_1405_fpsz41x");
    EXPECT_EQ(f.edcelnev->text(), "./mentes");
    EXPECT_TRUE(QFileInfo(path("mentes")).isDir());
    EXPECT_TRUE(seam.processes.empty());
    // Creating it again where the folder exists is no error.
    Tfmentes masodik(kornyezet);
    EXPECT_TRUE(seam.errors().isEmpty());
}

// The user types a name with a blank and clicks the button: the real script
// backs up the database that the fixture's connection holds open.
TEST_F(MentesTest, BackupOfTheOpenDatabaseIsMadeAndReadBack)
{
    Tfmentes f(kornyezet);
    f.show();
    f.mentesnev->setFocus();
    f.mentesnev->selectAll();
    gepeles(f.mentesnev, QStringLiteral("heti mentés"));
    ASSERT_EQ(f.mentesnev->text(), QStringLiteral("heti mentés"));
    kattintas(f.bt_mentes);

    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(seam.messages(), QStringList({QStringLiteral("Az adatmentés befejeződött.")}));
    const QString a = archivum(QStringLiteral("heti mentés"));
    EXPECT_TRUE(QFileInfo::exists(a));
    ASSERT_EQ(seam.processes.size(), 2u);
    EXPECT_TRUE(seam.processes[0].waited);
    EXPECT_EQ(parancssor(seam.processes[0]),
              QStringList({"sh", "./mentes.sh", QStringLiteral("heti mentés"), "backup", ">", "hiba.txt"}));
    // The read-back: tar lists the new archive to its end (nothing unpacked).
    EXPECT_EQ(seam.processes[1].program, "tar");
    EXPECT_TRUE(seam.processes[1].args.contains(a));
    EXPECT_TRUE(seam.processes[1].args.contains("-t"));
    EXPECT_EQ(kornyezet.dolgozik, QStringList({QStringLiteral("Adatmentés folyamatban: heti mentés")}));
    EXPECT_EQ(kornyezet.befejezve, 1);
    EXPECT_TRUE(f.isVisible());   // the form stays until "Kilépés"
    kattintas(f.button1);
    EXPECT_TRUE(f.closed());

    // The archive holds the data and nothing else is left in the folder.
    EXPECT_EQ(mentesek::archivum_hiba(a), QString());
    EXPECT_EQ(QDir(path("mentes")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("backup-heti mentés.tar.xz")}));
}

// By keyboard: Enter in the name backs up, Esc leaves; the key goes to the
// widget that has the focus.
TEST_F(MentesTest, EnterInTheNameBacksUpAndEscLeaves)
{
    Tfmentes f(kornyezet);
    f.show();
    f.activateWindow();
    f.mentesnev->setFocus();
    QWidget *fokusz = QApplication::focusWidget() ? QApplication::focusWidget() : f.mentesnev;
    billentyu(fokusz, Qt::Key_End);
    gepeles(fokusz, QStringLiteral("_b"));
    billentyu(fokusz, Qt::Key_Return);
    EXPECT_EQ(seam.messages(), QStringList({QStringLiteral("Az adatmentés befejeződött.")}));
    EXPECT_TRUE(QFileInfo::exists(archivum("m190315_1030_fpsz41x_b")));
    EXPECT_FALSE(f.closed());
    billentyu(fokusz, Qt::Key_Escape);
    EXPECT_TRUE(f.closed());

    Tfvisszatoltes v(kornyezet);
    v.show();
    v.BitBtn1->setFocus();
    billentyu(v.BitBtn1, Qt::Key_Escape);
    EXPECT_TRUE(v.closed());
    EXPECT_FALSE(v.betoltes_indult);

    // Enter on a focused button presses it.
    Tfmentes g(kornyezet);
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.button1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), g.button1);
    billentyu(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(g.closed());
}

TEST_F(MentesTest, QuietBackupShowsNoMessage)
{
    kornyezet.csendesen = true;
    Tfmentes f(kornyezet);
    EXPECT_TRUE(f.mentes());
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_TRUE(QFileInfo::exists(archivum(f.mentesnev->text())));
}

// Another program holds the database with BEGIN EXCLUSIVE while the user
// backs up: the busy window says at once what the backup waits for, the
// wait is short, and when the lock stays the message says why in Hungarian;
// no script is started. When the other program lets go during the wait,
// the backup goes on and is made.
TEST_F(MentesTest, ABackupUnderAnotherProgramsLockWaitsBrieflyAndSaysWhy)
{
    Connection masik;
    masik.Database = path(Schema::databaseFile);
    masik.connect();
    masik.executeDirect(QStringLiteral("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(mentesek::zarolva(path(Schema::databaseFile)));

    kornyezet.varakozas = 300;
    Tfmentes f(kornyezet);
    f.mentesnev->setText(QStringLiteral("zarolt"));
    // The first word about the wait comes before any script runs.
    size_t inditasokKoraban = 99;
    kornyezet.allaskor = [&] {
        if (inditasokKoraban == 99)
            inditasokKoraban = seam.processes.size();
    };
    EXPECT_FALSE(f.mentes());
    EXPECT_EQ(inditasokKoraban, 0u);
    ASSERT_FALSE(kornyezet.allasok.isEmpty());
    EXPECT_EQ(kornyezet.allasok.first(), QStringLiteral("Egy másik program zárolja az adatbázist: várakozás még "
                                                        "legfeljebb 1 mp…"));
    EXPECT_TRUE(seam.processes.empty());
    EXPECT_EQ(seam.errors(), QStringList({QStringLiteral(
                                 "Az adatmentés nem sikerült: az adatbázist egy másik program zárolja (éppen ír bele), "
                                 "és 1 másodperc alatt sem engedte el; próbálja újra, amikor az a program befejezte a "
                                 "munkáját.")}));
    EXPECT_EQ(kornyezet.befejezve, 1);
    EXPECT_FALSE(QFileInfo::exists(archivum("zarolt")));

    // The other program commits while the busy window says it waits.
    seam.clear();
    kornyezet.allasok.clear();
    kornyezet.varakozas = 60000;
    kornyezet.allaskor = [&] {
        if (masik.inTransaction() || masik.connected())
            masik.disconnect();   // its transaction ends with it
    };
    EXPECT_TRUE(f.mentes());
    // The wait, then the busy window's own text again.
    ASSERT_EQ(kornyezet.allasok.size(), 2);
    EXPECT_EQ(kornyezet.allasok[1], QStringLiteral("Adatmentés folyamatban: zarolt"));
    EXPECT_EQ(seam.messages(), QStringList({QStringLiteral("Az adatmentés befejeződött.")}));
    EXPECT_TRUE(QFileInfo::exists(archivum("zarolt")));
}

// The script, as the backup at close runs it with no window to wait on,
// waits a few seconds for a writer and then says why in Hungarian; the
// tool's own English words go to the file only.
TEST_F(MentesTest, TheScriptSaysInHungarianThatTheDatabaseIsLocked)
{
    Connection masik;
    masik.Database = path(Schema::databaseFile);
    masik.connect();
    masik.executeDirect(QStringLiteral("BEGIN EXCLUSIVE"));
    QString kimenet;
    EXPECT_EQ(szkriptFut(mentesek::mentes_parancs(QStringLiteral("kilepeskor")), &kimenet), 1);
    const QStringList sorok = kimenet.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(sorok.isEmpty());
    EXPECT_EQ(sorok.first(), QStringLiteral("mentes.sh: az adatbázis nem másolható: az adatbázist egy másik program "
                                            "zárolja (éppen ír bele)"));
    for (const QString &sor : sorok.mid(1))
        EXPECT_TRUE(sor.startsWith(QStringLiteral("részletek: "))) << sor.toStdString();
    masik.disconnect();
    seam.clear();
    seam.runner = [&](const TestSeam::Process &p) {
        p.output = kimenet;
        return 1;
    };
    EXPECT_EQ(mentesek::mentes(QStringLiteral("kilepeskor")),
              QStringLiteral("a mentes.sh hibával állt le (kód: 1): az adatbázis nem másolható: az adatbázist egy "
                             "másik program zárolja (éppen ír bele)"));
    EXPECT_FALSE(QFileInfo::exists(archivum("kilepeskor")));
}

// A backup that did not give a sound archive is never reported as done,
// quiet or not.
TEST_F(MentesTest, FailedBackupsAreReportedNeverAsDone)
{
    struct Eset {
        const char *nev;
        std::function<void()> elo;
        const char *uzenetben;
        size_t inditasok;
    } esetek[] = {
        {"A190315_fpsz41x", [this] { seam.runner = [](const TestSeam::Process &) { return 1; }; },
         "hibával állt le (kód: 1)", 1},
        {"A190315_fpsz41x", [this] { seam.runner = [](const TestSeam::Process &) { return -1; }; },
         "nem indítható el", 1},
        {"A190315_fpsz41x", [this] { seam.runner = [](const TestSeam::Process &) { return 0; }; },
         "nem készült el", 1},
        {"A190315_fpsz41x",
         [this] {
             // The script says it is done but leaves a torn archive.
             seam.runner = [this](const TestSeam::Process &p) {
                 if (p.program == "sh") {
                     QFile f(archivum("A190315_fpsz41x"));
                     EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                     f.write("\xFD" "7zXZ torn");
                     return 0;
                 }
                 return TestSeam::runForReal(p);
             };
         },
         "az elkészült mentés hibás", 2},
        {"", [] {}, "nincs megadva", 0},
        {"a/b", [] {}, "/ jel", 0},
        {"A190315_fpsz41x", [this] { QFile::remove(path("mentes.sh")); }, "nem található", 0},
    };
    for (Eset &e : esetek) {
        SCOPED_TRACE(e.uzenetben);
        seam.clear();
        seam.runner = &TestSeam::runForReal;
        QFile::remove(archivum("A190315_fpsz41x"));
        e.elo();
        for (bool csendes : {false, true}) {
            seam.clear();
            kornyezet.csendesen = csendes;
            Tfmentes f(kornyezet);
            f.mentesnev->setText(QString::fromUtf8(e.nev));
            EXPECT_FALSE(f.mentes());
            EXPECT_TRUE(seam.messages().isEmpty());
            ASSERT_EQ(seam.errors().size(), 1);
            EXPECT_TRUE(seam.errors()[0].startsWith(QStringLiteral("Az adatmentés nem sikerült: ")));
            EXPECT_TRUE(seam.errors()[0].contains(QString::fromUtf8(e.uzenetben))) << seam.errors()[0].toStdString();
            EXPECT_EQ(seam.processes.size(), e.inditasok);
        }
        copyAsset(QStringLiteral("scripts/mentes.sh"));
    }
}

// Backup, change, restore: the data is as it was, the data of before the
// restore is kept, and the connection stays closed for the restart.
TEST_F(MentesTest, RealRoundTripWhileTheDatabaseIsOpen)
{
    // A dataset keeps the table open as the program's forms do.
    Dataset lista(&conn, QStringLiteral("ugyfelek"));
    lista.open();
    ASSERT_EQ(mentesek::mentes(QStringLiteral("elso")), QString());
    ugyfel(QStringLiteral("U0002"), QStringLiteral("Második Bt."));
    conn.exec(QStringLiteral("UPDATE ugyfelek SET NEV1 = 'Átnevezett' WHERE KOD = 'U0001'"));
    ASSERT_EQ(ugyfelek(), QStringList({QStringLiteral("Átnevezett"), QStringLiteral("Második Bt.")}));

    seam.clear();
    const mentesek::Visszatoltes v = mentesek::visszatoltes(archivum("elso"), conn, seam.clock);
    ASSERT_EQ(v.allapot, mentesek::Visszatoltes::Sikeres) << v.ok.toStdString();
    EXPECT_FALSE(conn.connected());
    EXPECT_FALSE(lista.active());
    const QString elozo = archivum("V190315_103000_fpsz41x");
    EXPECT_EQ(v.elozo, elozo);
    const QList<QStringList> sorrend = szkriptek();
    ASSERT_EQ(sorrend.size(), 2);
    EXPECT_EQ(sorrend[0], QStringList({"sh", "./mentes.sh", "V190315_103000_fpsz41x", "backup", ">", "hiba.txt"}));
    EXPECT_EQ(sorrend[1], QStringList({"sh", "./mentes.sh", archivum("elso"), "restore", ">", "hiba.txt"}));
    // The archive was checked before anything was started.
    EXPECT_EQ(seam.processes.front().program, "tar");

    conn.connect();
    EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft.")}));
    EXPECT_FALSE(QFileInfo::exists(path(Schema::databaseFile + "-journal")));

    // The kept archive brings the changed data back the same way.
    const mentesek::Visszatoltes vissza =
        mentesek::visszatoltes(elozo, conn, seam.clock.addSecs(60));
    ASSERT_EQ(vissza.allapot, mentesek::Visszatoltes::Sikeres) << vissza.ok.toStdString();
    conn.connect();
    EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Átnevezett"), QStringLiteral("Második Bt.")}));
}

// A backup taken while the program is half way through a change holds the
// data as it was before the change: never a torn copy.
TEST_F(MentesTest, BackupDuringAnOpenChangeHoldsTheCommittedData)
{
    conn.transaction([&] {
        ugyfel(QStringLiteral("U0002"), QStringLiteral("Félkész"));
        ASSERT_EQ(mentesek::mentes(QStringLiteral("kozben")), QString());
    });
    ASSERT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft."), QStringLiteral("Félkész")}));
    const mentesek::Visszatoltes v = mentesek::visszatoltes(archivum("kozben"), conn, seam.clock);
    ASSERT_EQ(v.allapot, mentesek::Visszatoltes::Sikeres) << v.ok.toStdString();
    conn.connect();
    EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft.")}));
}

// Archives that cannot be restored are refused and the database stays open
// and unchanged to the byte. What the listing shows (nothing unpacked) is
// refused before anything starts; what only the unpacked database shows
// (damage, a schema the program cannot run on or does not hold) is refused
// by the script before its swap, which the program takes as nothing
// changed: the connection is open again and the archive of before, made
// for nothing, is gone. The script alone refuses each the same way.
TEST_F(MentesTest, DamagedArchivesAreRefusedAndTheDataStays)
{
    ASSERT_EQ(mentesek::mentes(QStringLiteral("jo")), QString());
    QFile jo(archivum("jo"));
    ASSERT_TRUE(jo.open(QIODevice::ReadOnly));
    const QByteArray tartalom = jo.readAll();
    jo.close();

    auto fajl = [this](const QString &nev, const QByteArray &bajtok) {
        QFile f(path("mentes/" + nev));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bajtok);
        return f.fileName();
    };
    // An archive of the files given (name, content), packed by tar.
    auto archivumBelole = [this](const QString &nev, const QList<QPair<QString, QByteArray>> &fajlok) {
        QDir(path("x")).removeRecursively();
        QDir().mkpath(path("x"));
        QStringList nevek;
        for (const auto &f : fajlok) {
            QFile k(path("x/" + f.first));
            EXPECT_TRUE(k.open(QIODevice::WriteOnly));
            k.write(f.second);
            nevek << f.first;
        }
        const QString a = path("mentes/" + nev);
        EXPECT_EQ(TestSeam::runForReal({"tar", QStringList{"-cJf", a, "-C", path("x")} + nevek}), 0);
        QDir(path("x")).removeRecursively();
        return a;
    };
    auto bajtjai = [](const QString &f) {
        QFile k(f);
        return k.open(QIODevice::ReadOnly) ? k.readAll() : QByteArray();
    };
    // The program's own database with a change made by SQL, as its archive.
    auto modositott = [&](const QString &nev, const QString &sql) {
        QDir().mkpath(path("m"));
        const QString f = path("m/" + Schema::databaseFile);
        QFile::remove(f);
        EXPECT_TRUE(QFile::copy(path(Schema::databaseFile), f));
        Connection c;
        c.Database = f;
        c.connect();
        c.executeDirect(sql);
        c.disconnect();
        const QByteArray db = bajtjai(f);
        QDir(path("m")).removeRecursively();
        return archivumBelole(nev, {{Schema::databaseFile, db}});
    };
    QByteArray serult = bajtjai(path(Schema::databaseFile));
    serult.replace(4096, 4096, QByteArray(4096, '\x5A'));   // a page overwritten
    auto ujAdatbazis = [this, &bajtjai](const QString &sql) {
        QFile::remove(path("uj.db"));
        QFile(path("uj.db")).open(QIODevice::WriteOnly);
        Connection c;
        c.Database = path("uj.db");
        c.connect();
        c.executeDirect(sql);
        c.disconnect();
        return bajtjai(path("uj.db"));
    };
    const QByteArray idegen = ujAdatbazis(QStringLiteral("CREATE TABLE masik (x)"));
    const QByteArray csakRendszer = ujAdatbazis(QStringLiteral("CREATE TABLE system (x)"));
    const QString db = Schema::databaseFile;

    struct Eset {
        QString archivum;
        const char *ok;
        bool szkripttel;   // only the unpacked database shows it
    } esetek[] = {
        {QString(), "nincs megadva", false},
        {path("mentes/nincs-ilyen.tar.xz"), "nem található", false},
        {fajl("ures.tar.xz", {}), "üres", false},
        {fajl("csonka.tar.xz", tartalom.left(tartalom.size() / 2)), "nem olvasható vissza", false},
        {fajl("szemet.tar.xz", QByteArray(2000, 'q')), "nem olvasható vissza", false},
        {archivumBelole("masnev.tar.xz", {{"masik.db", bajtjai(path(db))}}), "a mentésben nincs szamla_fp", false},
        {archivumBelole("serult.tar.xz", {{db, serult}}), "sérült", true},
        {archivumBelole("nemdb.tar.xz", {{db, "ez nem adatbázis"}}), "nem olvasható", true},
        {archivumBelole("idegen.tar.xz", {{db, idegen}}), "nem a számlázó programé", true},
        // The program could not start on these, or would work on data
        // that something behind it changes or refuses.
        {archivumBelole("csakrendszer.tar.xz", {{db, csakRendszer}}),
         "nem a számlázó programé: a(z) „system” táblából hiányzik a(z) „AKTEV” mező", true},
        {modositott("trigger.tar.xz", "CREATE TRIGGER urit AFTER INSERT ON mktet BEGIN DELETE FROM ugyfelek; END"),
         "eseményindító (trigger) van („urit”)", true},
        {modositott("nezet.tar.xz", "DROP TABLE varosok; CREATE VIEW varosok AS SELECT 1 AS KOD"),
         "nézet (view) van („varosok”)", true},
        {modositott("check.tar.xz", "ALTER TABLE ugyfelek ADD COLUMN ellenor TEXT CHECK (ellenor IS NULL)"),
         "„ugyfelek” tábla meghatározásában olyan kikötés áll (CHECK)", true},
        {modositott("alapertek.tar.xz", "ALTER TABLE system ADD COLUMN mas TEXT DEFAULT 'x'"),
         "„system” tábla meghatározásában olyan kikötés áll (DEFAULT)", true},
        {modositott("rowid.tar.xz", "CREATE TABLE toldalek (id INTEGER PRIMARY KEY, x) WITHOUT ROWID"),
         "„toldalek” tábla meghatározásában olyan kikötés áll (WITHOUT)", true},
        {modositott("egyedi.tar.xz", "CREATE UNIQUE INDEX egyedi ON ugyfelek (KOD)"),
         "„egyedi” index (a(z) „ugyfelek” táblán) egyedi értékeket követel meg", true},
        {modositott("kifejezes.tar.xz", "CREATE INDEX kif ON ugyfelek (KOD || NEV1)"), "„kif” index", true},
        {modositott("tipus.tar.xz", "DROP TABLE varosok; CREATE TABLE varosok (KOD INTEGER, NEV VARCHAR(25), "
                                    "SKOD VARCHAR(3), TAVOLSAG INTEGER, F_KOD INTEGER, SZURO INTEGER, INFORMACIO TEXT, "
                                    "id INTEGER PRIMARY KEY AUTOINCREMENT)"),
         "„varosok” tábla „KOD” mezőjének típusa (INTEGER) más, mint a programé (VARCHAR(4))", true},
        {modositott("nincsmezo.tar.xz", "ALTER TABLE cikktorzs DROP COLUMN SZURO"),
         "a(z) „cikktorzs” táblából hiányzik a(z) „SZURO” mező", true},
        {modositott("nincstabla.tar.xz", "DROP TABLE naptar1"), "hiányzik belőle a(z) „naptar1” tábla", true},
        {modositott("beallitas.tar.xz", "INSERT INTO system (AKTEV, PELDANYSZ) VALUES ('2019', 'sok')"),
         "a program beállításai (a „system” tábla sora) nem olvashatók be: „sok”", true},
        // A WAL beside a database that is not in WAL mode: SQLite would
        // pass over it, and the rows in it would be lost.
        {archivumBelole("walidegen.tar.xz", {{db, bajtjai(path(db))}, {db + "-wal", QByteArray(4096, '\x01')}}),
         "-wal napló nem ehhez az adatbázishoz tartozik", true},
    };
    const QByteArray elotte = ujjlenyomat(path(Schema::databaseFile));
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.archivum.toStdString());
        seam.clear();
        const mentesek::Visszatoltes v = mentesek::visszatoltes(e.archivum, conn, seam.clock);
        EXPECT_EQ(v.allapot, mentesek::Visszatoltes::Elutasitva);
        EXPECT_TRUE(v.ok.contains(QString::fromUtf8(e.ok))) << v.ok.toStdString();
        EXPECT_FALSE(v.ok.contains("mentes.sh")) << v.ok.toStdString();
        EXPECT_FALSE(v.ok.contains(".visszatoltes")) << v.ok.toStdString();
        if (e.szkripttel) {
            ASSERT_EQ(szkriptek().size(), 2);   // the data of before kept, then the restore refused
            EXPECT_EQ(szkriptek()[1].value(3), "restore");
        } else {
            EXPECT_TRUE(szkriptek().isEmpty());   // neither backup nor restore was started
        }
        EXPECT_TRUE(v.elozo.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(archivum("V190315_103000_fpsz41x")));
        EXPECT_TRUE(conn.connected());
        EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft.")}));
        EXPECT_EQ(ujjlenyomat(path(Schema::databaseFile)), elotte);
        EXPECT_TRUE(munkamappak(dir.path()).isEmpty());
        EXPECT_TRUE(mentesek::visszatoltes_hibauzenet(v).endsWith(QStringLiteral("A jelenlegi adatok változatlanok.")));

        // The script by hand: refused before the swap, for the same reason.
        if (!e.archivum.isEmpty()) {
            const TestSeam::Process kezzel{"sh", mentesek::visszatoltes_parancs(e.archivum).mid(1)};
            EXPECT_EQ(TestSeam::runForReal(kezzel), 3) << kezzel.output.toStdString();
            EXPECT_TRUE(kezzel.output.contains(QStringLiteral("mentes.sh: ") + v.ok.left(40)))
                << kezzel.output.toStdString();
            EXPECT_EQ(ujjlenyomat(path(Schema::databaseFile)), elotte);
            EXPECT_TRUE(munkamappak(dir.path()).isEmpty());
        }
    }
}

// A WAL in the archive holds rows the database file alone lacks: they are
// played into the restored database, which then stands alone.
TEST_F(MentesTest, AWalInTheArchiveIsPlayedIntoTheRestoredData)
{
    QDir().mkpath(path("w"));
    const QString f = path("w/" + Schema::databaseFile);
    ASSERT_TRUE(QFile::copy(path(Schema::databaseFile), f));
    {
        Connection c;
        c.Database = f;
        c.connect();
        c.executeDirect(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"));
        c.exec(QStringLiteral("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('U0009', 'Csak a naplóban Kft.')"));
        // Packed while the connection holds the WAL, as a copy of the
        // folder of a running program would hold it.
        ASSERT_GT(QFileInfo(f + "-wal").size(), 0);
        QDir().mkpath(path("mentes"));
        ASSERT_EQ(TestSeam::runForReal({"tar", {"-cJf", archivum("wal"), "-C", path("w"), Schema::databaseFile,
                                                Schema::databaseFile + "-wal"}}),
                  0);
        c.disconnect();
    }
    QDir(path("w")).removeRecursively();

    const mentesek::Visszatoltes v = mentesek::visszatoltes(archivum("wal"), conn, seam.clock);
    ASSERT_EQ(v.allapot, mentesek::Visszatoltes::Sikeres) << v.ok.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(Schema::databaseFile + "-wal")));
    conn.connect();
    EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft."), QStringLiteral("Csak a naplóban Kft.")}));
    EXPECT_EQ(conn.scalar("PRAGMA journal_mode").toString(), "delete");
    EXPECT_TRUE(munkamappak(dir.path()).isEmpty());
}

// A rollback journal in the archive: the database file was copied in the
// middle of a change that had already written some of its pages. SQLite
// plays the journal back when it opens such a pair, and so does the
// restore: the data is as the last finished change left it.
TEST_F(MentesTest, ARollbackJournalInTheArchiveIsPlayedBack)
{
    QDir().mkpath(path("j"));
    const QString f = path("j/" + Schema::databaseFile);
    ASSERT_TRUE(QFile::copy(path(Schema::databaseFile), f));
    QByteArray kesz;
    {
        QFile k(f);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly));
        kesz = k.readAll();
    }
    QDir().mkpath(path("mentes"));
    {
        Connection c;
        c.Database = f;
        c.connect();
        // A cache too small for the change: its pages go to the file before
        // the commit, the originals into the journal.
        c.executeDirect(QStringLiteral("PRAGMA cache_size = 2; BEGIN;"
                                       "UPDATE ugyfelek SET NEV1 = 'Félbehagyott';"
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                       "INSERT INTO ugyfelek (KOD, NEV1, INFORMACIO) SELECT 'X' || i, 'Félbehagyott', "
                                       "zeroblob(2000) FROM n;"));
        ASSERT_GT(QFileInfo(f + "-journal").size(), 0);
        QFile k(f);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly));
        ASSERT_NE(k.readAll(), kesz);   // the change's pages are in the file
        ASSERT_EQ(TestSeam::runForReal({"tar", {"-cJf", archivum("felbe"), "-C", path("j"), Schema::databaseFile,
                                                Schema::databaseFile + "-journal"}}),
                  0);
        c.executeDirect(QStringLiteral("ROLLBACK"));
        c.disconnect();
    }
    QDir(path("j")).removeRecursively();
    ugyfel(QStringLiteral("U0002"), QStringLiteral("Később"));

    const mentesek::Visszatoltes v = mentesek::visszatoltes(archivum("felbe"), conn, seam.clock);
    ASSERT_EQ(v.allapot, mentesek::Visszatoltes::Sikeres) << v.ok.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(Schema::databaseFile + "-journal")));
    conn.connect();
    EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft.")}));
    EXPECT_EQ(conn.scalar("PRAGMA integrity_check").toString(), "ok");
}

// The program's own database, as the start-up leaves it (the columns and
// indexes it adds), is one it runs on; so is one without the columns the
// start-up adds, and one with the monthly supply's tables.
TEST_F(MentesTest, TheProgramsOwnDatabasesPassTheCheck)
{
    EXPECT_EQ(mentesek::futtathatosag_hiba(path(Schema::databaseFile)), QString());
    for (const QString &sql : Schema::startupAdditions()) {
        try {
            conn.executeDirect(sql);
        } catch (const DatabaseError &) {
            // there already
        }
    }
    EXPECT_EQ(mentesek::futtathatosag_hiba(path(Schema::databaseFile)), QString());
    // The monthly supply's tables, as its rebuild makes them.
    for (const QString &sql : ptgszlah::ujraepito_utasitasok())
        conn.executeDirect(sql);
    ASSERT_EQ(conn.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'bizfej_work'").toInt(), 1);
    EXPECT_EQ(mentesek::futtathatosag_hiba(path(Schema::databaseFile)), QString());
    conn.executeDirect(QStringLiteral("ALTER TABLE ugyfelek DROP COLUMN brutto_ertek"));
    EXPECT_EQ(mentesek::futtathatosag_hiba(path(Schema::databaseFile)), QString());
    // The check mode of the program says the same, and nothing for a sound one.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(mentesek::vizsgalat_valtozo, path(Schema::databaseFile));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SZAMLA_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
    conn.executeDirect(QStringLiteral("CREATE VIEW v AS SELECT 1"));
    program.start(QStringLiteral(SZAMLA_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()),
              mentesek::futtathatosag_hiba(path(Schema::databaseFile)) + "\n");
}

// A restore the script stopped before its swap changed nothing: the program
// says so and goes on with its data, the archive of before (made for
// nothing) is gone. One that stopped after the data was replaced is said to
// have failed, with the archive that keeps the data of before and the
// restart; the connection stays closed.
TEST_F(MentesTest, FailingRestoreScriptLeavesTheData)
{
    ASSERT_EQ(mentesek::mentes(QStringLiteral("jo")), QString());
    const QByteArray elotte = ujjlenyomat(path(Schema::databaseFile));
    seam.runner = [](const TestSeam::Process &p) {
        return p.args.contains("restore") ? 1 : TestSeam::runForReal(p);
    };
    const mentesek::Visszatoltes u = mentesek::visszatoltes(archivum("jo"), conn, seam.clock);
    EXPECT_EQ(u.allapot, mentesek::Visszatoltes::Elutasitva);
    EXPECT_EQ(u.ok, QStringLiteral("a mentes.sh hibával állt le (kód: 1), okát nem írta ki"));
    EXPECT_EQ(ujjlenyomat(path(Schema::databaseFile)), elotte);
    EXPECT_TRUE(conn.connected());
    EXPECT_TRUE(u.elozo.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(archivum("V190315_103000_fpsz41x")));
    EXPECT_EQ(mentesek::visszatoltes_hibauzenet(u),
              QStringLiteral("A mentés nem tölthető be: a mentes.sh hibával állt le (kód: 1), okát nem írta ki.\r"
                             "A jelenlegi adatok változatlanok."));

    // A script that put another file in place and then failed.
    seam.clear();
    seam.runner = [this](const TestSeam::Process &p) {
        if (!p.args.contains("restore"))
            return TestSeam::runForReal(p);
        EXPECT_TRUE(QFile::copy(path(Schema::databaseFile), path("masolat.db")));
        EXPECT_TRUE(::rename(QFile::encodeName(path("masolat.db")).constData(),
                             QFile::encodeName(path(Schema::databaseFile)).constData())
                    == 0);
        p.output = QStringLiteral("mentes.sh: megszakadt\n");
        return 1;
    };
    const mentesek::Visszatoltes v = mentesek::visszatoltes(archivum("jo"), conn, seam.clock);
    EXPECT_EQ(v.allapot, mentesek::Visszatoltes::Sikertelen);
    EXPECT_EQ(v.ok, QStringLiteral("a mentes.sh hibával állt le (kód: 1): megszakadt"));
    EXPECT_FALSE(conn.connected());
    EXPECT_TRUE(mentesek::visszatoltes_hibauzenet(v).contains(v.elozo));
    EXPECT_TRUE(mentesek::visszatoltes_hibauzenet(v).endsWith(QStringLiteral("A programot újra kell indítani.")));
    EXPECT_TRUE(QFileInfo::exists(v.elozo));

    // Without room for the data of before, nothing is started at all.
    conn.connect();
    seam.clear();
    seam.runner = [](const TestSeam::Process &p) { return p.program == "sh" ? 1 : TestSeam::runForReal(p); };
    const mentesek::Visszatoltes w = mentesek::visszatoltes(archivum("jo"), conn, seam.clock);
    EXPECT_EQ(w.allapot, mentesek::Visszatoltes::Elutasitva);
    EXPECT_TRUE(w.ok.startsWith(QStringLiteral("a jelenlegi adatok mentése nem sikerült"))) << w.ok.toStdString();
    EXPECT_TRUE(conn.connected());
    ASSERT_EQ(szkriptek().size(), 1);
    EXPECT_EQ(szkriptek()[0].value(3), "backup");
}

TEST_F(MentesTest, RestoreFormClosesDatasetsPicksAndRestores)
{
    ASSERT_EQ(mentesek::mentes(QStringLiteral("jo")), QString());
    ugyfel(QStringLiteral("U0002"), QStringLiteral("Később"));
    Dataset lista(&conn, QStringLiteral("ugyfelek"));
    lista.open();
    seam.clear();
    kornyezet.betu = 11;
    Tfvisszatoltes f(kornyezet);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Adatmentések visszatöltése"));
    EXPECT_FALSE(lista.active());   // the connection went off and on
    EXPECT_TRUE(conn.connected());
    EXPECT_EQ(f.font().pointSize(), 11);
    EXPECT_EQ(f.edmenteskonyvtar->text(), QDir::currentPath() + "/mentes");

    // A damaged pick: refused, the form stays for another pick.
    QFile szemet(path("mentes/backup-szemet.tar.xz"));
    ASSERT_TRUE(szemet.open(QIODevice::WriteOnly));
    szemet.write("nem archívum");
    szemet.close();
    seam.files.push_back(szemet.fileName());
    kattintas(f.BitBtn1);
    EXPECT_EQ(f.mentesnev->text(), szemet.fileName());
    kattintas(f.bt_mentes);
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors()[0].startsWith(QStringLiteral("A mentés nem tölthető be: ")));
    EXPECT_FALSE(f.closed());
    EXPECT_FALSE(f.betoltes_indult);
    EXPECT_TRUE(szkriptek().isEmpty());

    // The good archive; a cancelled search afterwards keeps the pick.
    seam.files.push_back(archivum("jo"));
    kattintas(f.BitBtn1);
    seam.files.push_back(QString());
    kattintas(f.BitBtn1);
    EXPECT_EQ(f.mentesnev->text(), archivum("jo"));
    seam.clear();
    kattintas(f.bt_mentes);
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(seam.messages(),
              QStringList({QStringLiteral("Az adatok betöltése befejeződött. A programot ujra kell inditani.")}));
    EXPECT_TRUE(f.closed());
    EXPECT_TRUE(f.betoltes_indult);
    // The restart comes last, after the restore had ended, and is not waited for.
    const QList<QStringList> sorrend = szkriptek();
    ASSERT_EQ(sorrend.size(), 3);
    EXPECT_EQ(sorrend[1].value(3), "restore");
    EXPECT_EQ(sorrend[2], mentesek::ujrainditas_parancs());
    EXPECT_FALSE(seam.processes.back().waited);
    EXPECT_EQ(kornyezet.befejezve, 2);   // the busy window went away after each attempt
    conn.connect();
    EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft.")}));
}

// The script's restart starts the program of the folder; its messages go
// into the file named after ">".
TEST_F(MentesTest, ScriptRestartsTheProgramAndReportsIntoItsFile)
{
    auto futtat = [](const QStringList &p) { return TestSeam::runForReal({p.first(), p.mid(1)}); };
    auto olvas = [this](const QString &nev) {
        QFile f(path(nev));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    ASSERT_TRUE(QFile::remove(path("szamla")));
    EXPECT_EQ(futtat(mentesek::ujrainditas_parancs()), 1);   // no program in the folder
    EXPECT_TRUE(olvas("hiba.txt").contains(QStringLiteral("nem található a program"))) << olvas("hiba.txt").toStdString();

    QFile program(path("szamla"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho elindult > elindult.txt\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(futtat(mentesek::ujrainditas_parancs()), 0);
    EXPECT_TRUE(varj_amig([&] { return olvas("elindult.txt") == "elindult\n"; })) << olvas("elindult.txt").toStdString();

    EXPECT_EQ(futtat({"sh", "./mentes.sh", "x", "torol", ">", "hiba.txt"}), 1);
    EXPECT_TRUE(olvas("hiba.txt").contains(QStringLiteral("ismeretlen parancs: torol")));
}

TEST_F(MentesTest, RestoreFormExitStartsNothing)
{
    Tfvisszatoltes f(kornyezet);
    f.show();
    kattintas(f.button1);
    EXPECT_TRUE(f.closed());
    EXPECT_FALSE(f.betoltes_indult);
    EXPECT_TRUE(seam.processes.empty());
    EXPECT_TRUE(conn.connected());
}
}

// Archives whose database entry (or a journal's) is no plain file of its
// own, or is larger than a restore unpacks: refused from the listing alone,
// by the program's check and by the script alike, in the same words; the
// database stays the same to the byte and nothing outside the folder is
// touched, also where the link leads to a sound database.
TEST_F(MentesTest, HostileArchivesAreRefusedAndNothingLeavesTheFolder)
{
    QDir().mkpath(path("mentes"));
    // A sound database outside the program's folder, and one where the
    // fixtures' relative link leads from the script's work folder.
    QTemporaryDir kint;
    ASSERT_TRUE(kint.isValid());
    ASSERT_TRUE(QFile::copy(path(Schema::databaseFile), kint.filePath("kint.db")));
    ASSERT_TRUE(QFile::copy(path(Schema::databaseFile), path("kint.db")));
    // A link with an absolute target, made here since the target is.
    QDir().mkpath(path("x"));
    ASSERT_TRUE(QFile::link(kint.filePath("kint.db"), path("x/" + Schema::databaseFile)));
    ASSERT_EQ(TestSeam::runForReal({"tar", {"-cJf", path("mentes/kifele.tar.xz"), "-C", path("x"), Schema::databaseFile}}),
              0);
    QDir(path("x")).removeRecursively();

    const QString db = Schema::databaseFile;
    const QString nemSzabalyos = QStringLiteral("helyén nem szabályos fájl áll (FIFO, eszköz, mappa vagy ismeretlen "
                                                "fajta bejegyzés)");
    struct Eset {
        const char *archivum;
        QString ok;
    } esetek[] = {
        {"szimlink.tar.xz", "a mentésben a(z) " + db + " helyén szimbolikus hivatkozás áll, nem szabályos fájl"},
        {"kifele.tar.xz", "a mentésben a(z) " + db + " helyén szimbolikus hivatkozás áll, nem szabályos fájl"},
        {"fifo.tar.xz", "a mentésben a(z) " + db + " " + nemSzabalyos},
        {"eszkoz.tar.xz", "a mentésben a(z) " + db + " " + nemSzabalyos},
        {"folytonos.tar.xz", "a mentésben a(z) " + db + " " + nemSzabalyos},
        {"ismeretlen.tar.xz", "a mentésben a(z) " + db + " " + nemSzabalyos},
        {"walfifo.tar.xz", "a mentésben a(z) " + db + "-wal " + nemSzabalyos},
        {"kemeny.tar.xz", "a mentésben a(z) " + db + " kemény hivatkozás, nem önálló fájl"},
        {"ketszer.tar.xz", "a mentésben a(z) " + db + " helyén szimbolikus hivatkozás áll, nem szabályos fájl"},
        // 200 GiB, packed into 200 bytes.
        {"ritka.tar.xz", "a mentésben a(z) " + db + " mérete (204800 MB) nagyobb a megengedettnél (2048 MB)"},
    };
    const QByteArray elotte = ujjlenyomat(path(Schema::databaseFile));
    const QStringList kintKep = mappaKep(kint.path());
    const QFile::Permissions jogok = QFile::permissions(path(Schema::databaseFile));
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.archivum);
        const QString a = path(QStringLiteral("mentes/") + e.archivum);
        if (!QFileInfo::exists(a)) {
            ASSERT_TRUE(QFile::copy(mentesFixturak() + e.archivum, a));
        }
        const QStringList mappaElotte = mappaKep(dir.path());

        seam.clear();
        const mentesek::Visszatoltes v = mentesek::visszatoltes(a, conn, seam.clock);
        EXPECT_EQ(v.allapot, mentesek::Visszatoltes::Elutasitva);
        EXPECT_EQ(v.ok, e.ok);
        EXPECT_TRUE(szkriptek().isEmpty());
        EXPECT_TRUE(conn.connected());
        EXPECT_TRUE(mentesek::visszatoltes_hibauzenet(v).startsWith(QStringLiteral("A mentés nem tölthető be: ")));

        // The script on its own refuses it too, in the same words, before
        // anything is unpacked or swapped.
        QString kimenet;
        EXPECT_EQ(szkriptFut(mentesek::visszatoltes_parancs(a), &kimenet), 3);
        EXPECT_TRUE(kimenet.startsWith(QStringLiteral("mentes.sh: ") + e.ok + "\n")) << kimenet.toStdString();
        EXPECT_FALSE(QFileInfo(path(Schema::databaseFile)).isSymLink());
        EXPECT_EQ(ujjlenyomat(path(Schema::databaseFile)), elotte);
        EXPECT_EQ(QFile::permissions(path(Schema::databaseFile)), jogok);
        EXPECT_EQ(ugyfelek(), QStringList({QStringLiteral("Első Kft.")}));
        EXPECT_EQ(munkamappak(dir.path()).join(" | ").toStdString(), "");
        QStringList mappaUtana = mappaKep(dir.path());
        mappaUtana.removeIf([](const QString &s) { return s.startsWith("hiba.txt "); });
        QStringList mappaVart = mappaElotte;
        mappaVart.removeIf([](const QString &s) { return s.startsWith("hiba.txt "); });
        EXPECT_EQ(mappaUtana.join(" | ").toStdString(), mappaVart.join(" | ").toStdString());
        EXPECT_EQ(mappaKep(kint.path()).join(" | ").toStdString(), kintKep.join(" | ").toStdString());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir.path()).absolutePath() + "/kint.db"));
    }
}

// A restore needs room for what it unpacks: on a small disk (a tmpfs, which
// only root may mount) the program and the script say so, unpack nothing
// and leave the data as it was.
TEST_F(MentesTest, ARestoreThatDoesNotFitTheDiskSaysSo)
{
    // A database of 3 MB (a large memo of zeros, which packs small).
    ugyfel(QStringLiteral("U0002"), QStringLiteral("Nagy"));
    conn.exec(QStringLiteral("UPDATE ugyfelek SET INFORMACIO = zeroblob(3000000) WHERE KOD = 'U0002'"));
    ASSERT_EQ(mentesek::mentes(QStringLiteral("nagy")), QString());
    conn.exec(QStringLiteral("DELETE FROM ugyfelek WHERE KOD = 'U0002'"));
    conn.executeDirect(QStringLiteral("VACUUM"));

    const QString kicsi = path("kicsi");
    QDir().mkpath(kicsi);
    if (::mount("tmpfs", QFile::encodeName(kicsi).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Leszerel {
        QString hol;
        ~Leszerel() { ::umount2(QFile::encodeName(hol).constData(), MNT_DETACH); }
    } leszerel{kicsi};
    for (const QString &f : {Schema::databaseFile, QStringLiteral("mentes.sh")})
        ASSERT_TRUE(QFile::copy(path(f), kicsi + "/" + f));
    ASSERT_TRUE(QFile::link(QStringLiteral(SZAMLA_PROGRAM), kicsi + "/szamla"));
    const QByteArray elotte = ujjlenyomat(kicsi + "/" + Schema::databaseFile);

    const QString ide = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(kicsi));
    Connection ott;
    ott.Database = Schema::databaseFile;
    ott.connect();
    seam.clear();
    const mentesek::Visszatoltes v = mentesek::visszatoltes(archivum("nagy"), ott, seam.clock);
    QString kimenet;
    const int rc = szkriptFut(mentesek::visszatoltes_parancs(archivum("nagy")), &kimenet);
    ASSERT_TRUE(QDir::setCurrent(ide));

    EXPECT_EQ(v.allapot, mentesek::Visszatoltes::Elutasitva);
    EXPECT_TRUE(v.ok.startsWith(QStringLiteral("nincs elég hely a lemezen a mentés kibontásához: ")))
        << v.ok.toStdString();
    EXPECT_TRUE(v.ok.endsWith(QStringLiteral(" kellene, 1 MB szabad"))) << v.ok.toStdString();
    EXPECT_TRUE(szkriptek().isEmpty());
    EXPECT_TRUE(ott.connected());
    EXPECT_EQ(rc, 3);
    EXPECT_TRUE(kimenet.startsWith(QStringLiteral("mentes.sh: ") + v.ok + "\n")) << kimenet.toStdString();
    EXPECT_EQ(ujjlenyomat(kicsi + "/" + Schema::databaseFile), elotte);
    EXPECT_TRUE(munkamappak(kicsi).isEmpty());
}

// A database entry with mode 0444 is restored with the permissions the
// database had, so the program can write it afterwards.
TEST_F(MentesTest, ARestoredDatabaseGetsTheProgramsPermissions)
{
    QFile::setPermissions(path(Schema::databaseFile), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions jogok = QFile::permissions(path(Schema::databaseFile));
    QDir().mkpath(path("mentes"));
    const QString a = path("mentes/csakolvashato.tar.xz");
    ASSERT_TRUE(QFile::copy(mentesFixturak() + "csakolvashato.tar.xz", a));
    const mentesek::Visszatoltes v = mentesek::visszatoltes(a, conn, seam.clock);
    ASSERT_EQ(v.allapot, mentesek::Visszatoltes::Sikeres) << v.ok.toStdString();
    EXPECT_EQ(QFile::permissions(path(Schema::databaseFile)), jogok);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(path(Schema::databaseFile)).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    conn.connect();
    EXPECT_EQ(conn.scalar("SELECT TULAJDONOS FROM system").toString(), QStringLiteral("Visszatöltött Kft"));
    conn.exec("UPDATE system SET AKTEV = '2020'");   // writable
    EXPECT_TRUE(munkamappak(dir.path()).isEmpty());
}

// The script's reason reaches the message through its output, also when the
// file after ">" lies on a full disk and stays empty.
TEST_F(MentesTest, TheScriptsReasonReachesTheMessageWhenItsFileCannotBeWritten)
{
    ASSERT_TRUE(QFile::link("/dev/full", path("hiba.txt")));
    // "mentes" is a file, so the script cannot make its folder.
    QFile akadaly(path("mentes"));
    ASSERT_TRUE(akadaly.open(QIODevice::WriteOnly));
    akadaly.close();
    kornyezet.csendesen = false;
    Tfmentes f(kornyezet);
    f.mentesnev->setText("teli");
    EXPECT_FALSE(f.mentes());
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_EQ(seam.errors()[0], QStringLiteral("Az adatmentés nem sikerült: a mentes.sh hibával állt le (kód: 1): nem "
                                               "hozható létre a mentes mappa: egy azonos nevű fájl áll az útjában."));
}

// A real full disk (a small tmpfs on "mentes", where only root may mount
// one): the copy fails, the reason says why.
TEST_F(MentesTest, FullDiskReasonIsInTheMessage)
{
    QDir().mkpath(path("mentes"));
    if (::mount("tmpfs", QFile::encodeName(path("mentes")).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Leszerel {
        QString hol;
        ~Leszerel() { ::umount2(QFile::encodeName(hol).constData(), MNT_DETACH); }
    } leszerel{path("mentes")};
    ASSERT_TRUE(QFile::link("/dev/full", path("hiba.txt")));
    ASSERT_GT(QFileInfo(path(Schema::databaseFile)).size(), 16 * 1024);
    Tfmentes f(kornyezet);
    f.mentesnev->setText("teli");
    EXPECT_FALSE(f.mentes());
    ASSERT_EQ(seam.errors().size(), 1);
    const QString u = seam.errors()[0];
    EXPECT_TRUE(u.endsWith(QStringLiteral("az adatbázis nem másolható: nincs elég hely a lemezen."))
                || u.endsWith(QStringLiteral("az archívum nem írható: nincs elég hely a lemezen.")))
        << u.toStdString();
    EXPECT_TRUE(munkamappak(dir.path()).isEmpty());
}

// Work folders of a run killed with -9 are removed by the next run; those a
// running copy holds, and fresh ones without a lock, stay.
TEST_F(MentesTest, WorkFoldersOfAKilledRunAreClearedByTheNext)
{
    QDir().mkpath(path("mentes"));
    // A writer holds the database, so the backup waits in its copy.
    Connection iro;
    iro.Database = path(Schema::databaseFile);
    iro.connect();
    iro.executeDirect(QStringLiteral("BEGIN EXCLUSIVE"));
    QProcess szkript;
    szkript.setWorkingDirectory(dir.path());
    szkript.setProcessChannelMode(QProcess::ForwardedChannels);
    szkript.start("setsid", {"sh", "./mentes.sh", "megolt", "backup", ">", "hiba.txt"});
    ASSERT_TRUE(szkript.waitForStarted());
    // The run has made its folder and holds its lock.
    ASSERT_TRUE(varj_amig([&] {
        const QStringList m = munkamappak(dir.path());
        return m.size() == 1 && fajl_zarolva(path(m[0] + "/.zar"));
    }));
    const QString megolt = munkamappak(dir.path())[0];
    ::kill(-pid_t(szkript.processId()), SIGKILL);
    ASSERT_TRUE(szkript.waitForFinished());
    iro.executeDirect(QStringLiteral("ROLLBACK"));
    iro.disconnect();
    // Every process of the run is gone with its lock; the folder stays.
    ASSERT_TRUE(varj_amig([&] { return !fajl_zarolva(path(megolt + "/.zar")); }));
    ASSERT_TRUE(QFileInfo(path(megolt)).isDir());

    // A restore's folder left with its copy of the database; an old one
    // without a lock; a fresh one without a lock; one a live run holds.
    auto mappa = [this](const QString &nev, bool zar) {
        QDir().mkpath(path(nev));
        EXPECT_TRUE(QFile::copy(path(Schema::databaseFile), path(nev + "/" + Schema::databaseFile)));
        if (zar) {
            QFile z(path(nev + "/.zar"));
            EXPECT_TRUE(z.open(QIODevice::WriteOnly));
        }
    };
    mappa(".visszatoltes.AbC123", true);
    mappa("mentes/.mentes.regi00", false);
    ASSERT_EQ(TestSeam::runForReal({"touch", {"-d", "2019-01-01", path("mentes/.mentes.regi00")}}), 0);
    mappa("mentes/.mentes.friss0", false);
    mappa("mentes/.mentes.fut000", true);
    QProcess tarto;
    // -o: the lock stays with flock itself, not with the sleep it runs.
    tarto.start("flock", {"-o", path("mentes/.mentes.fut000/.zar"), "sleep", "30"});
    ASSERT_TRUE(tarto.waitForStarted());
    ASSERT_TRUE(varj_amig([&] { return fajl_zarolva(path("mentes/.mentes.fut000/.zar")); }));

    ASSERT_EQ(mentesek::mentes(QStringLiteral("utana")), QString());
    EXPECT_EQ(munkamappak(dir.path()).join(" ").toStdString(), "mentes/.mentes.friss0 mentes/.mentes.fut000");
    tarto.kill();
    tarto.waitForFinished();

    // The next restore clears the one whose holder has gone.
    conn.disconnect();
    QString kimenet;
    EXPECT_EQ(szkriptFut(mentesek::visszatoltes_parancs(archivum("utana")), &kimenet), 0) << kimenet.toStdString();
    EXPECT_EQ(munkamappak(dir.path()).join(" ").toStdString(), "mentes/.mentes.friss0");
    EXPECT_TRUE(kimenet.contains(QStringLiteral("Régi ideiglenes mappa törölve: mentes/.mentes.fut000")))
        << kimenet.toStdString();
    conn.connect();
}
