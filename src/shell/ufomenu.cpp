// The main window: its controls, menu and icons wired to the commands, the
// shared routines the other forms call, the about box, the change log and
// the exit. The commands live by subject in the ufomenu_*.cpp files beside
// this one, the start-up in ufomenu_indulas.cpp.

#include "ufomenu.h"

#include "adatkapcsolat.h"
#include "colors.h"
#include "errors.h"
#include "paths.h"
#include "instancelock.h"
#include "form.h"
#include "formats.h"
#include "nyelv.h"
#include "pictures.h"
#include "printers.h"
#include "schema.h"
#include "seam.h"
#include "mentes_kornyezet.h"
#include "mentesek.h"
#include "uabout_zq.h"
#include "ucegadatok.h"
#include "udolgozom.h"
#include "udatumtolig.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "karbantartas.h"
#include "kulso_befejezes.h"
#include "udolgozom.h"
#include "usorszamok_beallitasa.h"
#include "ufomenu_rutinok.h"
#include "uhang.h"
#include "uitjsztj.h"
#include "umentes.h"
#include "uftermekek_forgalma.h"
#include "ufvevok_forgalma.h"
#include "uforakkarton.h"
#include "unaplo.h"
#include "unaptar.h"
#include "unav_export.h"
#include "ptgszlah.h"
#include "unav_ptgszlah_export.h"
#include "unyomtatasok.h"
#include "upszamlaknyom.h"
#include "uraktar.h"
#include "valasztok.h"
#include "uugyfelek.h"
#include "uvarosok.h"
#include "uvisszatoltes.h"
#include "urendszeradatok.h"
#include "uszinbeallitas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QShortcut>
#include <cmath>

// The shared main window. The constructor sets it; the destructor clears it only while it still
// points at that instance.
Tfomenu *fomenu = nullptr;

namespace {
// Each icon is scaled into its box and drawn with a translucent background, so the main window's
// background picture shows around it.
QLabel *picture(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *l = new QLabel(parent);
    l->setGeometry(x, y, w, h);
    l->setScaledContents(true);
    l->setPixmap(Pictures::builtin(name));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Buttons are placed by absolute geometry; 28 pixels is the default height, and the bottom row
// passes 32.
QPushButton *button(QWidget *parent, const QString &caption, int x, int y, int w, int h = 28)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    return b;
}

// A picture icon runs the command of the button below it.
void iconRuns(QLabel *icon, std::function<void()> handler)
{
    // The double-click hook is installed as well as the single-click filter below, so the icon
    // answers both.
    icon->setCursor(Qt::PointingHandCursor);
    onDoubleClick(icon, handler);
    struct Click : QObject {
        std::function<void()> fn;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // Every mouse-button release runs the command through guarded, so an error in it does
            // not escape the event loop. Returning true consumes the release, so the label never
            // handles it itself.
            if (e->type() == QEvent::MouseButtonRelease) {
                guarded(fn);
                return true;
            }
            return false;
        }
    };
    // Parented to the icon, so the filter and its handler are destroyed together with the label.
    auto *c = new Click;
    c->setParent(icon);
    c->fn = std::move(handler);
    icon->installEventFilter(c);
}
}

Tfomenu::Tfomenu(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fomenu"));
    fomenu = this;
    // Registers this window and its connection as the program-wide main window and data connection
    // before any dataset is built on that connection.
    set_foablak(this);
    set_adatkapcsolat(&ZConnection1);
    // The hook runs ZConnection1BeforeConnect whenever the connection is about to connect.
    ZConnection1.BeforeConnect = [this] { ZConnection1BeforeConnect(); };

    // Every dataset shares ZConnection1, and each declares its columns from Schema under its
    // table's name before first use.
    Table1 = new Dataset(&ZConnection1, QStringLiteral("system"), this);
    Schema::declareAll(*Table1, QStringLiteral("system"));
    dbsound = new Dataset(&ZConnection1, QStringLiteral("hang"), this);
    Schema::declareAll(*dbsound, QStringLiteral("hang"));
    tptabla = new Dataset(&ZConnection1, QStringLiteral("ptabla"), this);
    Schema::declareAll(*tptabla, QStringLiteral("ptabla"));
    tszinek = new Dataset(&ZConnection1, QStringLiteral("szinek"), this);
    // The colour table is declared with only the colour columns listed in szin_oszlop::szinek,
    // plus id, rather than with every column of the table.
    QStringList szinmezok(std::begin(szin_oszlop::szinek), std::end(szin_oszlop::szinek));
    szinmezok << QStringLiteral("id");
    Schema::declare(*tszinek, QStringLiteral("szinek"), szinmezok);

    buildControls();
    buildMenu();
    wireCommands();
    // FormCreate runs only after every control, menu action and connection exists, and through
    // guarded, so a failure there does not abort construction.
    guarded([this] { FormCreate(); });
}

