/*
 * Builds the customer dialog on the browser's Datasource1 and handles its buttons on the browser's
 * Table1. The constructor creates the bound controls, then wires the Enter chain and the buttons,
 * lays them out and sets the tab order, all of which need the controls to exist, and applies the
 * font size last. Each handler first flushes typed text into the row, and puts the table into edit
 * when it is not, before it reads or writes fields. Rendben and the close box save through the
 * browser's sor_mentese and stay open when it fails; Mégsem only marks uzemmod and closes, leaving
 * the row to the browser.
 */
#include "ubevelaimp.h"

#include "mdsegito.h"
#include "pictures.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "urendszeradatok.h"
#include "uugyfelek.h"
#include "valasztok.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The lines are split by carriage returns; Rendben shows the warning at most once per click.
const QString kHianyosCim = QStringLiteral(
    "Hiányos az ügyfél címadata.\r"
    "Kötelezően kitöltendő az irányítószám,a település neve és a címe.\r"
    "Ha másképp nem megy, a cimnév mezőnek tartalmaznia kell a teljes cím tartalmat.\r"
    "A NAV elfogadja, de kéri törekedjenek a korrekt bontásra.");

// sor_mentese appends this after the database's error text, two line breaks below it.
const QString Tbevelaimp::kUjraRendben = QStringLiteral(
    "Semmi sem veszett el: az ügyfél adatai az ablakban maradnak. Ha a hiba okát elhárította, nyomja meg újra a "
    "„Rendben” gombot; a „Mégsem” elveti a változást.");

QString cim_egyesites(const QString &kerulet, const QString &cimnev, const QString &jelleg,
                      const QString &hazszam, const QString &epulet, const QString &lepcsohaz,
                      const QString &szint, const QString &ajto)
{
    // Each pair refers to its argument without a copy; the array's order is the order in the
    // address, and an empty suffix adds nothing.
    const std::pair<const QString &, const char *> reszek[] = {
        {kerulet, " ker."}, {cimnev, ""},     {jelleg, ""},    {hazszam, ""},
        {epulet, " ép."},   {lepcsohaz, " lph."}, {szint, " em."}, {ajto, " aj."},
    };
    QString cim;
    for (const auto &[resz, utotag] : reszek)
        if (!resz.isEmpty())
            cim += QLatin1Char(' ') + resz + QString::fromUtf8(utotag);
    return cim.trimmed();
}

