// The settings forms: company data and options, colours and sounds, driven
// by key events where the user types, and opened from the main window.

#include "billentyuk.h"
#include "fixture.h"

#include "adatkapcsolat.h"
#include "errors.h"
#include "form.h"
#include "ucegadatok.h"
#include "ufomenu.h"
#include "uhang.h"
#include "urendszeradatok.h"
#include "uszinbeallitas.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

using namespace billentyuk;

namespace {
// Seed row for the system table, used by most tests so the company form starts from known values:
// owner 'Régi Kft.', logo on (kelllogo 1), password off (kelljelszo 0), and a tax number that
// differs from the placeholder an empty table gets.
const char *const kSor = "INSERT INTO system (AKTEV, TULAJDONOS, ADOSZAM, IRSZAM, VAROS, CIM, PELDANYSZ, kellsound,"
                         " kelllogo, kelljelszo, logika2, logika3, BDENEV, BDEUTVONAL) VALUES ('2019', 'Régi Kft.',"
                         " '11111111-1-11', '1011', 'Budapest', 'Fő u. 1.', 2, 0, 1, 0, 0, 0, '20', '20')";

// Fixture for the settings tests. It keeps the main window in a member so modal forms opened from
// it can be scripted, and destroys that window before the database fixture tears down.
class Beallitasok : public DbFixture {
protected:
    void TearDown() override
    {
        // Releasing the main window before the base teardown means it is destroyed while the
        // database fixture is still in place.
        fomenu_.reset();
        DbFixture::TearDown();
    }
    // Creates and shows the main window and checks that showing it raised no error. It then clears
    // the seam, so later checks on messages and errors see only what the test itself causes.
    Tfomenu *inditas()
    {
        fomenu_ = std::make_unique<Tfomenu>();
        fomenu_->show();
        EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
        return fomenu_.get();
    }
    // Reads one column of the single system row as text. The name is double-quoted, so it is
    // matched as written, whether upper case like TULAJDONOS or lower case like telephelykod.
    QString mezo(const char *oszlop) { return scalar(QStringLiteral("SELECT \"%1\" FROM system").arg(oszlop)).toString(); }
    std::unique_ptr<Tfomenu> fomenu_;
};

// The company data form as the main window shows it; the script runs with
// the form on screen and its first control focused.
void cegadatokkal(TestSeam &seam, std::function<void(Tcegadatok *)> script)
{
    // Registers the script for the next modal "cegadatok" form. The form is put on screen before
    // the script runs, so focus and key events behave as they would for a user.
    seam.onModal("cegadatok", [script](Form *f) {
        auto *c = static_cast<Tcegadatok *>(f);
        megjelenit(c);
        script(c);
    });
}

// Enter until the focus reaches `cel`.
void enterIg(Tcegadatok *c, QWidget *cel)
{
    // At most 60 presses, more than the 47 controls in the Enter order, so a target outside that
    // order fails the assertion instead of looping forever. The failure prints the index where the
    // focus ended, or -1 if the focus left the order.
    for (int i = 0; i < 60 && QApplication::focusWidget() != cel; ++i)
        enter();
    ASSERT_EQ(QApplication::focusWidget(), cel) << c->enterSorrend().indexOf(QApplication::focusWidget());
}
}

// ---------------------------------------------------------------- company data

TEST_F(Beallitasok, EmptySystemTableGetsOneRowWithTheTaxNumberPlaceholder)
{
    {
        // Constructing the form on an empty system table inserts its row. The inner block destroys
        // the form before the table is checked.
        Tcegadatok c;
        EXPECT_TRUE(c.Table1->editing());
        EXPECT_EQ(c.font().pointSize(), 8);   // one less than the settings' 9
    }
    // Exactly one row: the tax number gets the placeholder, while owner and year stay empty.
    EXPECT_EQ(scalar("SELECT count(*) FROM system").toInt(), 1);
    EXPECT_EQ(mezo("ADOSZAM"), "12345678-9-01");
    EXPECT_EQ(mezo("TULAJDONOS"), "");
    EXPECT_EQ(mezo("AKTEV"), "");
}

