// Program start, the main window's controls and menu, and its exit paths.

#include "errors.h"
#include "instancelock.h"
#include "feltetel.h"
#include "fixture.h"
#include "formats.h"
#include "printers.h"
#include "schema.h"
#include "uabout_zq.h"
#include "ufomenu.h"
#include "unaplo.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "uprogram.h"
#include "urlapok.h"
#include "uugyfelek.h"
#include "urendszeradatok.h"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Each test starts a main window on the fixture's database and checks what the start and the
// window's handlers leave behind. It looks at the database, rendszeradatok and what the seam
// recorded.
class FomenuTest : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;   // the start adds them
        DbFixture::SetUp();
    }
    std::unique_ptr<Tfomenu> start()
    {
        // Constructing the window is the start: settings, colours, columns and sounds are all in
        // place once make_unique returns.
        auto w = std::make_unique<Tfomenu>();
        return w;
    }
    void closeAbout()
    {
        // Closes the about box through its own button whenever it is shown modally, so exit paths
        // can go on.
        seam.onModal("about_zq", [](Form *f) { static_cast<Tabout_zq *>(f)->Button1Click(); });
    }
};

void writePicture(const QString &file, QColor color)
{
    // A small solid-colour JPEG; each colour gives a picture that decodes to a pixmap of its own.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(color);
    ASSERT_TRUE(img.save(file, "JPG"));
}
}

TEST_F(FomenuTest, EmptySystemGetsTheDemonstrationRowAndSettings)
{
    auto w = start();
    // Nothing is reported on an empty system table.
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM system").toInt(), 1);
    // The clock's year.
    EXPECT_EQ(scalar("SELECT AKTEV FROM system").toString(), "2019");   // the clock's year
    const Trendszeradatok &r = rendszeradatok;
    EXPECT_EQ(r.tulajdonos, QStringLiteral("Demó KFT "));
    EXPECT_EQ(r.aktho, "AM");
    EXPECT_EQ(r.irszam_varos, QStringLiteral("9999 9999 Üveghegy"));
    EXPECT_EQ(r.peldanysz, 2);
    EXPECT_TRUE(r.kellsound);
    EXPECT_FALSE(r.grafika_be);
    EXPECT_EQ(r.programnev, QStringLiteral("Számlázó program"));
    EXPECT_EQ(r.verzio, "Standard");
    EXPECT_TRUE(r.labsor.endsWith("V 4.1.0 (6) offline 64bit"));
    EXPECT_TRUE(r.keresesi_mod.caseInsensitive && r.keresesi_mod.partialKey);
    EXPECT_EQ(r.betumeret, 9);
    EXPECT_EQ(r.bdenev, "20");
    EXPECT_EQ(r.szin01, 0x815E3Du);
    EXPECT_EQ(r.szin09, 0xFF0000u);
    // Defaults add no row.
    EXPECT_EQ(scalar("SELECT count(*) FROM szinek").toInt(), 0);   // defaults add no row
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Általános számlázó program V 4.1.0 (6) SE Ostrale 1.8.x - SQLite3 "
                                               "offline verzió  (2019.02.28) Quillfen OS Linux 64bit"));
    EXPECT_EQ(w->labtulajdonos->text(), QStringLiteral("Demó KFT  9999 9999 Üveghegy seholsincs utca -3"));
    EXPECT_EQ(w->Lfotelephely->text(), QStringLiteral("Telephely azonosító: "));
    EXPECT_EQ(w->p_nyomtato->text(), QStringLiteral("       0 ") + Printers::pdfPrinterName);
    EXPECT_EQ(w->btn_grafika->text(), "Grafika (be)");
    // 111 px goes with the demonstration row's two copies; the stored-row test shows the height
    // for three.
    EXPECT_EQ(w->Pnl_ugyfellogo->height(), 111);
    // The welcome sound was asked for (sounds are on in the demonstration row).
    ASSERT_EQ(seam.processes.size(), 1u);
    // The second argument of the only process started is the welcome sound's path in the test
    // folder.
    EXPECT_EQ(seam.processes[0].args.value(1), dir.path() + "/hangok/udv.wav");
    // The four columns were added at the end of their tables.
    EXPECT_EQ(scalar("SELECT name FROM pragma_table_info('ugyfelek') ORDER BY cid DESC LIMIT 1").toString(),
              "brutto_ertek");
    // The added column is found by name here, since mszkifej's last column is not fixed.
    EXPECT_EQ(scalar("SELECT count(*) FROM pragma_table_info('mszkifej') WHERE name='bank'").toInt(), 1);
}