// Without a parent the dialog is owned by the browser.
Tbevelaimp::Tbevelaimp(Tfugyfelek *bongeszo, QWidget *parent) : Form(parent ? parent : bongeszo), m_bongeszo(bongeszo)
{
    setObjectName(QStringLiteral("bevelaimp"));
    setWindowTitle(QStringLiteral("Vevő ügyfél adatainak karbantartása"));

    DataSource *ds = bongeszo->Datasource1;
    // A length of 0 leaves the edit without a maximum, as for the code and the transfer days.
    auto edit = [this, ds](const char *nev, const QString &mezo, int hossz) {
        auto *e = new DbEdit(this);
        e->setObjectName(QString::fromLatin1(nev));
        e->bind(ds, mezo);
        if (hossz > 0)
            e->setMaxLength(hossz);
        return e;
    };
    DBEkod = edit("DBEkod", QStringLiteral("kod"), 0);
    DBEnev = edit("DBEnev", ugyfel_oszlop::NEV1, 80);
    DBEnev1 = edit("DBEnev1", ugyfel_oszlop::NEV2, 80);
    btirszam = new QPushButton(QStringLiteral(">"), this);
    btirszam->setObjectName(QStringLiteral("btirszam"));
    btirszam->setFixedWidth(32);
    DBEirszam = edit("DBEirszam", ugyfel_oszlop::IRSZAM, 4);
    DBEvaros = edit("DBEvaros", ugyfel_oszlop::VAROS, 20);
    BitBtn_cimegyben = new QPushButton(QStringLiteral("Címelemek egyesítése egy sorba"), this);
    DBE_kerulet = edit("DBE_kerulet", ugyfel_oszlop::r_kerulet, 20);
    DBE_cimnev = edit("DBE_cimnev", ugyfel_oszlop::r_cimnev, 20);
    DBE_jelleg = edit("DBE_jelleg", ugyfel_oszlop::r_jelleg, 20);
    DBE_hazszam = edit("DBE_hazszam", ugyfel_oszlop::r_hazszam, 20);
    DBE_epulet = edit("DBE_epulet", ugyfel_oszlop::r_epulet, 20);
    DBE_lepcsohaz = edit("DBE_lepcsohaz", ugyfel_oszlop::r_lepcsohaz, 20);
    DBE_emelet = edit("DBE_emelet", ugyfel_oszlop::r_szint, 20);
    DBE_ajto = edit("DBE_ajto", ugyfel_oszlop::r_ajto, 20);
    DBEcim = edit("DBEcim", ugyfel_oszlop::CIM, 80);
    DBEtelefon = edit("DBEtelefon", ugyfel_oszlop::TELEFON, 15);
    DBEtelefax = edit("DBEtelefax", ugyfel_oszlop::TELEFAX, 15);
    DBEadoszam = edit("DBEadoszam", ugyfel_oszlop::ADOSZAM, 20);
    // The four payment modes are fixed here; the combo is bound to FIZMOD like the edits.
    DBCfizmod = new DbComboBox(this);
    DBCfizmod->setObjectName(QStringLiteral("DBCfizmod"));
    DBCfizmod->addItems({QStringLiteral("Készpénz"), QStringLiteral("Átutalás"), QStringLiteral("Csekk"),
                         QStringLiteral("Bankkártya")});
    DBCfizmod->bind(ds, ugyfel_oszlop::FIZMOD);
    DBEbank = edit("DBEbank", ugyfel_oszlop::BANK, 50);
    DBEatutnap = edit("DBEatutnap", ugyfel_oszlop::ATUT_HAT, 0);
    DBEkedvszazalek = edit("DBEkedvszazalek", ugyfel_oszlop::KEDVEZMENY, 2);
    DBMemo1 = new DbMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(ds, ugyfel_oszlop::INFORMACIO);
    btrendben = new QPushButton(QStringLiteral("Rendben"), this);
    btrendben->setObjectName(QStringLiteral("btrendben"));
    btrendben->setIcon(Pictures::builtin(QStringLiteral("rendben.png")));
    btmegse = new QPushButton(QStringLiteral("Mégsem"), this);
    btmegse->setObjectName(QStringLiteral("btmegse"));
    btmegse->setIcon(Pictures::builtin(QStringLiteral("megsem.png")));

    // Wiring, layout and tab order all refer to the controls made above, so they come after them.
    enter_lanc();
    elrendezes();
    tab_sorrend();

    // The font size is set once every control exists.
    guarded([this] { FormCreate(); });
}

void Tbevelaimp::enter_lanc()
{
    // ---- Enter chain (the tab order follows the screen instead)
    const std::pair<QWidget *, QWidget *> lanc[] = {
        {DBEkod, DBEnev},           {DBEnev, DBEnev1},         {DBEnev1, btirszam},
        {DBEirszam, DBEvaros},      {DBEvaros, DBE_cimnev},    {DBE_cimnev, DBE_kerulet},
        {DBE_kerulet, DBE_emelet},  {DBE_jelleg, DBE_ajto},    {DBE_hazszam, DBE_ajto},
        {DBE_epulet, DBE_ajto},     {DBE_lepcsohaz, DBE_ajto}, {DBE_emelet, DBE_ajto},
        {DBE_ajto, DBEtelefon},     {DBEtelefon, DBEtelefax},  {DBEtelefax, DBEadoszam},
        {DBEadoszam, DBCfizmod},    {DBCfizmod, DBEbank},      {DBEbank, DBEatutnap},
        {DBEatutnap, DBEkedvszazalek}, {DBEkedvszazalek, DBMemo1}, {DBMemo1, btrendben},
    };
    // Enter in the first control of a pair sends the focus to the second: from the street name it
    // goes to the district, from the district to the floor, and the other parts jump straight to
    // the door.
    for (const auto &[honnan, hova] : lanc) {
        // A structured binding cannot be captured by a lambda before C++20, hence the copy.
        QWidget *cel = hova;
        onEnter(honnan, [cel] { focusNext(cel); });
    }
    // Enter in the one-line address is consumed and moves nothing.
    onEnter(DBEcim, [] {});
    // Enter on ">" opens the picker and then goes on to the one-line address.
    onEnter(btirszam, [this] {
        // btirszamClick leaves the focus on the street name; the Enter path then moves it on to
        // DBEcim, while a click stays on the street name.
        btirszamClick();
        focusNext(DBEcim);
    });
    onClick(btirszam, [this] { btirszamClick(); });
    onClick(BitBtn_cimegyben, [this] { BitBtn_cimegybenClick(); });
    onClick(btrendben, [this] { Button1Click(); });
    onClick(btmegse, [this] { btmegseClick(); });
    // Escape acts as Mégsem.
    setEscapeButton(btmegse);
}