Tfomenu::~Tfomenu()
{
    // Each global is cleared only if it still refers to this window, so a registration made since
    // by another instance survives.
    if (fomenu == this)
        fomenu = nullptr;
    if (foablak() == this)
        set_foablak(nullptr);
    // The shared connection is released last, after the globals no longer point here.
    adatkapcsolat_elengedese(&ZConnection1);
}

// ------------------------------------------------------------------ controls

void Tfomenu::buildControls()
{
    auto *client = new QWidget(this);
    // The client area has a fixed 1000×483 size. Image12 covers all of it and is lowered below its
    // siblings, so it serves as the background picture.
    client->setFixedSize(1000, 483);
    setCentralWidget(client);

    Image12 = new QLabel(client);
    Image12->setGeometry(0, 0, 1000, 483);
    Image12->setScaledContents(true);
    Image12->lower();

    Pnl_ugyfellogo = new QFrame(client);
    Pnl_ugyfellogo->setFrameShape(QFrame::StyledPanel);
    Pnl_ugyfellogo->setGeometry(10, 8, 160, 111);
    Pnl_ugyfellogo->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
    ugyfellogo = new QLabel(Pnl_ugyfellogo);
    ugyfellogo->setGeometry(2, 2, 156, 107);
    ugyfellogo->setScaledContents(true);
    BitBtn3 = button(client, QStringLiteral("Év váltása"), 10, 126, 160);

    // The top row has six columns 108 pixels apart, starting at x = 196. Each 48-pixel icon sits
    // 26 pixels in, centred over its 100-pixel button, since (100 − 48) / 2 = 26. For the third
    // column the button is at 196 + 2·108 = 412 and the icon at 438.
    const int topX = 196, topStep = 108;
    Image17 = picture(client, QStringLiteral("naptar.png"), topX + 0 * topStep + 26, 14, 48, 48);
    Image2 = picture(client, QStringLiteral("ugyfelek.png"), topX + 1 * topStep + 26, 14, 48, 48);
    Image3 = picture(client, QStringLiteral("cikktorzs.png"), topX + 2 * topStep + 26, 14, 48, 48);
    Image4 = picture(client, QStringLiteral("telepulesek.png"), topX + 3 * topStep + 26, 14, 48, 48);
    Image5 = picture(client, QStringLiteral("teaor.png"), topX + 4 * topStep + 26, 14, 48, 48);
    Image6 = picture(client, QStringLiteral("karton.png"), topX + 5 * topStep + 26, 14, 48, 48);
    BitBtn7 = button(client, QStringLiteral("Naptár"), topX + 0 * topStep, 68, 100);
    // The tooltip names the Alt+N shortcut of the Naptár menu item, which runs the same command.
    BitBtn7->setToolTip(QStringLiteral("ALT+N"));
    BitBtn1 = button(client, QStringLiteral("Ügyfelek"), topX + 1 * topStep, 68, 100);
    Button1 = button(client, QStringLiteral("Cikktörzs"), topX + 2 * topStep, 68, 100);
    Button3 = button(client, QStringLiteral("Települések"), topX + 3 * topStep, 68, 100);
    Button4 = button(client, QStringLiteral("TEAOR számok"), topX + 4 * topStep, 68, 100);
    Button2 = button(client, QStringLiteral("Esemény karton"), topX + 5 * topStep, 68, 100);

    Panel1 = new QFrame(client);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(860, 8, 130, 100);
    Image1 = new QLabel(Panel1);
    Image1->setGeometry(1, 1, 128, 98);
    Image1->setScaledContents(true);
    Image1->setPixmap(Pictures::builtin(QStringLiteral("fomenu_kep.png")));
    SpeedButton_naplo = button(client, QStringLiteral("Módosítások"), 860, 118, 130);
    btn_grafika = button(client, QStringLiteral("Grafika (ki)"), 860, 150, 130);

    // The middle row's icons sit at y = 176, the 48-pixel ones shifted 10 pixels down so their
    // centres line up with the 64-pixel invoicing icons; the buttons sit at y = 246.
    const int midY = 176, midBtnY = 246;
    Image11 = picture(client, QStringLiteral("beallitas.png"), 222, midY + 10, 48, 48);
    Image13 = picture(client, QStringLiteral("informacio.png"), 344, midY + 10, 48, 48);
    Image16 = picture(client, QStringLiteral("hang.png"), 466, midY + 10, 48, 48);
    Image22 = picture(client, QStringLiteral("szamlazas.png"), 570, midY, 64, 64);
    Image14 = picture(client, QStringLiteral("szamlazas2.png"), 636, midY, 64, 64);
    Image21 = picture(client, QStringLiteral("deviza.png"), 722, midY, 64, 64);
    Image15 = picture(client, QStringLiteral("deviza2.png"), 788, midY, 64, 64);
    BitBtn2 = button(client, QStringLiteral("Beállítás"), 196, midBtnY, 100);
    Button5 = button(client, QStringLiteral("Információ"), 318, midBtnY, 100);
    BitBtn5 = button(client, QStringLiteral("Hang"), 440, midBtnY, 100);
    Button6 = button(client, QStringLiteral("Számlázás (belföld)"), 560, midBtnY, 150);
    BitBtn6 = button(client, QStringLiteral("Devizás számlázás (EU)"), 714, midBtnY, 150);

    Image18 = picture(client, QStringLiteral("nyomtato.png"), 16, 300, 48, 48);

    p_nyomtato1 = new QFrame(client);
    p_nyomtato1->setFrameShape(QFrame::StyledPanel);
    p_nyomtato1->setGeometry(196, 296, 668, 100);
    // The selector names the panel's object name, so only the panel gets the translucent white
    // background, not the labels and icons inside it.
    p_nyomtato1->setStyleSheet(QStringLiteral("QFrame#p_nyomtato1 { background: rgba(255,255,255,215); }"));
    p_nyomtato1->setObjectName(QStringLiteral("p_nyomtato1"));
    Image10 = picture(p_nyomtato1, QStringLiteral("beallitas.png"), 10, 26, 48, 48);
    Label1 = new QLabel(QStringLiteral("A számlákat kiállító vállalkozás:"), p_nyomtato1);
    Label1->setGeometry(70, 8, 590, 20);
    labtulajdonos = new QLabel(p_nyomtato1);
    labtulajdonos->setGeometry(70, 32, 590, 26);
    QFont tf = labtulajdonos->font();
    tf.setBold(true);
    // The issuer's name is shown bold and two points larger than the default label font.
    tf.setPointSize(tf.pointSize() + 2);
    labtulajdonos->setFont(tf);
    Lfotelephely = new QLabel(p_nyomtato1);
    Lfotelephely->setGeometry(70, 66, 590, 20);

    Btn_nyomtatokiv = button(client, QStringLiteral("Aktuális nyomtató ->"), 10, 440, 170, 32);
    p_nyomtato = new QLabel(client);
    p_nyomtato->setFrameShape(QFrame::StyledPanel);
    p_nyomtato->setGeometry(186, 440, 420, 32);
    p_nyomtato->setAutoFillBackground(true);
    BitBtn_gyorsadatmentes = button(client, QStringLiteral("Gyors adatmentés"), 620, 440, 180, 32);
    BitBtn_gyorsadatmentes->setIcon(Pictures::builtin(QStringLiteral("mentes.png")));
    btn_vege = button(client, QStringLiteral("Kilépés"), 810, 440, 180, 32);
    btn_vege->setIcon(Pictures::builtin(QStringLiteral("kilepes.png")));

    // A double click on the background picture runs Image12DblClick.
    onDoubleClick(Image12, [this] { Image12DblClick(); });
}