TEST_F(FomenuTest, StoredRowIsLoadedAndEmptyYearSavedAs2019)
{
    // AKTEV is stored empty. The start must write 2019 both to the row and to rendszeradatok.
    sql("INSERT INTO system (AKTEV, AKTHO, TULAJDONOS, IRSZAM, VAROS, CIM, kellsound, logika5, telephelykod,"
        " BDENEV, BDEUTVONAL, PELDANYSZ) VALUES ('', 'TAM', 'Kovács Bt.', '1011', 'Budapest', 'Fő u. 1.', 0, 0,"
        " '02', '40', '20', 3)");
    // Colour names and the hex form are both read. "$00112233" is 0x00112233, which equals
    // 0x112233.
    sql("INSERT INTO szinek (SZIN01, SZIN02, SZIN03, SZIN04, SZIN05, SZIN06, SZIN07, SZIN08, SZIN09) VALUES "
        "('clWhite', '$00112233', 'clBlack', 'clRed', 'clBlue', 'clGreen', 'clSilver', 'clGray', 'clNavy')");
    auto w = start();
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(scalar("SELECT AKTEV FROM system").toString(), "2019");
    EXPECT_EQ(rendszeradatok.aktev, "2019");
    EXPECT_EQ(rendszeradatok.aktho, "TAM");
    EXPECT_EQ(rendszeradatok.peldanysz, 3);
    EXPECT_EQ(rendszeradatok.szin01, 0xFFFFFFu);
    EXPECT_EQ(rendszeradatok.szin02, 0x112233u);
    // 111 / 2 = 55.5, rounded to the even 56.
    EXPECT_EQ(w->Pnl_ugyfellogo->height(), 56);   // 111 / 2 = 55.5, rounded to the even 56
    EXPECT_EQ(w->Lfotelephely->text(), QStringLiteral("Telephely azonosító: 02"));
    // Sounds are off, so there is no welcome sound.
    EXPECT_TRUE(seam.processes.empty());          // sounds off: no welcome sound
}

TEST_F(FomenuTest, AFailingStepIsReportedAndTheRestSkipped)
{
    sql("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'X', 0)");
    // "lila" is no colour name, so the colour step fails and the message names the value.
    sql("INSERT INTO szinek (SZIN01) VALUES ('lila')");
    auto w = start();
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().at(0).contains("lila"));
    // Steps before the colours ran, those after did not; the defaults stay usable.
    EXPECT_EQ(rendszeradatok.tulajdonos, "X");
    // The colours keep the same default as on an empty system.
    EXPECT_EQ(rendszeradatok.szin01, 0x815E3Du);
    EXPECT_EQ(rendszeradatok.betumeret, 9);
    EXPECT_TRUE(rendszeradatok.keresesi_mod.caseInsensitive);
    EXPECT_EQ(w->Lfotelephely->text(), QString());
}

TEST_F(FomenuTest, MissingDatabaseIsReportedOnceAndTheProgramEnds)
{
    // Disconnecting before removing the file means the start finds no database at all.
    conn.disconnect();
    QFile::remove(path(Schema::databaseFile));
    auto w = start();
    ASSERT_EQ(seam.shown.size(), 1u);
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().at(0).startsWith("A program nem indulhat el, mert a beállításai nem olvashatók be."));
    EXPECT_TRUE(seam.errors().at(0).contains(Schema::databaseFile));
    // The start reports the missing file without creating an empty one in its place.
    EXPECT_FALSE(QFile::exists(path(Schema::databaseFile)));
    EXPECT_FALSE(w->indulhat());
}