void Tbevelaimp::elrendezes()
{
    // ---- layout
    auto *fo = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    fo->addLayout(g);
    auto cimke = [this](const QString &szoveg, QWidget *vezerlo) {
        auto *l = new QLabel(szoveg, this);
        l->setBuddy(vezerlo);
        return l;
    };
    g->addWidget(cimke(QStringLiteral("Sorszám"), DBEkod), 0, 0);
    DBEkod->setFixedWidth(90);
    g->addWidget(DBEkod, 0, 1, Qt::AlignLeft);
    g->addWidget(cimke(QStringLiteral("Név"), DBEnev), 1, 0);
    g->addWidget(DBEnev, 1, 1);
    g->addWidget(cimke(QStringLiteral("Név folytatása"), DBEnev1), 2, 0);
    g->addWidget(DBEnev1, 2, 1);
    auto *varosSor = new QHBoxLayout;
    varosSor->addWidget(btirszam);
    varosSor->addWidget(cimke(QStringLiteral("Irányitószám"), DBEirszam));
    DBEirszam->setFixedWidth(60);
    varosSor->addWidget(DBEirszam);
    varosSor->addSpacing(12);
    varosSor->addWidget(cimke(QStringLiteral("Település"), DBEvaros));
    varosSor->addWidget(DBEvaros, 1);
    // The town row sits in the grid's column 1 only, so ">" and the postcode line up under the
    // name edits.
    g->addLayout(varosSor, 3, 1);
    g->setColumnStretch(1, 1);

    auto *cimDoboz = new QGroupBox(QStringLiteral("Cím"), this);
    auto *cg = new QGridLayout(cimDoboz);
    const std::pair<const char *, DbEdit *> reszek[] = {
        {"Kerület", DBE_kerulet},   {"Cim megnevezése ", DBE_cimnev}, {"Jellege", DBE_jelleg},
        {"Házszám", DBE_hazszam},   {"Épület", DBE_epulet},           {"Lépcsőház", DBE_lepcsohaz},
        {"Emelet", DBE_emelet},     {"Ajtó", DBE_ajto},
    };
    int oszlop = 0;
    // The eight parts sit side by side, each label above its edit; the street name is wider and
    // stretches three times as much.
    for (const auto &[szoveg, e] : reszek) {
        cg->addWidget(cimke(QString::fromUtf8(szoveg), e), 0, oszlop);
        cg->addWidget(e, 1, oszlop);
        e->setMinimumWidth(e == DBE_cimnev ? 160 : 70);
        cg->setColumnStretch(oszlop, e == DBE_cimnev ? 3 : 1);
        ++oszlop;
    }
    cg->addWidget(BitBtn_cimegyben, 2, 0, 1, 3);
    cg->addWidget(cimke(QStringLiteral("Cím ( egy sorban egyesítve )"), DBEcim), 3, 0, 1, 3);
    // The merge button and its label span three columns, the one-line address all eight.
    cg->addWidget(DBEcim, 4, 0, 1, 8);
    fo->addWidget(cimDoboz);

    auto *g2 = new QGridLayout;
    fo->addLayout(g2);
    g2->addWidget(cimke(QStringLiteral("Telefon"), DBEtelefon), 0, 0);
    g2->addWidget(DBEtelefon, 0, 1);
    g2->addWidget(cimke(QStringLiteral("Telefax"), DBEtelefax), 0, 2);
    g2->addWidget(DBEtelefax, 0, 3);
    g2->addWidget(cimke(QStringLiteral("Adószám"), DBEadoszam), 0, 4);
    g2->addWidget(DBEadoszam, 0, 5);
    g2->addWidget(cimke(QStringLiteral("Fizetés módja"), DBCfizmod), 1, 0);
    g2->addWidget(DBCfizmod, 1, 1);
    g2->addWidget(cimke(QStringLiteral("Bank"), DBEbank), 1, 2);
    g2->addWidget(DBEbank, 1, 3, 1, 3);
    g2->addWidget(cimke(QStringLiteral("Átut. nap sz."), DBEatutnap), 2, 0);
    DBEatutnap->setFixedWidth(60);
    g2->addWidget(DBEatutnap, 2, 1, Qt::AlignLeft);
    g2->addWidget(cimke(QStringLiteral("Kedv.%."), DBEkedvszazalek), 2, 2);
    DBEkedvszazalek->setFixedWidth(40);
    g2->addWidget(DBEkedvszazalek, 2, 3, Qt::AlignLeft);
    g2->setColumnStretch(3, 1);
    g2->setColumnStretch(5, 1);

    fo->addWidget(cimke(QStringLiteral("Megjegyzés"), DBMemo1));
    DBMemo1->setMinimumHeight(70);
    fo->addWidget(DBMemo1, 1);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch(1);
    // The stretch before the buttons pushes both, at one minimum size, to the right.
    for (QPushButton *b : {btrendben, btmegse}) {
        b->setMinimumSize(120, 30);
        gombok->addWidget(b);
    }
    fo->addLayout(gombok);
    resize(860, 560);
}