TEST_F(Beallitasok, EnterWalksEveryControlInOrderAndPressesRendbenLast)
{
    sql(kSor);
    Tcegadatok c;
    c.FormActivate();
    megjelenit(&c);
    const QList<QWidget *> sorrend = c.enterSorrend();
    // The Enter order has 47 controls, from the year field to the "Rendben" button.
    ASSERT_EQ(sorrend.size(), 47);
    EXPECT_EQ(sorrend.first(), c.DBEaktev);
    EXPECT_EQ(sorrend.last(), c.button2);
    ASSERT_EQ(QApplication::focusWidget(), c.DBEaktev);
    // Each Enter moves exactly one step along the order; on failure the message names the control
    // that was left.
    for (int i = 0; i + 1 < sorrend.size(); ++i) {
        enter();
        ASSERT_EQ(QApplication::focusWidget(), sorrend.at(i + 1)) << i << " " << sorrend.at(i)->objectName().toStdString();
    }
    // Tab walks the same way.
    sorrend.at(10)->setFocus();
    // Tab from the 11th control reaches the 12th, the same step Enter takes.
    leut(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sorrend.at(11));
    c.button2->setFocus();
    // Enter on "Rendben" closes the form and stores the row. Nothing was typed, so the owner is
    // unchanged.
    enter();
    EXPECT_TRUE(c.closed());
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(mezo("TULAJDONOS"), "Régi Kft.");   // nothing typed, nothing changed
    // Every control fits: nothing is narrower than what it shows.
    for (QWidget *w : sorrend)
        EXPECT_GE(w->width(), std::min(w->sizeHint().width(), 40)) << w->objectName().toStdString();
}

TEST_F(Beallitasok, RendbenStoresTheRowAndTheSettingsItWrites)
{
    sql(kSor);
    Tfomenu *w = inditas();
    cegadatokkal(seam, [](Tcegadatok *c) {
        // Each enterIg call walks forward from the current focus, so the targets must appear here
        // in Enter order.
        enterIg(c, c->DBEdit2);
        atir("Új Kertészet Bt.");
        enterIg(c, c->DBEvaros);
        atir("Pécs");
        enterIg(c, c->DBcim);
        atir("Rózsa u. 2.");
        enterIg(c, c->kelllogo);
        szokoz();   // off: it was on
        enterIg(c, c->DBEtelephelykod);
        atir("07");
        enterIg(c, c->DBCheckBox5);
        szokoz();   // logika3
        enterIg(c, c->grafikusszamla1);
        szokoz();   // shown, stores nothing
        enterIg(c, c->chkvonalkodolvaso);
        szokoz();
        // One Enter from chkvonalkodolvaso reaches the password box, which the next space ticks.
        enter();
        szokoz();   // password protection on
        enterIg(c, c->button2);
        enter();
        EXPECT_TRUE(c->closed());
    });
    // BitBtn2Click opens the company form modally, so the script above runs inside this call.
    // Afterwards the row, the global rendszeradatok and the owner label are checked.
    w->BitBtn2Click();
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(mezo("TULAJDONOS"), QStringLiteral("Új Kertészet Bt."));
    EXPECT_EQ(mezo("VAROS"), QStringLiteral("Pécs"));
    EXPECT_EQ(mezo("CIM"), QStringLiteral("Rózsa u. 2."));
    EXPECT_EQ(mezo("telephelykod"), "07");
    EXPECT_EQ(mezo("kelllogo").toInt(), 0);
    EXPECT_EQ(mezo("kelljelszo").toInt(), 1);
    EXPECT_EQ(mezo("logika2").toInt(), 1);
    EXPECT_EQ(mezo("logika3").toInt(), 1);
    const Trendszeradatok &r = rendszeradatok;
    EXPECT_EQ(r.tulajdonos, QStringLiteral("Új Kertészet Bt."));
    EXPECT_EQ(r.irszam_varos, QStringLiteral("Pécs"));   // the town alone
    EXPECT_EQ(r.telephelykod, "07");
    EXPECT_FALSE(r.kelllogo);
    EXPECT_TRUE(r.kelljelszo);
    // The label joins owner, town and address with single spaces.
    EXPECT_EQ(w->labtulajdonos->text(), QStringLiteral("Új Kertészet Bt. Pécs Rózsa u. 2."));
    // Then the restart message, and the program ends.
    EXPECT_EQ(seam.messages(),
              QStringList{QStringLiteral("Az esetleges változtatások érvényesítéséhez a programot ujra kell indítani.")});
    // After the restart message the main window is hidden.
    EXPECT_FALSE(w->isVisible());

    // Unticking the password box later leaves the protection on.
    seam.clear();
    // Shown again so the company form can be opened a second time from the same window.
    w->show();
    cegadatokkal(seam, [](Tcegadatok *c) {
        // Both boxes read back as the first save stored them.
        EXPECT_TRUE(c->kelljelszo->isChecked());
        EXPECT_TRUE(c->chkvonalkodolvaso->isChecked());
        c->kelljelszo->setFocus();
        szokoz();
        EXPECT_FALSE(c->kelljelszo->isChecked());
        c->button2->click();
    });
    w->BitBtn2Click();
    // Although the box was unticked and "Rendben" clicked, the column stays 1, so this form cannot
    // switch password protection off once it is on.
    EXPECT_EQ(mezo("kelljelszo").toInt(), 1);
    EXPECT_TRUE(rendszeradatok.kelljelszo);
}