TEST_F(FomenuTest, ADatabaseLockedByAnotherProgramIsAskedAboutOnceAndNothingRunsOnDefaults)
{
    sql("INSERT INTO system (AKTEV, TULAJDONOS, PELDANYSZ, kellsound) VALUES ('2019', 'Valódi Kft', 3, 0)");
    // The settings are reset, so the checks below can tell whether the start read the locked row.
    rendszeradatok = Trendszeradatok();
    Connection other;
    other.Database = Schema::databaseFile;
    // The exclusive transaction keeps every other connection from reading until ROLLBACK.
    other.executeDirect("BEGIN EXCLUSIVE");
    Connection::setDefaults(50, false);
    // The scope guard restores the defaults the other tests run with, however the test ends.
    auto vissza = qScopeGuard([] { Connection::setDefaults(3000, false); });

    // The user waits once, then gives up.
    seam.answers = {true, false};
    auto w = start();
    ASSERT_EQ(seam.questions().size(), 2);
    EXPECT_TRUE(seam.questions().at(0).contains("egy másik program")) << seam.questions().at(0).toStdString();
    // The question names another program instead of passing on the database's own error text.
    EXPECT_FALSE(seam.questions().at(0).contains("database is locked"));
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_FALSE(w->indulhat());
    // No settings were taken for read ones.
    EXPECT_TRUE(rendszeradatok.tulajdonos.isEmpty());
    EXPECT_EQ(rendszeradatok.peldanysz, 0);
    w.reset();

    // Once the other program lets go, the start goes through.
    other.executeDirect("ROLLBACK");
    // seam.clear empties the recorded questions and messages, so the second start is judged on its
    // own.
    seam.clear();
    w = start();
    EXPECT_TRUE(w->indulhat());
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_EQ(rendszeradatok.tulajdonos, "Valódi Kft");
    EXPECT_EQ(rendszeradatok.peldanysz, 3);
}

TEST_F(FomenuTest, ADatabaseThatCannotBeWrittenIsReportedAtStart)
{
    sql("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'X', 0)");
    // The startup additions are applied beforehand, each failure ignored, so the schema already
    // has what the start would add.
    for (const QString &a : Schema::startupAdditions()) {
        try {
            conn.executeDirect(a);
        } catch (...) {
        }
    }
    // The second argument is true only for this start; the guard sets it back to false.
    Connection::setDefaults(3000, true);
    auto vissza = qScopeGuard([] { Connection::setDefaults(3000, false); });
    auto w = start();
    EXPECT_TRUE(w->indulhat());
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(seam.messages().size(), 1);
    // The write problem is a message, not an error: the start goes on and still loads the row.
    EXPECT_TRUE(seam.messages().at(0).startsWith(QStringLiteral("Az adatbázis („%1”) csak olvasható").arg(Schema::databaseFile)));
    EXPECT_EQ(rendszeradatok.tulajdonos, "X");
}

TEST_F(FomenuTest, ASecondCopyInTheSameFolderSaysSoAndEnds)
{
    sql("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Első', 0)");
    auto first = start();
    ASSERT_TRUE(first->indulhat());
    seam.clear();
    // A marker value shows whether the refused second start overwrote the settings of the running
    // one.
    rendszeradatok.tulajdonos = "a futó példányé";
    auto second = start();
    EXPECT_FALSE(second->indulhat());
    ASSERT_EQ(seam.shown.size(), 1u);
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().at(0).startsWith(QStringLiteral("A számlázó program már fut ebből a mappából (%1).")
                                                   .arg(QDir::toNativeSeparators(QDir::currentPath()))))
        << seam.errors().at(0).toStdString();
    EXPECT_EQ(rendszeradatok.tulajdonos, "a futó példányé");
    second.reset();
    // Both copies are released, so the lock file's holder is gone before the third start.
    first.reset();

    // The lock goes with the copy that held it.
    seam.clear();
    auto third = start();
    EXPECT_TRUE(third->indulhat());
    EXPECT_TRUE(seam.shown.empty());
    third.reset();

    // Another process holds the folder; when it dies, the system lets go.
    QProcess holder;
    // One process that keeps the lock on its descriptor 9.
    holder.start("sh", {"-c", "exec 9>\"$1\"; flock -n 9 || exit 1; exec sleep 30", "sh", path(InstanceLock::fileName)});
    ASSERT_TRUE(holder.waitForStarted());
    // The test polls until the lock is seen or the shell has ended. A shell that ended means flock
    // failed, which the next assertion reports.
    ASSERT_TRUE(varj_amig([&] {
        return fajl_zarolva(path(InstanceLock::fileName)) || holder.state() != QProcess::Running;
    }));
    ASSERT_EQ(holder.state(), QProcess::Running) << "flock could not take the lock";
    auto fourth = start();
    EXPECT_FALSE(fourth->indulhat());
    fourth.reset();
    holder.kill();
    // When the holder is killed and reaped, the system drops its lock, so the fifth start finds
    // the folder free.
    holder.waitForFinished();
    seam.clear();
    auto fifth = start();
    EXPECT_TRUE(fifth->indulhat());
    EXPECT_TRUE(seam.shown.empty());
}