void Tbevelaimp::tab_sorrend()
{
    // Unlike the Enter chain, Tab walks every part in screen order and also stops on the merge
    // button and the one-line address.
    setTabOrder(DBEkod, DBEnev);
    setTabOrder(DBEnev, DBEnev1);
    setTabOrder(DBEnev1, btirszam);
    setTabOrder(btirszam, DBEirszam);
    setTabOrder(DBEirszam, DBEvaros);
    setTabOrder(DBEvaros, DBE_kerulet);
    setTabOrder(DBE_kerulet, DBE_cimnev);
    setTabOrder(DBE_cimnev, DBE_jelleg);
    setTabOrder(DBE_jelleg, DBE_hazszam);
    setTabOrder(DBE_hazszam, DBE_epulet);
    setTabOrder(DBE_epulet, DBE_lepcsohaz);
    setTabOrder(DBE_lepcsohaz, DBE_emelet);
    setTabOrder(DBE_emelet, DBE_ajto);
    setTabOrder(DBE_ajto, BitBtn_cimegyben);
    setTabOrder(BitBtn_cimegyben, DBEcim);
    setTabOrder(DBEcim, DBEtelefon);
    setTabOrder(DBEtelefon, DBEtelefax);
    setTabOrder(DBEtelefax, DBEadoszam);
    setTabOrder(DBEadoszam, DBCfizmod);
    setTabOrder(DBCfizmod, DBEbank);
    setTabOrder(DBEbank, DBEatutnap);
    setTabOrder(DBEatutnap, DBEkedvszazalek);
    setTabOrder(DBEkedvszazalek, DBMemo1);
    setTabOrder(DBMemo1, btrendben);
    setTabOrder(btrendben, btmegse);
}

void Tbevelaimp::FormCreate() { setFontSize(rendszeradatok.betumeret); }

void Tbevelaimp::FormActivate()
{
    // Only when shown: coming back from the town picker or a message keeps
    // the focus where it was put.
    if (m_aktivalva)
        return;
    // Set once and never cleared here, so only the first activation of this dialog moves the focus
    // to the code.
    m_aktivalva = true;
    DBEkod->setFocus();
}