TEST_F(Beallitasok, ValuesTheColumnCannotTakeAreRefusedAtTheControl)
{
    sql(kSor);
    Tcegadatok c;
    c.FormActivate();
    megjelenit(&c);
    // Each case gives an edit, a text its column cannot hold, and a fragment the refusal message
    // must contain.
    const struct {
        DbEdit *edit;
        QString szoveg;
        const char *uzenetben;
    } esetek[] = {
        {c.DBEaktev, "abcd", "négy számjegy"},
        {c.DBEaktev, "20190", "négy számjegy"},
        {c.DBEaktev, "19", "négy számjegy"},
        {c.DBEadoszam, "12345678-1-111", "legfeljebb 13 karakter"},
        {c.DBeirszam, "10111", "legfeljebb 4 karakter"},
        {c.DBEdit2, QString(51, QChar(0x151)), "legfeljebb 50 karakter"},   // ő: two bytes each
        {c.DBEdit3, "két", "egész számot"},
        {c.DBEdit3, "-1", "egész számot"},
        {c.DBEdit5, "abc", "pozitív egész"},
        {c.DBEdit6, "0", "pozitív egész"},
        {c.DBEtelephelykod, "123456", "legfeljebb 5 karakter"},
        {c.DBEdit4, "AKKX", "legfeljebb 3 karakter"},
    };
    // For each bad value, three ways of leaving are tried: Enter, Tab and "Rendben". Each adds one
    // message, and the value never reaches the row.
    for (const auto &e : esetek) {
        seam.clear();
        e.edit->setFocus();
        // The field value before typing. It is used to check that the row is untouched and to
        // restore the edit at the end.
        const QString elotte = e.edit->field().asString();
        atir(e.szoveg);
        enter();
        ASSERT_EQ(seam.messages().size(), 1) << e.szoveg.toStdString();
        EXPECT_TRUE(seam.messages().at(0).contains(QString::fromUtf8(e.uzenetben))) << seam.messages().at(0).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), e.edit);   // the focus stays
        EXPECT_EQ(e.edit->field().asString(), elotte);    // nothing went into the row
        // Tab away: refused again, after the move, and the focus comes back.
        leut(Qt::Key_Tab);
        // Processing events lets the queued refusal run and pull the focus back before the count
        // is checked.
        QApplication::processEvents();
        EXPECT_EQ(seam.messages().size(), 2) << e.szoveg.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), e.edit);
        EXPECT_EQ(e.edit->field().asString(), elotte);
        // "Rendben" refuses too, and the form stays open with nothing stored.
        c.button2->click();
        EXPECT_FALSE(c.closed());
        EXPECT_EQ(seam.messages().size(), 3);
        EXPECT_EQ(QApplication::focusWidget(), e.edit);
        // Restoring the old text lets the next case start from a valid form. Otherwise its
        // "Rendben" click would also be refused for this control.
        atir(elotte);
    }
    // The longest texts that fit are taken, accents counted as one character.
    seam.clear();
    c.DBEdit2->setFocus();
    // 50 copies of ő is the limit itself; the case above with 51 was refused.
    atir(QString(50, QChar(0x151)));
    enter();
    c.DBEaktev->setFocus();
    atir("2020");
    enter();
    c.DBEdit3->setFocus();
    atir("3");
    enter();
    c.DBEdit4->setFocus();
    atir("AKK");   // offered by the label
    enter();
    // This click stores everything. Columns nobody touched keep their seeded values, as the tax
    // number and BDENEV checks show.
    c.button2->click();
    EXPECT_TRUE(seam.messages().isEmpty()) << seam.messages().join("|").toStdString();
    EXPECT_TRUE(c.closed());
    EXPECT_EQ(mezo("TULAJDONOS"), QString(50, QChar(0x151)));
    EXPECT_EQ(mezo("AKTEV"), "2020");
    // PELDANYSZ is read back as a number, matching the integer the edit demanded.
    EXPECT_EQ(scalar("SELECT PELDANYSZ FROM system").toInt(), 3);
    EXPECT_EQ(mezo("AKTHO"), "AKK");
    EXPECT_EQ(mezo("ADOSZAM"), "11111111-1-11");
    EXPECT_EQ(mezo("BDENEV"), "20");
}