TEST_F(FomenuTest, StartingTwiceAddsColumnsOnceAndShowsNothing)
{
    // One of the columns exists before the first start. Two starts must leave each of the three
    // names once.
    sql("ALTER TABLE ugyfelek ADD COLUMN ertek decimal(10,2)");
    { auto w = start(); }
    { auto w = start(); }
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM pragma_table_info('ugyfelek') WHERE name IN "
                     "('ertek','keszlet','brutto_ertek')").toInt(), 3);
}

TEST_F(FomenuTest, MenuEntriesCaptionsShortcutsAndVisibility)
{
    auto w = start();
    QStringList tops;
    // The top-level menu titles must come in this order.
    for (QAction *a : w->menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, QStringList({"NAV export", "Alapadatok", "Forgalmazás", "Listák", "Special", "Konverzió",
                                 "Adatmentések", "Befejezés"}));
    struct Entry {
        QAction *action;
        const char *caption;
        QKeySequence key;
    } entries[] = {
        {w->MenuItem4, "Naptár", QKeySequence(Qt::ALT | Qt::Key_N)},
        {w->MenuItem5, "Cikktörzs", QKeySequence(Qt::ALT | Qt::Key_C)},
        {w->MenuItem6, "Ügyfelek", QKeySequence(Qt::ALT | Qt::Key_U)},
        {w->MenuItem7, "Irányítószámok - települések", QKeySequence(Qt::ALT | Qt::Key_I)},
        {w->MenuItem8, "TEAOR számok", QKeySequence(Qt::ALT | Qt::Key_T)},
        {w->MenuItem52, "Dátum intervallum ", {}},
        {w->MenuItem2, "Számlázás", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {w->MenuItem3, "Devizás számlázás", QKeySequence(Qt::ALT | Qt::Key_D)},
        {w->MenuItem53, "Tárgyév lezárása, következő megnyitása", {}},
        {w->MenuItem11, "Kiállított számlák (régi)", {}},
        {w->MenuItem12, "Kifizetetlen számlák (regi)", {}},
        {w->MenuItem39, "Adóhatósági ellenőrzési adatszolgáltatás", {}},
        {w->MenuItem40, "Havi adatszolgáltatás PTGSZLAH adatlap segítéségvel", {}},
        {w->MenuItem16, "program működésének beállítása", {}},
        {w->MenuItem17, "Színek beállítása", {}},
        {w->MenuItem35, "Cikktörzs,ügyféltörzs törlése", {}},
        {w->MenuItem18, "Bizonylatok törlése", {}},
        {w->MenuItem24, "Ügyfelek címadatainak feltöltése a NAV export cím adatmezőbe", {}},
        {w->MenuItem41, "PTGSZLA adatbázis előállitása", {}},
        {w->MenuItem26, "Belfőldi számlák", {}},
        {w->MenuItem14, "Mentés", {}},
        {w->MenuItem15, "Betöltés", {}},
        {w->MenuItem23, "Kilépés", {}},
    };
    for (const Entry &e : entries) {
        EXPECT_EQ(e.action->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.action->shortcut(), e.key) << e.caption;
        EXPECT_TRUE(e.action->isVisible()) << e.caption;
    }
    // These entries exist but must stay hidden.
    for (QAction *hidden : {w->MenuItem42, w->MenuItem46, w->MenuItem50, w->MenuItem51})
        EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
    EXPECT_EQ(w->MenuItem43->text(), "Kiállitott számlák számla kelte szerint");
    EXPECT_EQ(w->MenuItem49->text(), "KIfizetetlen számlák listája");
    // What a later form has to do is there but disabled; what the shell does works.
    EXPECT_TRUE(w->MenuItem53->isEnabled());
    EXPECT_TRUE(w->BitBtn_gyorsadatmentes->isEnabled());
    EXPECT_TRUE(w->MenuItem14->isEnabled() && w->MenuItem15->isEnabled());
    EXPECT_TRUE(w->MenuItem23->isEnabled());
    EXPECT_TRUE(w->btn_grafika->isEnabled());
    EXPECT_TRUE(w->SpeedButton_naplo->isEnabled());
}

TEST_F(FomenuTest, ButtonCaptions)
{
    auto w = start();
    const QList<QPair<QPushButton *, QString>> buttons = {
        {w->BitBtn3, "Év váltása"}, {w->BitBtn7, "Naptár"}, {w->BitBtn1, "Ügyfelek"},
        {w->Button1, "Cikktörzs"}, {w->Button3, "Települések"}, {w->Button4, "TEAOR számok"},
        {w->Button2, "Esemény karton"}, {w->SpeedButton_naplo, "Módosítások"}, {w->BitBtn2, "Beállítás"},
        {w->Button5, "Információ"}, {w->BitBtn5, "Hang"}, {w->Button6, "Számlázás (belföld)"},
        {w->BitBtn6, "Devizás számlázás (EU)"}, {w->Btn_nyomtatokiv, "Aktuális nyomtató ->"},
        {w->BitBtn_gyorsadatmentes, "Gyors adatmentés"}, {w->btn_vege, "Kilépés"}};
    for (const auto &b : buttons)
        EXPECT_EQ(b.first->text(), b.second);
    // The tooltip names the same key as the calendar menu entry's Alt+N.
    EXPECT_EQ(w->BitBtn7->toolTip(), "ALT+N");
}

TEST_F(FomenuTest, BackgroundSwitchWritesTheRowAndTheCaption)
{
    auto w = start();
    // The switch writes the flag to logika5 at once. It does not leave the window's Table1 open
    // afterwards.
    w->btn_grafikaClick();
    EXPECT_EQ(w->btn_grafika->text(), "Grafika (ki)");
    EXPECT_TRUE(rendszeradatok.grafika_be);
    EXPECT_EQ(scalar("SELECT logika5 FROM system").toInt(), 1);
    EXPECT_FALSE(w->Table1->active());
    w->btn_grafikaClick();
    EXPECT_EQ(w->btn_grafika->text(), "Grafika (be)");
    EXPECT_FALSE(rendszeradatok.grafika_be);
    EXPECT_EQ(scalar("SELECT logika5 FROM system").toInt(), 0);
}

TEST_F(FomenuTest, DoubleClickCyclesThroughThePictures)
{
    // Pictures 0 to 3 get different hues, so every change of picture changes the pixmap's cache
    // key.
    for (int i = 0; i <= 3; ++i)
        writePicture(path(QStringLiteral("hatterkep%1.jpg").arg(i)), QColor::fromHsv(i * 60, 200, 200));
    sql("INSERT INTO system (AKTEV, kellsound, logika5) VALUES ('2019', 0, 1)");
    auto w = start();
    ASSERT_TRUE(rendszeradatok.grafika_be);
    const qint64 pic0 = w->Image12->pixmap().cacheKey();
    std::vector<qint64> seen;
    // Eleven clicks run the index 1..9, then 0, then 1. The missing pictures 4 to 9 leave picture
    // 3's pixmap in place, so seen[3] to seen[8] equal seen[2].
    for (int i = 1; i <= 11; ++i) {
        w->Image12DblClick();
        seen.push_back(w->Image12->pixmap().cacheKey());
    }
    EXPECT_EQ(rendszeradatok.hatterkep_sorszam, 1);   // 1..9, 0, 1
    EXPECT_NE(seen[0], pic0);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_EQ(seen[3], seen[2]);   // picture 4 is missing: picture 3 stays, the index moves on
    EXPECT_EQ(seen[8], seen[2]);
    EXPECT_NE(seen[9], seen[8]);   // the eleventh click's predecessor: picture 0 again
    EXPECT_TRUE(seam.errors().isEmpty());
    // A picture that exists but cannot be read is reported; the index has moved.
    QFile bad(path("hatterkep2.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nem kép");
    bad.close();
    // 2, as the double click runs it.
    guarded([&] { w->Image12DblClick(); });   // 2, as the double click runs it
    EXPECT_EQ(rendszeradatok.hatterkep_sorszam, 2);
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().at(0).contains("hatterkep2.jpg"));
}

TEST_F(FomenuTest, UnreadableBackgroundAtStartTurnsTheBackgroundOff)
{
    QFile bad(path("hatterkep0.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nem kép");
    bad.close();
    sql("INSERT INTO system (AKTEV, kellsound, logika5) VALUES ('2019', 0, 1)");
    auto w = start();
    // At start, an unreadable picture is no error: the background is only switched off, and the
    // button offers to turn it on.
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_FALSE(rendszeradatok.grafika_be);
    EXPECT_EQ(w->btn_grafika->text(), "Grafika (be)");
}

TEST_F(FomenuTest, PrinterChoiceUpdatesPanelAndIndex)
{
    // Two printers stand in for the system's list, so index 0 is the first of them.
    Printers::overrideSystemPrinters(QStringList({"Irodai lézer", "Címke"}));
    auto w = start();
    // The expected text shows the index right-aligned in eight characters, then the printer's
    // name.
    EXPECT_EQ(w->p_nyomtato->text(), QStringLiteral("       0 Irodai lézer"));
    // seam.printers holds the answers to the printer dialog. One queued answer chooses index 1,
    // and the next click finds none left.
    seam.printers.push_back(1);
    w->Btn_nyomtatokivClick();
    EXPECT_EQ(w->p_nyomtato->text(), QStringLiteral("       1 Címke"));
    EXPECT_EQ(rendszeradatok.nyomtato_index, 1);
    // Cancelled: it stays.
    w->Btn_nyomtatokivClick();   // cancelled: stays
    EXPECT_EQ(rendszeradatok.nyomtato_index, 1);
}

TEST_F(FomenuTest, ExitPathsCloseTheWindow)
{
    auto w = start();
    w->show();
    seam.clear();
    closeAbout();
    // The exit entry shows the about box modally, and closeAbout's handler closes it.
    w->MenuItem23Click();
    EXPECT_EQ(seam.modalLog, QStringList({"about_zq"}));
    // Farewell sound, sounds being on, then the day's backup.
    ASSERT_EQ(seam.processes.size(), 2u);   // farewell sound, sounds being on, then the day's backup
    EXPECT_TRUE(seam.processes[0].args.value(1).endsWith("hangok/vege.wav"));
    EXPECT_EQ(seam.processes[1].args.value(0), "./mentes.sh");
    EXPECT_FALSE(w->isVisible());

    // The second exit runs with sounds off. The seam is cleared, so only its own processes are
    // counted.
    rendszeradatok.kellsound = false;
    seam.clear();
    w->show();
    w->MenuItem23Click();
    // The about box even without sounds.
    EXPECT_EQ(seam.modalLog, QStringList({"about_zq"}));   // the about box even without sounds
    EXPECT_TRUE(seam.processes.empty());
    w->show();
    // The exit button hides the window as well.
    w->btn_vegeClick();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FomenuTest, AskedToEndItLeavesThroughTheExitEntryClosingTheAboutBox)
{
    auto w = start();
    w->show();
    seam.clear();
    rendszeradatok.kellsound = false;
    // Nobody answers the about box: the program closes it itself.
    bool closedByProgram = false;
    // The handler waits up to 200 × 10 ms for the about box to close without help. QPointer
    // notices if the box is deleted meanwhile.
    seam.onModalLive("about_zq", [&](Form *f) {
        QPointer<Form> about = f;
        for (int i = 0; i < 200 && about && !about->closed(); ++i)
            QTest::qWait(10);
        closedByProgram = !about || about->closed();
    });
    // A question is open when the signal comes: it is answered "Nem", as
    // its close box does nothing.
    QMessageBox question(QMessageBox::Question, "Kérdés", "Törölhető?", QMessageBox::Yes | QMessageBox::No, w.get());
    // The zero-delay timer fires inside the question's own event loop, so the end signal arrives
    // while the question is open.
    QTimer::singleShot(0, w.get(), [&] {
        befejezes_jelzesre(w.get());
        // A second signal does not start a second exit.
        befejezes_jelzesre(w.get());   // a second signal does not start a second exit
    });
    EXPECT_NE(question.exec(), QMessageBox::Yes);
    // The exit goes on after the question returns, so the test waits up to 300 × 10 ms for the
    // window to hide.
    for (int i = 0; i < 300 && w->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(closedByProgram);
    EXPECT_EQ(seam.modalLog, QStringList({"about_zq"}));
    // The day's backup.
    ASSERT_EQ(seam.processes.size(), 1u);   // the day's backup
    EXPECT_EQ(seam.processes[0].args.value(0), "./mentes.sh");
}

TEST_F(FomenuTest, ChangeLogHasItsLines)
{
    const QStringList lines = Tfnaplo::naploSorok();
    // 65 lines, of which 15 are version headings starting "V 4". Every other line is empty or a
    // bullet at one of two depths.
    EXPECT_EQ(lines.size(), 65);
    EXPECT_EQ(lines.first(), "V 4,1,0 (6) Offline (2019.02.28)");
    int headers = 0;
    for (const QString &l : lines) {
        if (l.startsWith("V 4"))
            ++headers;
        else
            EXPECT_TRUE(l.isEmpty() || l.startsWith("- ") || l.startsWith("  - ")) << l.toStdString();
    }
    EXPECT_EQ(headers, 15);
    auto w = start();
    // The log form must show its title and text when opened from the main window; the handler then
    // closes it through its button.
    seam.onModal("fnaplo", [](Form *f) {
        auto *n = static_cast<Tfnaplo *>(f);
        EXPECT_EQ(n->windowTitle(), "Program módosítások időrendi sorrendben");
        EXPECT_TRUE(n->Memo1->toPlainText().contains("- évváltás funkció bevezetése,"));
        n->button1Click();
    });
    w->SpeedButton_naploClick();
    EXPECT_EQ(seam.modalLog, QStringList({"fnaplo"}));
}

TEST_F(FomenuTest, MasterDataCommandsShowTheLongLivedBrowsers)
{
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 0)");
    auto w = start();
    // The long-lived browsers are created for this window and live until the end of the test.
    HosszuEletuUrlapok urlapok(w.get());
    for (const char *name : {"fforaktar", "fugyfelek", "varosok", "itjsztj"})
        seam.onModal(name, [](Form *f) { f->Close(); });
    // The menu entries and buttons used here open the four browsers. The order in modalLog shows
    // that each route reached its own form.
    w->MenuItem5->trigger();
    w->BitBtn1->click();
    w->MenuItem7->trigger();
    w->Button4->click();
    EXPECT_EQ(seam.modalLog, QStringList({"fforaktar", "fugyfelek", "varosok", "itjsztj"}));
    for (QAction *a : {w->MenuItem5, w->MenuItem6, w->MenuItem7, w->MenuItem8})
        EXPECT_TRUE(a->isEnabled());

    // The address check reads the customer browser's current row, once.
    sql("INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, CIM, r_cimnev) VALUES ('00001', 'A', '1011', '', 'Fő u. 1', '')");
    // After refresh and first, the browser stands on the row just inserted, whose empty VAROS
    // makes the address incomplete.
    fugyfelek->Table1->refresh();
    fugyfelek->Table1->first();
    seam.clear();
    w->nav_cim_ell();
    EXPECT_EQ(seam.messages().size(), 1);
    EXPECT_TRUE(seam.messages().value(0).startsWith(QStringLiteral("Hiányos az ügyfél címadata.")));
}

TEST_F(FomenuTest, DomesticInvoicingOpensTheListOnItsLastInvoice)
{
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 0)");
    // Two invoices are inserted; the list must open on the later one, 2019-00002.
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001'), ('2019-00002')");
    auto w = start();
    HosszuEletuUrlapok urlapok(w.get());
    QString current;
    seam.onModal("eladasok", [&](Form *f) {
        current = static_cast<Teladasok *>(f)->Table1->fieldByName("KOD").asString();
        f->Close();
    });
    EXPECT_TRUE(w->MenuItem2->isEnabled());
    EXPECT_TRUE(w->Button6->isEnabled());
    w->MenuItem2->trigger();
    // The menu entry and the button both open the same list, and each opening is logged.
    w->Button6->click();
    EXPECT_EQ(seam.modalLog, QStringList({"eladasok", "eladasok"}));
    EXPECT_EQ(current, "2019-00002");
}

TEST_F(FomenuTest, ForeignCurrencyInvoicingOpensItsListOnTheHighestNumber)
{
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 0)");
    // The rows are inserted highest first, so the list must pick 2019-00007 by its number, not by
    // which row came last.
    sql("INSERT INTO mszkifej_deviza (KOD) VALUES ('2019-00007'), ('2019-00002')");
    auto w = start();
    HosszuEletuUrlapok urlapok(w.get());
    QString current;
    seam.onModal("eladasok_deviza", [&](Form *f) {
        current = static_cast<Teladasok_deviza *>(f)->Table1->fieldByName("KOD").asString();
        f->Close();
    });
    EXPECT_TRUE(w->MenuItem3->isEnabled());
    EXPECT_TRUE(w->BitBtn6->isEnabled());
    w->MenuItem3->trigger();
    w->BitBtn6->click();
    EXPECT_EQ(seam.modalLog, QStringList({"eladasok_deviza", "eladasok_deviza"}));
    EXPECT_EQ(current, "2019-00007");
}