// Keeps the background picture covering the whole central widget whenever the window's size
// changes.
void Tfomenu::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (centralWidget())
        Image12->setGeometry(centralWidget()->rect());
}

void Tfomenu::buildMenu()
{
    QMenuBar *bar = menuBar();
    // Gives an action a shortcut only when a key sequence is passed; the default empty sequence
    // leaves the item without one.
    auto add = [](QMenu *menu, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };

    menuNavExport = bar->addMenu(QStringLiteral("NAV export"));
    MenuItem39 = add(menuNavExport, QStringLiteral("Adóhatósági ellenőrzési adatszolgáltatás"));
    MenuItem40 = add(menuNavExport, QStringLiteral("Havi adatszolgáltatás PTGSZLAH adatlap segítéségvel"));

    menuAlapadatok = bar->addMenu(QStringLiteral("Alapadatok"));
    MenuItem4 = add(menuAlapadatok, QStringLiteral("Naptár"), QKeySequence(Qt::ALT | Qt::Key_N));
    MenuItem5 = add(menuAlapadatok, QStringLiteral("Cikktörzs"), QKeySequence(Qt::ALT | Qt::Key_C));
    MenuItem6 = add(menuAlapadatok, QStringLiteral("Ügyfelek"), QKeySequence(Qt::ALT | Qt::Key_U));
    MenuItem7 = add(menuAlapadatok, QStringLiteral("Irányítószámok - települések"), QKeySequence(Qt::ALT | Qt::Key_I));
    MenuItem8 = add(menuAlapadatok, QStringLiteral("TEAOR számok"), QKeySequence(Qt::ALT | Qt::Key_T));
    MenuItem52 = add(menuAlapadatok, QStringLiteral("Dátum intervallum "));

    menuForgalmazas = bar->addMenu(QStringLiteral("Forgalmazás"));
    MenuItem2 = add(menuForgalmazas, QStringLiteral("Számlázás"), QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuItem3 = add(menuForgalmazas, QStringLiteral("Devizás számlázás"), QKeySequence(Qt::ALT | Qt::Key_D));
    menuForgalmazas->addSeparator();
    MenuItem53 = add(menuForgalmazas, QStringLiteral("Tárgyév lezárása, következő megnyitása"));
    // Ctrl+S belongs to the Számlázás item, so Alt+S is a separate window shortcut that opens the
    // Forgalmazás menu by making its menu action active.
    auto *altS = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    connect(altS, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(menuForgalmazas->menuAction()); });

    menuListak = bar->addMenu(QStringLiteral("Listák"));
    MenuItem11 = add(menuListak, QStringLiteral("Kiállított számlák (régi)"));
    MenuItem12 = add(menuListak, QStringLiteral("Kifizetetlen számlák (regi)"));
    menuBelfoldiSzamlak = menuListak->addMenu(QStringLiteral("Belföldi számlák.."));
    // A submenu's own action is kept under a MenuItem name so it can be hidden or shown like an
    // ordinary item.
    MenuItem42 = menuBelfoldiSzamlak->menuAction();
    MenuItem43 = add(menuBelfoldiSzamlak, QStringLiteral("Kiállitott számlák számla kelte szerint"));
    MenuItem44 = add(menuBelfoldiSzamlak, QStringLiteral("Kiállitott számlák teljesítés dátuma szerint"));
    MenuItem45 = add(menuBelfoldiSzamlak, QStringLiteral("KIfizetetlen számlák listája"));
    menuDevizasSzamlak = menuListak->addMenu(QStringLiteral("Devizás számlák.."));
    MenuItem46 = menuDevizasSzamlak->menuAction();
    MenuItem47 = add(menuDevizasSzamlak, QStringLiteral("Kiállitott számlák számla kelte szerint"));
    MenuItem48 = add(menuDevizasSzamlak, QStringLiteral("Kiállitott számlák teljesítés dátuma szerint"));
    MenuItem49 = add(menuDevizasSzamlak, QStringLiteral("KIfizetetlen számlák listája"));
    MenuItem50 = add(menuListak, QStringLiteral("Termékek forgalma"));
    MenuItem51 = add(menuListak, QStringLiteral("Vásárlók forgalma"));
    // This hides the two invoice-list submenus and the two turnover items. Their actions are still
    // connected in wireCommands, so they run when triggered by other means.
    for (QAction *hidden : {MenuItem42, MenuItem46, MenuItem50, MenuItem51})
        hidden->setVisible(false);

    menuSpecial = bar->addMenu(QStringLiteral("Special"));
    MenuItem16 = add(menuSpecial, QStringLiteral("program működésének beállítása"));
    MenuItem17 = add(menuSpecial, QStringLiteral("Színek beállítása"));
    menuUzembehelyezes = menuSpecial->addMenu(QStringLiteral("Üzembehelyezés"));
    MenuItem19 = menuUzembehelyezes->menuAction();
    MenuItem35 = add(menuUzembehelyezes, QStringLiteral("Cikktörzs,ügyféltörzs törlése"));
    MenuItem18 = add(menuUzembehelyezes, QStringLiteral("Bizonylatok törlése"));
    MenuItem24 = add(menuSpecial, QStringLiteral("Ügyfelek címadatainak feltöltése a NAV export cím adatmezőbe"));
    MenuItem41 = add(menuSpecial, QStringLiteral("PTGSZLA adatbázis előállitása"));

    menuKonverzio = bar->addMenu(QStringLiteral("Konverzió"));
    menuEgysoros = menuKonverzio->addMenu(QStringLiteral("Egysoros számlázó (régi kiadás)"));
    MenuItem27 = menuEgysoros->menuAction();
    MenuItem28 = add(menuEgysoros, QStringLiteral("Rendszeradatok"));
    MenuItem29 = add(menuEgysoros, QStringLiteral("Ügyfelek"));
    MenuItem30 = add(menuEgysoros, QStringLiteral("Cikktörzs"));
    MenuItem31 = add(menuEgysoros, QStringLiteral("Naptár"));
    MenuItem32 = add(menuEgysoros, QStringLiteral("Települések"));
    MenuItem26 = add(menuEgysoros, QStringLiteral("Belfőldi számlák"));
    MenuItem33 = add(menuEgysoros, QStringLiteral("Hang"));
    menuWendugrimo = menuKonverzio->addMenu(QStringLiteral("Számlázó Wendugrimo 2.0.0 verzió"));
    MenuItem20 = menuWendugrimo->menuAction();
    MenuItem21 = add(menuWendugrimo, QStringLiteral("Rendszeradatok"));
    MenuItem22 = add(menuWendugrimo, QStringLiteral("Ügyféltörzs"));
    MenuItem25 = add(menuWendugrimo, QStringLiteral("Cikktörzs"));

    menuAdatmentesek = bar->addMenu(QStringLiteral("Adatmentések"));
    MenuItem14 = add(menuAdatmentesek, QStringLiteral("Mentés"));
    MenuItem15 = add(menuAdatmentesek, QStringLiteral("Betöltés"));

    menuBefejezes = bar->addMenu(QStringLiteral("Befejezés"));
    MenuItem23 = add(menuBefejezes, QStringLiteral("Kilépés"));
}