void Tbevelaimp::szerkesztesek_atvitele()
{
    // findChildren searches recursively, so the edits inside the address box are found too; the
    // combo and the memo are not DbEdits and are flushed by name.
    for (DbEdit *e : findChildren<DbEdit *>())
        e->flush();
    DBCfizmod->flush();
    DBMemo1->flush();
}

void Tbevelaimp::btirszamClick()
{
    // Without a town browser only the focus moves.
    if (Valaszto *varos = valasztok().varos()) {
        // Starts empty, whatever an earlier pick left in the search box.
        if (varos->valaszt(QString())) {
            // Flushing first keeps what was typed in the other edits; the two writes below then
            // replace only the postcode and the town.
            szerkesztesek_atvitele();
            DatasetBase *t = m_bongeszo->Table1;
            // The row is put into edit only when it is not being edited already.
            if (!t->editing())
                t->edit();
            t->fieldByName(ugyfel_oszlop::IRSZAM).setAsString(varos->sor().fieldByName(varos_oszlop::KOD).asString());
            t->fieldByName(ugyfel_oszlop::VAROS).setAsString(varos->sor().fieldByName(varos_oszlop::NEV).asString());
        }
    }
    // Reached whether or not a town was picked.
    DBE_cimnev->setFocus();
}

void Tbevelaimp::BitBtn_cimegybenClick()
{
    szerkesztesek_atvitele();
    DatasetBase *t = m_bongeszo->Table1;
    namespace o = ugyfel_oszlop;
    auto f = [t](const QString &mezo) { return t->fieldByName(mezo).asString(); };
    // The parts are read from the row after the flush, so text still in the edits counts.
    const QString cim = cim_egyesites(f(o::r_kerulet), f(o::r_cimnev), f(o::r_jelleg), f(o::r_hazszam),
                                      f(o::r_epulet), f(o::r_lepcsohaz), f(o::r_szint), f(o::r_ajto));
    if (!t->editing())
        t->edit();
    // Whatever the one-line address held is replaced, even with an empty string when every part is
    // empty.
    t->fieldByName(ugyfel_oszlop::CIM).setAsString(cim);
}

void Tbevelaimp::Button1Click()
{
    szerkesztesek_atvitele();
    DatasetBase *t = m_bongeszo->Table1;
    // The first empty field of the four shows the warning and ends the check; the save below goes
    // ahead either way.
    for (const QString &mezo : {ugyfel_oszlop::IRSZAM, ugyfel_oszlop::VAROS, ugyfel_oszlop::CIM, ugyfel_oszlop::r_cimnev}) {
        if (t->fieldByName(mezo).asString().isEmpty()) {
            Seam::message(kHianyosCim);
            break;
        }
    }
    // A save the database refuses keeps the dialog open with what was typed.
    if (!m_bongeszo->sor_mentese(kUjraRendben))
        return;
    // Reached only after a successful save.
    Close();
}

void Tbevelaimp::closeEvent(QCloseEvent *e)
{
    // The close box accepts as "Rendben" does, without the warning: the row
    // is saved first, and a save that fails keeps the window open. Why is
    // said once the close is over, so that whatever closed the window (the
    // end of the program on a signal) is not held up by the message.
    if (!closed() && m_bongeszo->uzemmod != kMegszakitva) {
        // A value refused meanwhile shows the stored one again, as after
        // "Rendben".
        guarded([this] { szerkesztesek_atvitele(); });
        // With the second argument true, the message of a refused save waits for a zero timer; the
        // save is skipped when the window is already closed or Mégsem has set the mark.
        if (!m_bongeszo->sor_mentese(kUjraRendben, true)) {
            e->ignore();
            return;
        }
    }
    Form::closeEvent(e);
}

// The browser closes this window with its outside flag set and returns the save error as text
// instead of a message box, or an empty string when the window closed.
QString Tbevelaimp::endFromOutside() { return m_bongeszo->kivulrol_bezaras(this); }

void Tbevelaimp::btmegseClick()
{
    // The mark is set before Close, so closeEvent does not save and the browser's editor loop
    // drops the row.
    m_bongeszo->uzemmod = kMegszakitva;
    Close();
}