TEST_F(FomenuTest, AnInvoiceListThatCannotBeReadSaysSoOnceAndOpensWhenTheLockGoes)
{
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 0)");
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001')");
    sql("INSERT INTO mszkifej_deviza (KOD) VALUES ('2019-00003')");
    // The short defaults make the reads give up quickly against the lock taken below; the guard
    // restores the usual ones.
    Connection::setDefaults(50, false);
    auto vissza = qScopeGuard([] { Connection::setDefaults(3000, false); });
    auto w = start();
    HosszuEletuUrlapok urlapok(w.get());
    seam.onModal("eladasok", [](Form *f) { f->Close(); });
    seam.onModal("eladasok_deviza", [](Form *f) { f->Close(); });
    Connection other;
    other.Database = Schema::databaseFile;
    // The exclusive transaction, taken after the start, keeps both invoice tables unreadable.
    other.executeDirect("BEGIN EXCLUSIVE");

    for (QPushButton *gomb : {w->Button6, w->BitBtn6}) {
        seam.clear();
        gomb->click();
        // The lock is named once; no empty list, no second message about a
        // table that is not open.
        ASSERT_EQ(seam.errors().size(), 1) << seam.errors().join(" | ").toStdString();
        EXPECT_TRUE(seam.errors().at(0).contains("egy másik program")) << seam.errors().at(0).toStdString();
        // No list is shown while its table cannot be read.
        EXPECT_TRUE(seam.modalLog.isEmpty());
    }

    // Once the lock goes, both buttons open their lists with no error.
    other.executeDirect("ROLLBACK");
    seam.clear();
    w->Button6->click();
    w->BitBtn6->click();
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(seam.modalLog, QStringList({"eladasok", "eladasok_deviza"}));
}

TEST_F(FomenuTest, NavExportOpensTheAuditExportForm)
{
    sql("INSERT INTO system (AKTEV, kellsound) VALUES ('2019', 0)");
    auto w = start();
    seam.onModal("nav_export", [](Form *f) { f->Close(); });
    EXPECT_TRUE(w->MenuItem39->isEnabled());
    // Both export entries are enabled; only the first is opened here, and it must show the
    // nav_export form.
    EXPECT_TRUE(w->MenuItem40->isEnabled());
    w->MenuItem39->trigger();
    EXPECT_EQ(seam.modalLog, QStringList({"nav_export"}));
}