TEST_F(Beallitasok, CloseBoxDiscardsAndTheProgramStillEnds)
{
    sql(kSor);
    Tfomenu *w = inditas();
    cegadatokkal(seam, [](Tcegadatok *c) {
        enterIg(c, c->DBEdit2);
        atir("Elvetett név");
        enter();
        // Ticked directly, without a key. The close box then discards it together with the typed
        // name.
        c->kelljelszo->setChecked(true);
        c->close();   // the window's close box
    });
    // modalLog shows that exactly one company form opened.
    w->MenuItem16->trigger();   // "Special" / "program működésének beállítása"
    EXPECT_EQ(seam.modalLog, QStringList{"cegadatok"});
    EXPECT_EQ(mezo("TULAJDONOS"), QStringLiteral("Régi Kft."));
    EXPECT_EQ(mezo("kelljelszo").toInt(), 0);
    EXPECT_EQ(rendszeradatok.tulajdonos, QStringLiteral("Régi Kft."));
    // Even when the form is discarded, the restart message follows and the main window hides.
    EXPECT_EQ(seam.messages(),
              QStringList{QStringLiteral("Az esetleges változtatások érvényesítéséhez a programot ujra kell indítani.")});
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Beallitasok, LogoDoubleClickShowsTheFileOrReportsItMissing)
{
    sql(kSor);
    Tcegadatok c;
    // The cacheKey identifies the current pixmap, so an unchanged key means the placeholder image
    // was kept.
    const qint64 helyettes = c.szamlalogo->pixmap().cacheKey();
    // The same double-click is sent twice, once before and once after the file exists.
    QMouseEvent dupla(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(c.szamlalogo, &dupla);
    // There is no logo.jpg yet, so one error names the file and the picture stays the same.
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().at(0).contains("logo.jpg"));
    EXPECT_EQ(c.szamlalogo->pixmap().cacheKey(), helyettes);
    // A 40×20 green JPEG is saved through path() where the form looks for it. The second
    // double-click loads it and reports success.
    QImage kep(40, 20, QImage::Format_RGB32);
    kep.fill(Qt::darkGreen);
    ASSERT_TRUE(kep.save(path("logo.jpg"), "JPG"));
    QApplication::sendEvent(c.szamlalogo, &dupla);
    EXPECT_EQ(seam.messages(), QStringList{"A logó betöltve. "});
    EXPECT_NE(c.szamlalogo->pixmap().cacheKey(), helyettes);
}