// Commands whose forms the program has are connected; the others are shown
// disabled, so that nothing pretends to work.
void Tfomenu::wireCommands()
{
    // Menu actions run their handler through guarded. Buttons go through onClick, and icons
    // through iconRuns, whose click filter guards on its own.
    auto action = [this](QAction *a, void (Tfomenu::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    auto btn = [this](QPushButton *b, void (Tfomenu::*handler)()) {
        onClick(b, [this, handler] { (this->*handler)(); });
    };
    auto icon = [this](QLabel *l, void (Tfomenu::*handler)()) {
        iconRuns(l, [this, handler] { (this->*handler)(); });
    };

    // Shell commands.
    action(MenuItem23, &Tfomenu::MenuItem23Click);
    btn(btn_vege, &Tfomenu::btn_vegeClick);
    // The Információ button and its icon open the about box through BitBtn3Click. The Év váltása
    // button, BitBtn3, is wired separately to the year change, MenuItem53Click.
    btn(Button5, &Tfomenu::BitBtn3Click);
    icon(Image13, &Tfomenu::BitBtn3Click);
    btn(SpeedButton_naplo, &Tfomenu::SpeedButton_naploClick);
    btn(btn_grafika, &Tfomenu::btn_grafikaClick);
    btn(Btn_nyomtatokiv, &Tfomenu::Btn_nyomtatokivClick);
    icon(Image18, &Tfomenu::Btn_nyomtatokivClick);

    // Settings: company data and options, colours, sounds.
    action(MenuItem16, &Tfomenu::BitBtn2Click);
    btn(BitBtn2, &Tfomenu::BitBtn2Click);
    icon(Image11, &Tfomenu::BitBtn2Click);
    // Both the settings icon in the middle row and the one in the issuer panel open the company
    // data and options.
    icon(Image10, &Tfomenu::BitBtn2Click);
    action(MenuItem17, &Tfomenu::BitBtn4Click);
    btn(BitBtn5, &Tfomenu::BitBtn5Click);
    icon(Image16, &Tfomenu::BitBtn5Click);

    // Master data.
    btn(Button2, &Tfomenu::Button2Click);
    icon(Image6, &Tfomenu::Button2Click);
    action(MenuItem4, &Tfomenu::MenuItem4Click);
    btn(BitBtn7, &Tfomenu::MenuItem4Click);
    icon(Image17, &Tfomenu::MenuItem4Click);
    action(MenuItem5, &Tfomenu::MenuItem5Click);
    action(MenuItem6, &Tfomenu::MenuItem6Click);
    action(MenuItem7, &Tfomenu::MenuItem7Click);
    action(MenuItem8, &Tfomenu::MenuItem8Click);
    btn(Button1, &Tfomenu::MenuItem5Click);
    btn(BitBtn1, &Tfomenu::MenuItem6Click);
    btn(Button3, &Tfomenu::MenuItem7Click);
    btn(Button4, &Tfomenu::MenuItem8Click);
    icon(Image3, &Tfomenu::MenuItem5Click);
    icon(Image2, &Tfomenu::MenuItem6Click);
    icon(Image4, &Tfomenu::MenuItem7Click);
    icon(Image5, &Tfomenu::MenuItem8Click);

    // Domestic invoicing.
    action(MenuItem2, &Tfomenu::Button5Click);
    btn(Button6, &Tfomenu::Button5Click);
    icon(Image22, &Tfomenu::Button5Click);
    icon(Image14, &Tfomenu::Button5Click);

    // Foreign-currency invoicing.
    action(MenuItem3, &Tfomenu::BitBtn6Click);
    btn(BitBtn6, &Tfomenu::BitBtn6Click);
    icon(Image21, &Tfomenu::BitBtn6Click);
    icon(Image15, &Tfomenu::BitBtn6Click);

    // Backup and restore.
    action(MenuItem14, &Tfomenu::MenuItem14Click);
    action(MenuItem15, &Tfomenu::MenuItem15Click);
    btn(BitBtn_gyorsadatmentes, &Tfomenu::BitBtn_gyorsadatmentesClick);

    // Tax-authority data exports.
    action(MenuItem39, &Tfomenu::MenuItem39Click);
    action(MenuItem40, &Tfomenu::MenuItem40Click);

    // Lists: the date-interval dialog and the invoice lists (hidden in the
    // menu, working when invoked).
    action(MenuItem52, &Tfomenu::MenuItem52Click);
    action(MenuItem43, &Tfomenu::MenuItem43Click);
    action(MenuItem44, &Tfomenu::MenuItem44Click);
    action(MenuItem45, &Tfomenu::MenuItem45Click);
    action(MenuItem47, &Tfomenu::MenuItem47Click);
    action(MenuItem48, &Tfomenu::MenuItem48Click);
    action(MenuItem49, &Tfomenu::MenuItem49Click);
    action(MenuItem50, &Tfomenu::MenuItem50Click);
    action(MenuItem51, &Tfomenu::MenuItem51Click);
    action(MenuItem11, &Tfomenu::MenuItem11Click);
    action(MenuItem12, &Tfomenu::MenuItem12Click);

    // Year change, deletions with start numbers, customer address fill.
    action(MenuItem53, &Tfomenu::MenuItem53Click);
    // The Év váltása button under the customer logo runs the same year change as the menu item.
    btn(BitBtn3, &Tfomenu::MenuItem53Click);
    action(MenuItem18, &Tfomenu::MenuItem18Click);
    action(MenuItem35, &Tfomenu::MenuItem35Click);
    action(MenuItem24, &Tfomenu::MenuItem24Click);
    wireKonverzio();

    // The monthly supply's tables.
    action(MenuItem41, &Tfomenu::MenuItem41Click);
}

// The caption is seven spaces, then the printer's index and its name; index 0 with name X reads "
// 0 X".
void Tfomenu::setPrinterCaption()
{
    p_nyomtato->setText(QStringLiteral("       ") + QString::number(Printers::index()) + QLatin1Char(' ')
                        + Printers::name());
}

// ----------------------------------------------------------- shared routines

void Tfomenu::hang(const QString &kod)
{
    // Does nothing when sounds are off in the settings. Otherwise the hang table is opened for
    // this one lookup and closed again before returning.
    if (!rendszeradatok.kellsound)
        return;
    dbsound->open();
    // Finds the row whose KOD matches the code, using the search mode from the settings.
    dbsound->locate(hang_oszlop::KOD, kod, rendszeradatok.keresesi_mod);
    // The command is built from the working directory and the row's sound-file column. Its first
    // element is the program to start and the rest are its arguments.
    const QStringList parancs =
        rutinok::hang_parancs(QDir::currentPath(), dbsound->fieldByName(hang_oszlop::HANGFILE).asString());
    // If the player cannot be started, the user is told with the fixed message from rutinok.
    if (!Seam::startProcess(parancs.first(), parancs.mid(1)))
        Seam::message(rutinok::hanghiba_uzenet);
    dbsound->close();
}

// Other forms reach the VAT limit check, rounding and long date format through the main window;
// each of these calls only passes through to rutinok.
bool Tfomenu::afa_limit_ell(double afaErtek, const QDateTime &datum)
{
    return rutinok::afa_limit_ell(afaErtek, datum);
}

void Tfomenu::nav_cim_ell()
{
    // Warns about customer addresses only while the customers form exists, checking that form's
    // table.
    if (fugyfelek)
        rutinok::nav_cim_figyelmeztetes(*fugyfelek->Table1);
}

Dataset *Tfomenu::rendszer_tabla() { return Table1; }

Dataset *Tfomenu::parameter_tabla() { return tptabla; }

void Tfomenu::kivulrol_mentett_szamla(const QString &szam, const QString &fajta)
{
    // Reports a saved invoice, by number and kind, to the KulsoBefejezes object obtained for this
    // window.
    KulsoBefejezes::ehhez(this)->szamla_mentve(szam, fajta);
}

void Tfomenu::kivulrol_nem_mentheto(int hibakod) { KulsoBefejezes::ehhez(this)->szamla_nem_mentheto(hibakod); }

double Tfomenu::otrekerekites(double osszeg) { return rutinok::otrekerekites(osszeg); }

QString Tfomenu::datetostr_hosszu(const QDateTime &ido) { return rutinok::datetostr_hosszu(ido); }

// The about box lives on the stack and is destroyed when its modal run returns.
void Tfomenu::BitBtn3Click()
{
    Tabout_zq about(this);
    Seam::showModal(&about);
}

void Tfomenu::SpeedButton_naploClick()
{
    Tfnaplo naplo(this);
    Seam::showModal(&naplo);
}

void Tfomenu::MenuItem23Click()
{
    // The end sound is attempted only when sounds are on; hang would also return at once
    // otherwise.
    if (rendszeradatok.kellsound)
        hang(QStringLiteral("vege"));
    {
        // The about box is scoped so it is gone before close() starts the shutdown in closeEvent.
        Tabout_zq about(this);
        Seam::showModal(&about);
    }
    close();
}

void Tfomenu::btn_vegeClick()
{
    // The Kilépés button closes at once, with no sound and no about box, unlike the menu's
    // Kilépés.
    close();
}

// Runs on every activation of the main window, through the WindowActivate branch in event().
void Tfomenu::FormActivate()
{
    // A dialog still being answered (a list waits for it while a picker
    // hands the focus back) is left alone.
    if (datumtolig && !datumtolig->isModal())
        datumtolig->hide();
}

void Tfomenu::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Only the first show sizes and centres the window. Later shows keep the fixed size and the
    // position the user left.
    if (!m_centred) {
        m_centred = true;
        adjustSize();
        // The size is fixed to the size hint, which the 1000×483 client area determines together
        // with the menu bar.
        setFixedSize(sizeHint());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

bool Tfomenu::event(QEvent *e)
{
    // Activation is forwarded to FormActivate through guarded, then handled as usual by
    // QMainWindow.
    if (e->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return QMainWindow::event(e);
}

void Tfomenu::closeEvent(QCloseEvent *e)
{
    // m_closing lets FormClose run once, even when a further close request reaches this window.
    if (!m_closing) {
        m_closing = true;
        guarded([this] { FormClose(); });
    }
    // The close is always accepted; FormClose runs before it but cannot cancel it.
    e->accept();
    // The program ends with the main window: windows shown without waiting
    // (previews) must not keep it running.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
}