TEST_F(Beallitasok, EveryEntryPointOpensItsForm)
{
    sql(kSor);
    Tfomenu *w = inditas();
    // Both menu actions and all five buttons and images must be enabled before they are used.
    for (QAction *a : {w->MenuItem16, w->MenuItem17})
        EXPECT_TRUE(a->isEnabled());
    for (QWidget *b : {static_cast<QWidget *>(w->BitBtn2), static_cast<QWidget *>(w->BitBtn5),
                       static_cast<QWidget *>(w->Image11), static_cast<QWidget *>(w->Image10),
                       static_cast<QWidget *>(w->Image16)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // Each handler closes its form at once: the company form by its close box, the colour form by
    // Button2Click, the sound form by button1Click.
    seam.onModal("cegadatok", [](Form *f) { f->close(); });
    seam.onModal("szinbeallitas", [](Form *f) { static_cast<Tszinbeallitas *>(f)->Button2Click(); });
    seam.onModal("fhang", [](Form *f) { static_cast<Tfhang *>(f)->button1Click(); });
    // The images are clicked with a left-button release event alone.
    auto kattint = [](QWidget *kep) {
        QMouseEvent fel(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
        QApplication::sendEvent(kep, &fel);
    };
    // After each company form the window is shown again, because closing that form hides the main
    // window.
    w->BitBtn2->click();
    w->show();
    kattint(w->Image11);
    w->show();
    kattint(w->Image10);
    w->show();
    w->MenuItem17->trigger();
    w->BitBtn5->click();
    kattint(w->Image16);
    EXPECT_EQ(seam.modalLog,
              QStringList({"cegadatok", "cegadatok", "cegadatok", "szinbeallitas", "fhang", "fhang"}));
    // The colour form is announced with its restart warning first.
    EXPECT_EQ(seam.messages().at(3), QStringLiteral(" A beállítások érvényesítéséhez \r a programot újra kell indítani."));
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
}

// ---------------------------------------------------------------- colours

namespace {
// Reads SZIN01 to SZIN09 of szinek in order. Width 2 with fill '0' turns 1 into "01".
QStringList szinSor(DbFixture *t, Connection &conn)
{
    QStringList out;
    for (int i = 1; i <= 9; ++i)
        out << conn.scalar(QStringLiteral("SELECT SZIN%1 FROM szinek").arg(i, 2, 10, QLatin1Char('0'))).toString();
    return out;
}
// The texts the colour form shows and the defaults button writes: colour names, or "$00" plus
// blue, green and red bytes in hex.
const QStringList kAlapSzovegek = {"$00815E3D", "$0094683E", "clSilver", "clWhite", "clBlack",
                                   "$00CFCFCF", "clWhite",   "clBlack",  "clBlue"};
}

TEST_F(Beallitasok, ColourFormShowsTheSettingsAndSavesTypedAndChosenColours)
{
    Tszinbeallitas f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Színek beállítása"));
    QStringList lathato;
    for (QLineEdit *e : f.Edit)
        lathato << e->text();
    EXPECT_EQ(lathato, kAlapSzovegek);
    // The colour list box offers 20 entries.
    EXPECT_EQ(f.ColorListBox1->count(), 20);
    f.FormActivate();
    megjelenit(&f);
    ASSERT_EQ(QApplication::focusWidget(), f.Button[0]);

    // ">" and a colour chosen; ">" and cancelled keeps the row's colour.
    seam.colors = {QColor(0x12, 0x34, 0x56), QColor()};
    enter();                                   // Button41
    // Red 0x12, green 0x34, blue 0x56 become $00563412, blue byte first.
    EXPECT_EQ(f.Edit[0]->text(), "$00563412");
    leut(Qt::Key_Tab);                         // Edit1
    enter();                                   // on to Button42
    ASSERT_EQ(QApplication::focusWidget(), f.Button[1]);
    enter();                                   // cancelled
    // The cancelled choice leaves the second row at its default.
    EXPECT_EQ(f.Edit[1]->text(), "$0094683E");
    EXPECT_EQ(seam.colorDialogs, 2);

    // Typed: a lower-case name, a decimal number, an unnamed hexadecimal.
    const struct {
        int n;
        const char *beirt, *tarolt;
        Colors::Value szin;
    } beirtak[] = {{3, "clred", "clRed", 0x0000FF}, {4, "255", "clRed", 0x0000FF},
                   {5, "$00ABCDEF", "$00ABCDEF", 0xABCDEF}, {6, "clMoneyGreen", "clMoneyGreen", 0xC0DCC0}};
    for (const auto &b : beirtak) {
        f.Edit[b.n - 1]->setFocus();
        atir(QString::fromLatin1(b.beirt));
    }
    // Typing alone writes nothing.
    EXPECT_EQ(scalar("SELECT count(*) FROM szinek").toInt(), 0);
    f.button1->setFocus();
    enter();                                   // "Mentés és kilépés"
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(scalar("SELECT count(*) FROM szinek").toInt(), 1);   // the empty table gets its row
    EXPECT_EQ(szinSor(this, conn), QStringList({"$00563412", "$0094683E", "clRed", "clRed", "$00ABCDEF",
                                                "clMoneyGreen", "clWhite", "clBlack", "clBlue"}));
    // The numeric form of $00563412.
    EXPECT_EQ(rendszeradatok.szin01, 0x563412u);
    for (const auto &b : beirtak)
        EXPECT_EQ(*rendszeradatok.szin(b.n), b.szin) << b.beirt;
    EXPECT_TRUE(seam.messages().isEmpty());
}

TEST_F(Beallitasok, ColourSaveWithOneBadTextChangesNothing)
{
    sql("INSERT INTO szinek (SZIN01, SZIN02, SZIN03, SZIN04, SZIN05, SZIN06, SZIN07, SZIN08, SZIN09) VALUES "
        "('clWhite', 'clWhite', 'clWhite', 'clWhite', 'clWhite', 'clWhite', 'clWhite', 'clWhite', 'clWhite')");
    // A copy of the settings before the save, to show that a refused save changes none of the
    // rows.
    const Trendszeradatok elotte = rendszeradatok;
    Tszinbeallitas f;
    megjelenit(&f);
    f.Edit[0]->setText("clRed");
    // "lila" is not a colour it accepts, so the fifth row is refused.
    f.Edit[4]->setText("lila");
    f.Button1Click();
    ASSERT_EQ(seam.messages().size(), 1);
    // The message names the row's label and the bad text, and the focus goes to that edit.
    EXPECT_TRUE(seam.messages().at(0).contains(QStringLiteral("Adatbeviteli panel – Betű")));
    EXPECT_TRUE(seam.messages().at(0).contains("lila"));
    EXPECT_FALSE(f.closed());
    EXPECT_EQ(QApplication::focusWidget(), f.Edit[4]);
    EXPECT_EQ(scalar("SELECT SZIN01 FROM szinek").toString(), "clWhite");
    EXPECT_EQ(rendszeradatok.szin01, elotte.szin01);   // not even the rows above it
    // Leaving without saving after choosing stores nothing either.
    seam.colors = {QColor(Qt::red)};
    // ButtonClick(2) opens the dialog for row 2. The queued red is shown as clRed.
    f.ButtonClick(2);
    EXPECT_EQ(f.Edit[1]->text(), "clRed");
    // button2 leaves without saving.
    f.button2->click();
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(scalar("SELECT SZIN02 FROM szinek").toString(), "clWhite");
    EXPECT_EQ(rendszeradatok.szin02, elotte.szin02);
}

TEST_F(Beallitasok, ColourDefaultsLeaveExactlyOneRow)
{
    // Three rows exist before the defaults are applied.
    for (int i = 0; i < 3; ++i)
        sql("INSERT INTO szinek (SZIN01, SZIN02) VALUES ('clRed', 'clLime')");
    // szin01 is changed in memory to show that the defaults overwrite it.
    rendszeradatok.szin01 = 0x0000FF;
    Tszinbeallitas f;
    // button3 writes the defaults, closes the form and leaves exactly one row.
    f.button3->click();
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(scalar("SELECT count(*) FROM szinek").toInt(), 1);
    EXPECT_EQ(szinSor(this, conn), kAlapSzovegek);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(*rendszeradatok.szin(i), kAlapSzinek[i - 1]) << i;
}

// ---------------------------------------------------------------- sounds

namespace {
// The sound tests start from the seeded system row, where kellsound is 0.
class Hangok : public Beallitasok {
protected:
    void SetUp() override
    {
        Beallitasok::SetUp();
        sql(kSor);
    }
    // Appends a row and types code, name "Próba" and file into successive fields by Enter. The row
    // is left in edit, not posted.
    void ujHang(Tfhang &h, const QString &kod, const QString &fajl)
    {
        h.thang->append();
        h.DBEdit8->setFocus();
        atir(kod);
        enter();
        atir(QStringLiteral("Próba"));
        enter();
        atir(fajl);
    }
};
}

TEST_F(Hangok, SwitchAndPendingSoundRowAreStoredByKilepes)
{
    Tfhang h;
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Hangeffektusok beálítása"));
    // The hang table starts with three rows.
    EXPECT_EQ(h.thang->recordCount(), 3);
    EXPECT_EQ(h.DBGrid2->columns().at(0).title, "KOD");
    // The second grid column is read-only and the third is editable.
    EXPECT_TRUE(h.DBGrid2->columns().at(1).readOnly);
    EXPECT_FALSE(h.DBGrid2->columns().at(2).readOnly);
    h.FormActivate();
    megjelenit(&h);
    ASSERT_EQ(QApplication::focusWidget(), h.DBCheckBox2);
    szokoz();                                  // sounds on
    ujHang(h, "uj", "hangok/uj.wav");          // typed, not stored yet
    // The typed row is still not in the table.
    EXPECT_EQ(scalar("SELECT count(*) FROM hang").toInt(), 3);
    h.button2->setFocus();
    enter();                                   // "Kilépés"
    EXPECT_TRUE(h.closed());
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    // "Kilépés" posts both the switch and the pending sound row.
    EXPECT_EQ(scalar("SELECT kellsound FROM system").toInt(), 1);
    EXPECT_EQ(scalar("SELECT HANGFILE FROM hang WHERE KOD='uj'").toString(), "hangok/uj.wav");
}

TEST_F(Hangok, KilepesAfterThePostButtonAndTheCloseBox)
{
    {
        // Stored by the navigator, then "Kilépés" with nothing in edit.
        Tfhang h;
        h.DBCheckBox2->click();
        // Post stores the switch and takes Table1 out of edit, so "Kilépés" has nothing left to
        // post.
        h.DBNavigator1->click(DbNavigator::Post);
        EXPECT_FALSE(h.Table1->editing());
        h.button1Click();
        EXPECT_TRUE(h.closed());
        EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        EXPECT_EQ(scalar("SELECT kellsound FROM system").toInt(), 1);
    }
    {
        // The close box discards the switch and a sound row not yet stored.
        Tfhang h;
        megjelenit(&h);
        h.DBCheckBox2->click();
        ujHang(h, "eldob", "x.wav");
        // The second click would turn sounds back off. The close box discards it, so the 1 stored
        // by the first block remains.
        h.close();
    }
    EXPECT_EQ(scalar("SELECT kellsound FROM system").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM hang WHERE KOD='eldob'").toInt(), 0);
}

TEST_F(Hangok, TestPlayStartsTheScriptWithTheRowAsItStands)
{
    Tfhang h;
    megjelenit(&h);
    // Positions on the row with code "vege", whose file is then retyped.
    ASSERT_TRUE(h.thang->locate("KOD", "vege", {}));
    h.DBEdit27->setFocus();
    atir(QStringLiteral("  hangok/más hang.wav  "));   // not stored, blanks around it
    h.BitBtn_hangproba1->click();                       // sounds off: plays all the same
    ASSERT_EQ(seam.processes.size(), 1u);
    EXPECT_EQ(seam.processes[0].program, "sh");
    // The program is sh. The blanks are trimmed, the path is joined to the fixture directory, and
    // ">" and the error file are passed as separate arguments.
    EXPECT_EQ(seam.processes[0].args,
              QStringList({"hang.sh", dir.path() + "/hangok/más hang.wav", ">", "hanghiba.txt"}));
    EXPECT_TRUE(seam.messages().isEmpty());

    // When the process fails to start, an error message is shown.
    seam.processStarts = false;
    h.BitBtn_hangproba1->click();
    EXPECT_EQ(seam.messages(), QStringList{"Hiba a hangfile lejátszásakor."});

    // In an empty table the path ends in "/".
    seam.processStarts = true;
    seam.clear();
    // With no row, the file name is empty and the path is just the directory plus "/".
    sql("DELETE FROM hang");
    Tfhang ures;
    ures.BitBtn_hangprobaClick();
    ASSERT_EQ(seam.processes.size(), 1u);
    EXPECT_EQ(seam.processes[0].args.value(1), dir.path() + "/");
}

TEST_F(Hangok, GridKeysAddAndDeleteRowsAfterAQuestion)
{
    Tfhang h;
    megjelenit(&h);
    h.DBGrid2->setFocus();
    // Insert in the grid starts a new row and moves the focus to DBEdit8.
    leut(Qt::Key_Insert);
    EXPECT_EQ(h.thang->state(), DatasetBase::Insert);
    EXPECT_EQ(QApplication::focusWidget(), h.DBEdit8);
    atir("csengo");
    h.DBGrid2->setFocus();
    enter();                                    // stores the row, on to "Kilépés"
    EXPECT_EQ(QApplication::focusWidget(), h.button2);
    EXPECT_EQ(scalar("SELECT count(*) FROM hang WHERE KOD='csengo'").toInt(), 1);

    ASSERT_TRUE(h.thang->locate("KOD", "csengo", {}));
    h.DBGrid2->setFocus();
    // The first question is answered no, so the row stays: 3 seeded plus csengo makes 4.
    seam.answers = {false};
    leut(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(scalar("SELECT count(*) FROM hang").toInt(), 4);
    seam.answers = {true};
    // A yes answer deletes the current row.
    leut(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(scalar("SELECT count(*) FROM hang").toInt(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM hang WHERE KOD='csengo'").toInt(), 0);
    // Each Ctrl+Delete asks exactly once.
    EXPECT_EQ(seam.questions().size(), 2);
}
