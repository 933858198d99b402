/*
 * A modal invoice editor that a Tszamlalista opens. Its header controls bind to the list's
 * Datasource1, so they edit the list's pending header in Table1 directly, while the line grid
 * edits a local DbfTable work file that the list fills and reads back. The constructor builds four
 * panels and a context menu; FormActivate sets up the customer browser and the focus once per
 * opening and recomputes the totals at every activation. Commands first take in what is typed
 * through bevitel_atvetele; "Kész" checks the date, totals, drops zero rows and copies the
 * customer, and m_kesz and m_vege record how the window ended.
 */
#include "uszamlaszerkeszto.h"

#include "errors.h"
#include "formats.h"
#include "mdsegito.h"
#include "pictures.h"
#include "seam.h"
#include "szamlaadat.h"
#include "torzsoszlopok.h"
#include "uadat.h"
#include "ufomenu_rutinok.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"
#include "uszamla.h"
#include "uszamlalista.h"
#include "valasztok.h"

#include <QAction>
#include <QFontMetrics>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace mezo = szamlaadat::oszlop;

namespace {
// The line grid's "0 é." column names a field the work table does not
// have: the column stays empty.
const QString kNincsMezo = QStringLiteral("AFA0");

// Dates are written as date-times at midnight of the given day.
QDateTime napja(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// Bottom-aligned so the caption sits on the control placed in the grid row below it (see
// fej_mezo).
QLabel *felirat(const QString &szoveg, QWidget *szulo)
{
    auto *l = new QLabel(szoveg, szulo);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

// A read-only box bound to one header field; click focus keeps it out of the Tab order. A
// szelesseg of 0 leaves the width to the layout.
DbEdit *csak_olvashato(QWidget *szulo, DataSource *forras, const QString &mezo, int hossz, int szelesseg)
{
    auto *e = new DbEdit(szulo);
    e->setReadOnly(true);
    e->setMaxLength(hossz);
    e->bind(forras, mezo);
    e->setFocusPolicy(Qt::ClickFocus);
    if (szelesseg > 0)
        e->setFixedWidth(szelesseg);
    return e;
}

GridColumn oszlop(const QString &cim, const QString &mezo, int szelesseg, const QString &maszk = QString(),
                  bool csakOlvas = false)
{
    GridColumn c;
    c.title = cim;
    c.field = mezo;
    c.width = szelesseg;
    c.displayFormat = maszk;
    c.readOnly = csakOlvas;
    return c;
}
}

// Without a parent the list becomes the Qt parent. The initializer sets lista before the panels
// are built, as the header controls bind to lista->Datasource1.
Tszamlaszerkeszto::Tszamlaszerkeszto(Tszamlalista *lista_, QWidget *parent)
    : Form(parent ? parent : lista_), lista(lista_)
{
    // ---- work table
    table1 = new DbfTable(this);
    // The work table gets its layout from the invoice service before it is ever opened; the
    // BeforeOpen hook clears its FilePath on each open.
    SzamlaMuveletek::munkatabla_beallitasa(*table1);
    table1->BeforeOpen = [this](DbfTable &t) { table1BeforeOpen(t); };
    table1->setOnCalcFields([this](DatasetBase &ds) { table1CalcFields(ds); });
    Datasource1 = new DataSource(table1, this);

    // fej_panel_epitese connects BitBtn3 and ed_vonalkod, which felso_panel_epitese creates, so
    // this order must stay.
    felso_panel_epitese();
    fej_panel_epitese();
    tetel_racs_epitese();
    also_panel_epitese();
    helyi_menu_epitese();

    fo = new QVBoxLayout(this);
    fo->setContentsMargins(4, 4, 4, 4);
    fo->addWidget(felsoPanel);
    fo->addWidget(fejPanel);
    // Stretch 1: the line grid takes all the height the panels leave.
    fo->addWidget(DBGrid1, 1);
    fo->addWidget(alsoPanel);
    resize(991, 650);
}

void Tszamlaszerkeszto::felso_panel_epitese()
{
    DataSource *fejForras = lista->Datasource1;
    // ---- top panel
    felsoPanel = new QWidget(this);
    Image1 = new QLabel(felsoPanel);
    Image1->setPixmap(Pictures::builtin(QStringLiteral("szamla_kep.png")));
    Image1->setScaledContents(true);
    Image1->setFixedSize(123, 108);
    Image2 = new QLabel(felsoPanel);
    Image2->setPixmap(Pictures::builtin(QStringLiteral("szamla_kis.png")));
    Image2->setScaledContents(true);
    Image2->setFixedSize(35, 30);
    // FormCreate overwrites these four texts with the settings' owner, address, postcode and tax
    // number.
    L_nev = new QLabel(QStringLiteral("Demó KFT"), felsoPanel);
    L_cim = new QLabel(QStringLiteral("Üveghegy Seholsincs út"), felsoPanel);
    L_irszam = new QLabel(QStringLiteral("4444"), felsoPanel);
    L_adoszam = new QLabel(QStringLiteral("12345678-0-11"), felsoPanel);
    for (QLabel *l : {L_nev, L_cim, L_irszam, L_adoszam}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    BitBtn3 = pictureButton(felsoPanel, QStringLiteral("Vásárló ->"), QStringLiteral("ugyfelek.png"));
    // The numbers are the maximum length and the fixed width; a width of 0 lets the column
    // stretch.
    DBEvevokod = csak_olvashato(felsoPanel, fejForras, mezo::AVKOD, 5, 70);
    DBEvevonev = csak_olvashato(felsoPanel, fejForras, mezo::AVNEV1, 50, 0);
    DBEvevoirszam = csak_olvashato(felsoPanel, fejForras, mezo::AVIRSZAM, 4, 70);
    dbevevovaros = csak_olvashato(felsoPanel, fejForras, mezo::AVVAROS, 30, 0);
    DBEvevocim = csak_olvashato(felsoPanel, fejForras, mezo::AVCIM, 25, 0);
    ed_vonalkod = new QLineEdit(felsoPanel);
    ed_vonalkod->setObjectName(QStringLiteral("ed_vonalkod"));
    auto *vonalkodFelirat = new QLabel(QStringLiteral("Keresés vonalkód alapján"), felsoPanel);
    vonalkodFelirat->setBuddy(ed_vonalkod);

    auto *kiallito = new QGridLayout;
    kiallito->setVerticalSpacing(2);
    kiallito->addWidget(Image2, 0, 0);
    kiallito->addWidget(L_nev, 0, 1);
    kiallito->addWidget(L_cim, 1, 1);
    kiallito->addWidget(L_irszam, 2, 1);
    kiallito->addWidget(L_adoszam, 3, 1);
    kiallito->setColumnStretch(1, 1);
    auto *vevo = new QGridLayout;
    vevo->setVerticalSpacing(3);
    vevo->addWidget(BitBtn3, 0, 0);
    vevo->addWidget(DBEvevokod, 0, 1);
    vevo->addWidget(DBEvevonev, 0, 2);
    vevo->addWidget(DBEvevoirszam, 1, 1);
    vevo->addWidget(dbevevovaros, 1, 2);
    vevo->addWidget(DBEvevocim, 2, 1, 1, 2);
    vevo->addWidget(vonalkodFelirat, 3, 0);
    vevo->addWidget(ed_vonalkod, 3, 1, 1, 2);
    vevo->setColumnStretch(2, 1);
    auto *felso = new QHBoxLayout(felsoPanel);
    felso->setContentsMargins(4, 4, 4, 4);
    felso->addWidget(Image1);
    felso->addSpacing(8);
    // The issuer block and the customer block share the width 3 to 7.
    felso->addLayout(kiallito, 3);
    felso->addSpacing(12);
    felso->addLayout(vevo, 7);
}

void Tszamlaszerkeszto::fej_panel_epitese()
{
    DataSource *fejForras = lista->Datasource1;
    // ---- header panel: the shared controls in the first columns
    fejPanel = new QWidget(this);
    fejRacs = new QGridLayout(fejPanel);
    fejRacs->setContentsMargins(4, 0, 4, 0);
    fejRacs->setVerticalSpacing(1);
    // fej_edit puts its box on fejPanel, so fejPanel must exist before this call.
    Dbe_rendmod = fej_edit(mezo::RENDMOD, 10);
    Dbe_rendmod->setObjectName(QStringLiteral("Dbe_rendmod"));
    DBcfizmod = new DbComboBox(fejPanel);
    DBcfizmod->setObjectName(QStringLiteral("DBcfizmod"));
    // The transfer tests elsewhere match "Átutalás": mid(1, 3) of it is "tut" and it contains
    // "uta".
    DBcfizmod->addItems({QStringLiteral("Átutalás"), QStringLiteral("Készpénz"), QStringLiteral("Bankkártya")});
    DBcfizmod->bind(fejForras, mezo::FIZMOD);
    dbe_teljdat = fej_edit(mezo::TELJ_DAT, 12);
    dbe_szamlakelte = fej_edit(mezo::DATUM, 12);
    dbe_fizhat = fej_edit(mezo::FIZ_HAT, 12);
    BitBtn4 = naptar_gomb();
    BitBtn5 = naptar_gomb();
    BitBtn6 = naptar_gomb();
    fej_mezo(QStringLiteral("Eredet bizonylat"), Dbe_rendmod, nullptr, 0, 0);
    fej_mezo(QStringLiteral("Fizetés módja"), DBcfizmod, nullptr, 0, 1);
    fej_mezo(QStringLiteral("Teljesítés dátuma"), dbe_teljdat, BitBtn4, 0, 2);
    fej_mezo(QStringLiteral("Számla kelte"), dbe_szamlakelte, BitBtn5, 0, 3);
    fej_mezo(QStringLiteral("Fizetési határidő"), dbe_fizhat, BitBtn6, 0, 4);
    onUserExit(DBcfizmod, [this] { DBcfizmodExit(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(BitBtn5, [this] { BitBtn5Click(); });
    onClick(BitBtn6, [this] { BitBtn6Click(); });
    // The customer browser opens only after the typed text has been taken in.
    onClick(BitBtn3, [this] {
        if (bevitel_atvetele())
            BitBtn3Click();
    });
    // Enter in the barcode box adds the item it names (ed_vonalkodKeyPress).
    onEnter(ed_vonalkod, [this] { ed_vonalkodKeyPress(); });
}

void Tszamlaszerkeszto::tetel_racs_epitese()
{
    // ---- line grid
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid edits the local work table, not the list's line table.
    DBGrid1->bind(Datasource1);
    DBGrid1->setEditing(true);
    GridColumn afa = oszlop(QStringLiteral("AFA"), mezo::AFA, 40);
    afa.pickList = QStringList{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("18"), QStringLiteral("25"),
                               QStringLiteral("27")};
    // Read-only and grey: the column is a calculated field of the work table.
    GridColumn ugrato = oszlop(QStringLiteral(">"), munkafajl::szamitott::itjugrato, 30, QString(), true);
    ugrato.background = QColor(Qt::lightGray);
    DBGrid1->setColumns({
        oszlop(QStringLiteral("Ssz"), munkafajl::szamitott::ssz, 30, QString(), true),
        oszlop(QStringLiteral("Cikk kiv."), mezo::CIKKSZAM, 48),
        oszlop(QStringLiteral("Megnevezése"), mezo::NEV, 350),
        afa,
        oszlop(QStringLiteral("0 é."), kNincsMezo, 30, QString(), true),
        ugrato,
        oszlop(QStringLiteral("TEAOR"), mezo::ITJ, 60),
        oszlop(QStringLiteral("Eladott.me."), mezo::KESZLET, 60),
        oszlop(QStringLiteral("M.e."), mezo::MEGYSEG, 60),
        oszlop(QStringLiteral("Eladási ár"), mezo::EGYSEGAR, 100, QStringLiteral("0.00")),
        oszlop(QStringLiteral("Nettó értéke"), munkafajl::szamitott::szertek, 100, QStringLiteral("0.00"), true),
    });
    DBGrid1->onCellClick = [this](int o) { DBGrid1CellClick(o); };
    DBGrid1->onKeyDown = [this](QKeyEvent *e) { return DBGrid1KeyDown(e); };
    DBGrid1->onColExit = [this](int o) { DBGrid1ColExit(o); };
}

void Tszamlaszerkeszto::also_panel_epitese()
{
    // ---- bottom panel
    alsoPanel = new QWidget(this);
    alsoSor = new QHBoxLayout(alsoPanel);
    alsoSor->setContentsMargins(4, 2, 4, 2);
    // "Értéke" recomputes the totals into the header; it has no picture.
    BitBtn1 = pictureButton(alsoPanel, QStringLiteral("Kész"), QStringLiteral("rendben.png"));
    BitBtn2 = pictureButton(alsoPanel, QStringLiteral("Mégsem"), QStringLiteral("megsem.png"));
    BBTmennyi = pictureButton(alsoPanel, QStringLiteral("Értéke"), QString());
    for (QPushButton *b : {BitBtn1, BitBtn2, BBTmennyi}) {
        b->setMinimumWidth(100);
        alsoSor->addWidget(b);
    }
    alsoSor->addStretch(1);
    // "Kész" and "Értéke" act only when the typed text can be taken in; "Mégsem" cancels without
    // that step.
    onClick(BitBtn1, [this] {
        if (bevitel_atvetele())
            BitBtn1Click();
    });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BBTmennyi, [this] {
        if (bevitel_atvetele())
            BBTmennyiClick();
    });
}

void Tszamlaszerkeszto::helyi_menu_epitese()
{
    // ---- context menu; its keys act anywhere in the window
    PopupMenu1 = new QMenu(this);
    // Each action is added to the window as well as to the menu, so its window-wide shortcut works
    // while the menu is closed.
    auto menupont = [this](const QString &szoveg, const QKeySequence &billentyu, std::function<void()> fn,
                           bool atvetellel = true) {
        auto *a = new QAction(szoveg, this);
        a->setShortcut(billentyu);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, fn, atvetellel] {
            // A command key acts on what is typed so far: the open cell, the
            // payment mode, the dates. Cancelling throws it away anyway.
            if (atvetellel && !bevitel_atvetele())
                return;
            guarded(fn);
        });
        addAction(a);
        PopupMenu1->addAction(a);
        return a;
    };
    MenuItem4 = menupont(QStringLiteral("Vevő kiválasztása"), QKeySequence(QStringLiteral("Alt+V")),
                         [this] { BitBtn3Click(); });
    MenuItem1 = menupont(QStringLiteral("Bizonylat értéknéke kiszámítása"), QKeySequence(QStringLiteral("Alt+M")),
                         [this] { BBTmennyiClick(); });
    MenuItem2 = menupont(QStringLiteral("Bevitel/módosítás megszakítása"), QKeySequence(Qt::Key_Escape),
                         [this] { BitBtn2Click(); }, false);
    MenuItem3 = menupont(QStringLiteral("Bizonylat szerkesztésének befejezése"),
                         QKeySequence(Qt::AltModifier | Qt::Key_Return), [this] { BitBtn1Click(); });
    // The pop-up menu opens on a right click anywhere in the window, at the pointer.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });
}

Tszamlaszerkeszto::~Tszamlaszerkeszto() = default;

// ------------------------------------------------------------ building

DbEdit *Tszamlaszerkeszto::fej_edit(const QString &mezo, int hossz)
{
    // Bound to the list's Datasource1: typing goes straight into the pending header of Table1.
    auto *e = new DbEdit(fejPanel);
    e->setMaxLength(hossz);
    e->bind(lista->Datasource1, mezo);
    return e;
}

QPushButton *Tszamlaszerkeszto::naptar_gomb()
{
    // NoFocus keeps the calendar button out of the focus chain, so Tab and Enter pass over it.
    auto *b = new QPushButton(QStringLiteral("<"), fejPanel);
    b->setFixedWidth(26);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void Tszamlaszerkeszto::fej_mezo(const QString &cimke, QWidget *vezerlo, QWidget *gomb, int sor, int oszlop,
                                  int szeles)
{
    // Each field takes two grid rows: the caption in row sor * 2 and the control below it, so sor
    // 0 uses rows 0 and 1.
    fejRacs->addWidget(felirat(cimke, fejPanel), sor * 2, oszlop, 1, szeles);
    if (!gomb) {
        fejRacs->addWidget(vezerlo, sor * 2 + 1, oszlop, 1, szeles);
        return;
    }
    // With a button, the control stretches and the button keeps its fixed width beside it.
    auto *doboz = new QHBoxLayout;
    doboz->setSpacing(1);
    doboz->addWidget(vezerlo, 1);
    doboz->addWidget(gomb);
    fejRacs->addLayout(doboz, sor * 2 + 1, oszlop, 1, szeles);
}

// Enter on each widget moves the focus to the one after it; Enter on the last moves to the item
// column of the line grid. For a chain [a, b], Enter on a goes to b and Enter on b to the grid.
void Tszamlaszerkeszto::enter_lanc(const QList<QWidget *> &lanc)
{
    for (int i = 0; i < lanc.size(); ++i) {
        // The next widget is captured by value for each index when the handler is connected.
        QWidget *kovetkezo = i + 1 < lanc.size() ? lanc.at(i + 1) : nullptr;
        onEnter(lanc.at(i), [this, kovetkezo] {
            if (kovetkezo) {
                focusNext(kovetkezo);
                return;
            }
            DBGrid1->setFocus(Qt::TabFocusReason);
            DBGrid1->setSelectedIndex(oCikk);
        });
    }
}

void Tszamlaszerkeszto::FormCreate()
{
    setFontSize(rendszeradatok.betumeret);
    L_nev->setText(rendszeradatok.tulajdonos);
    L_cim->setText(rendszeradatok.cim);
    L_irszam->setText(rendszeradatok.irszam);
    L_adoszam->setText(rendszeradatok.adoszam);
}

// ------------------------------------------------------------- helpers

Field Tszamlaszerkeszto::fej(const QString &nev) const { return lista->Table1->fieldByName(nev); }

// Reads the pending header from the list's Table1, with the storage of the list's currency kind.
szamlaadat::Szamla Tszamlaszerkeszto::fej_olvasas() const
{
    return szamlaadat::fejOlvasas(*lista->Table1, szamlaadat::fejTarolo(lista->jellemzok().deviza));
}

// Puts the header into edit state only when it is not already in it.
void Tszamlaszerkeszto::fej_szerkesztes() const
{
    if (!lista->Table1->editing())
        lista->Table1->edit();
}

bool Tszamlaszerkeszto::cella_szerkesztes_folyik() const
{
    return DBGrid1->cellEditorOpen();
}

// False when the payment mode's exit step failed or the typed text cannot be taken in; the callers
// then skip their command.
bool Tszamlaszerkeszto::bevitel_atvetele()
{
    // The payment mode counts as left: its text, the dates and, for a
    // transfer, the due date, as Tab out of it would set them.
    if (QApplication::focusWidget() == DBcfizmod || DBcfizmod->isAncestorOf(QApplication::focusWidget())) {
        bool rendben = false;
        // rendben becomes true only when DBcfizmodExit has run to its end.
        guarded([&] {
            DBcfizmodExit();
            rendben = true;
        });
        if (!rendben)
            return false;
    }
    return takeInTyping(this);
}

void Tszamlaszerkeszto::nav_cim_ellenorzes()
{
    // Without a customer browser no warning is given.
    if (Valaszto *u = valasztok().ugyfel())
        rutinok::nav_cim_figyelmeztetes(u->sor());
}

DbLabel *Tszamlaszerkeszto::osszeg_mezo(const QString &mezo, int szelesseg)
{
    auto *e = new DbLabel(alsoPanel);
    e->bind(lista->Datasource1, mezo);
    e->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    e->setAutoFillBackground(true);
    e->setBackgroundRole(QPalette::Base);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMargin(2);
    // Never narrower than the widest total the format can produce.
    e->setFixedWidth(std::max(szelesseg, osszeg_szelesseg(e->font())));
    return e;
}

int Tszamlaszerkeszto::osszeg_szelesseg(const QFont &betu)
{
    // The widest text is the largest allowed amount, negated and with .99, in the grouped format;
    // 16 pixels are added for the frame and margins.
    const QString leghosszabb =
        Formats::formatFloat(QStringLiteral("### ### ##0.00"), -(szamla::kMaxSzamlaOsszeg + 0.99));
    return QFontMetrics(betu).horizontalAdvance(leghosszabb) + 16;   // the box's frame and margins
}

// ---------------------------------------------------------- activation

void Tszamlaszerkeszto::table1BeforeOpen(DbfTable &t)
{
    // Empty: the dBase layer takes the program's folder.
    t.FilePath = QString();
}

// The work rows' calculated values come from the invoice service.
void Tszamlaszerkeszto::table1CalcFields(DatasetBase &ds) { SzamlaMuveletek::munkasor_szamitott(ds); }

void Tszamlaszerkeszto::FormActivate()
{
    // Shown again after a save that failed: it ends anew.
    m_kesz = false;
    // Reset at every activation, so only a new "Mégsem" marks the editing as cancelled.
    m_vege = SzerkesztesVege::Kesz;
    // The customer, the search box, the first row and the bank list are set
    // up once per opening; the totals follow every return to the window.
    if (!m_aktivalva) {
        // Set first, so the setup below runs only once per opening.
        m_aktivalva = true;
        const SzerkesztoMod mod = lista->uzemmod;
        const szamlaadat::Szamla sz = fej_olvasas();
        const QString avkod = szamla::szoveg(sz.avkod);
        if (Valaszto *u = valasztok().ugyfel()) {
            // A new invoice, or one without a customer code, does not search the customer list.
            if (mod != SzerkesztoMod::Uj && !avkod.isEmpty())
                u->keres(avkod);
            // The browser starts at the invoice's customer when modifying or when szamlft is
            // negative; otherwise it starts empty.
            const bool elore = mod == SzerkesztoMod::Modositas || sz.szamlft < 0;
            u->kezdet(elore ? avkod : QString());
        }
        if (table1->active())
            table1->first();
        // With logika2 the barcode box gets the focus, otherwise the item column of the grid.
        if (rendszeradatok.logika2) {
            ed_vonalkod->setFocus();
        } else {
            DBGrid1->setFocus();
            DBGrid1->setSelectedIndex(oCikk);
        }
        aktivalas_vege();
    }
    // A cell being typed in would lose its text to the grid's refill.
    if (!cella_szerkesztes_folyik())
        BBTmennyiClick();
}

// ------------------------------------------------------ customer, dates

void Tszamlaszerkeszto::BitBtn3Click()
{
    // Without the customer browser the command fails with this message.
    Valaszto *u = valasztok().ugyfel();
    if (!u)
        throw PlatformError(QStringLiteral("Az ügyfelek táblázata nem érhető el."));
    // The search box keeps what the activation put there.
    if (u->valaszt(Valaszto::Gombok::Valaszto)) {
        DatasetBase *v = &u->sor();
        nav_cim_ellenorzes();
        fej_szerkesztes();
        vevo_masolasa(false);
        // Lets "Kész" take the browser's customer even when its code differs from the header's
        // (vevo_atveheto).
        m_vevoValasztva = true;
        // An issue date whose first character sorts before "2" is replaced by today in all three
        // dates.
        if (fej_olvasas().datum.left(1) < QLatin1String("2")) {
            const QDateTime ma = napja(Seam::today());
            fej(mezo::DATUM).setAsDateTime(ma);
            fej(mezo::TELJ_DAT).setAsDateTime(ma);
            fej(mezo::FIZ_HAT).setAsDateTime(ma);
        }
        u->kezdet(QString());
        // A customer without a payment mode leaves the invoice's mode alone.
        const QString vevoFizmod = v->fieldByName(ugyfel_oszlop::FIZMOD).asString();
        if (!vevoFizmod.isEmpty())
            fej(mezo::FIZMOD).setAsString(vevoFizmod);
        // A transfer ("Átutalás" contains "uta") sets the due date from the customer's ATUT_HAT
        // days.
        if (szamla::szoveg(fej_olvasas().fizmod).contains(QLatin1String("uta")))
            hatarido_atutalashoz(v->fieldByName(ugyfel_oszlop::ATUT_HAT).asFloat());
    }
    // The focus moves on to the order field whether or not a customer was picked.
    Dbe_rendmod->setFocus();
}

void Tszamlaszerkeszto::hatarido_atutalashoz(double napok)
{
    // An issue date that cannot be read sets all three dates to today; the due date is then the
    // issue date plus the days.
    QDate kelt;
    if (!Formats::tryStrToDate(fej_olvasas().datum, &kelt)) {
        kelt = Seam::today();
        for (const QString *m : {&mezo::DATUM, &mezo::TELJ_DAT, &mezo::FIZ_HAT})
            fej(*m).setAsDateTime(napja(kelt));
    }
    // The cast truncates, so 8.9 days count as 8: issue date D with 8.9 gives D + 8.
    fej(mezo::FIZ_HAT).setAsDateTime(napja(kelt.addDays(qint64(napok))));
}

void Tszamlaszerkeszto::vevo_masolasa(bool cimmel)
{
    if (Valaszto *u = valasztok().ugyfel())
        lista->muveletek().vevo_atvetele(u->sor(), cimmel);
}

bool Tszamlaszerkeszto::vevo_atveheto() const
{
    // "Kész" takes the browser's customer only when it is the invoice's own
    // (picked here, or the same code) or the invoice has none yet.
    Valaszto *u = valasztok().ugyfel();
    if (!u || u->sor().isEmpty())
        return false;
    if (m_vevoValasztva)
        return true;
    const QString avkod = szamla::szoveg(fej_olvasas().avkod);
    return avkod.isEmpty() || u->sor().fieldByName(ugyfel_oszlop::KOD).asString() == avkod;
}

void Tszamlaszerkeszto::DBcfizmodExit()
{
    // flush writes the combo's text into FIZMOD before the test below reads it.
    fej_szerkesztes();
    DBcfizmod->flush();
    const QDateTime ma = napja(Seam::today());
    // Leaving the payment mode resets all three dates to today, those already set too.
    for (const QString *m : {&mezo::DATUM, &mezo::TELJ_DAT, &mezo::FIZ_HAT})
        fej(*m).setAsDateTime(ma);
    if (szamla::szoveg(fej_olvasas().fizmod).mid(1, 3) == QLatin1String("tut")) {
        double napok = 0;
        Valaszto *u = valasztok().ugyfel();
        // Without a customer row the transfer gets 0 days, so its due date is the issue date.
        if (u && !u->sor().isEmpty())
            napok = u->sor().fieldByName(ugyfel_oszlop::ATUT_HAT).asFloat();
        hatarido_atutalashoz(napok);
    }
}

void Tszamlaszerkeszto::naptar(const QString &mezo, QWidget *kovetkezo)
{
    Field f = fej(mezo);
    // The calendar starts at the field's date; an empty field starts it at naptarDatum when valid,
    // else today.
    QDate d = naptarDatum.isValid() ? naptarDatum : Seam::today();
    // A date that cannot be converted is ignored and the calendar keeps its start date.
    try {
        if (!f.isNull())
            d = f.asDate();
    } catch (const ConvertError &) {
    }
    bool elfogadva = false;
    const QDate uj = Seam::chooseDate(d, &elfogadva);
    // Only an accepted choice writes the field; the focus moves on either way.
    if (elfogadva) {
        fej_szerkesztes();
        f.setAsDateTime(napja(uj));
    }
    if (kovetkezo == DBGrid1) {
        DBGrid1->setFocus();
        return;
    }
    kovetkezo->setFocus();
}

// The calendar buttons chain completion date, issue date, due date and then the line grid.
void Tszamlaszerkeszto::BitBtn4Click() { naptar(mezo::TELJ_DAT, dbe_szamlakelte); }
void Tszamlaszerkeszto::BitBtn5Click() { naptar(mezo::DATUM, dbe_fizhat); }
void Tszamlaszerkeszto::BitBtn6Click() { naptar(mezo::FIZ_HAT, DBGrid1); }

// ------------------------------------------------------------ finishing

void Tszamlaszerkeszto::BitBtn1Click()
{
    // Without an issue date a cash invoice would be saved as paid on the
    // empty date, and no invoice may go out undated.
    if (!szamla::kelt_megadva(fej_olvasas().datum)) {
        // The invoice stays open with the focus on the issue date.
        Seam::message(kNincsKelte);
        dbe_szamlakelte->setFocus();
        return;
    }
    // The steps run in order: check, totals, whether the customer may be taken, zero rows dropped,
    // then the customer copied.
    kesz_ellenorzes();
    BBTmennyiClick();
    // Decided before the zero rows are dropped, and used twice below.
    const bool atvesz = vevo_atveheto();
    if (atvesz)
        nav_cim_ellenorzes();
    nullas_sorok_torlese();
    if (atvesz) {
        fej_szerkesztes();
        vevo_masolasa(true);
    }
    // Set before Close so that FormClose does not take in the typing and total a second time.
    m_kesz = true;
    Close();
}

// An empty return means the editor closed; any other text is the reason it stays open.
QString Tszamlaszerkeszto::endFromOutside()
{
    // What "Kész" would refuse is said to the system instead of the user,
    // who may not be there.
    if (!bevitel_atvetele())
        return QStringLiteral("A számlába gépelt egyik érték nem vehető át. Javítsa, majd nyomja meg a „Kész” gombot.");
    // Here the issue date's first character must be exactly "2".
    if (fej_olvasas().datum.left(1) != QLatin1String("2"))
        return kNincsKelte;
    // Set only for this run: the scope guard clears it again when the window did not close, so a
    // later close by the user does not count as done by the system.
    kivulrol_befejezve = true;
    auto nemZarult = qScopeGuard([this] {
        if (!closed())
            kivulrol_befejezve = false;
    });
    BitBtn1Click();
    return closed() ? QString() : QStringLiteral("A számla szerkesztése nem fejezhető be.");
}

void Tszamlaszerkeszto::BitBtn2Click()
{
    // Megszakitva makes FormClose skip taking in the typing and the totals; zero rows are still
    // dropped.
    m_vege = SzerkesztesVege::Megszakitva;
    Close();
}

void Tszamlaszerkeszto::FormClose()
{
    // The close box accepts like "Kész": what is typed, the totals and the
    // invoice number in every line must be there when the list saves.
    if (!m_kesz && m_vege != SzerkesztesVege::Megszakitva) {
        bevitel_atvetele();
        BBTmennyiClick();
    }
    // Runs on every close, after "Mégsem" too.
    nullas_sorok_torlese();
}

void Tszamlaszerkeszto::nullas_sorok_torlese() { SzamlaMuveletek::nullas_sorok_torlese(*table1); }

// --------------------------------------------------------------- totals

void Tszamlaszerkeszto::BBTmennyiClick()
{
    // m_osszesites blocks a nested call while totals are being written; a closed work table has
    // nothing to total.
    if (m_osszesites || !table1->active())
        return;
    m_osszesites = true;
    // The guard clears the flag even when the totalling throws.
    auto kesz = qScopeGuard([this] { m_osszesites = false; });

    // The totals are taken over the work rows and then written into the pending header, which is
    // put into edit state first.
    const szamla::Osszesito o = lista->muveletek().osszesites(*table1);
    fej_szerkesztes();
    osszesites_kiirasa(o);
}

void Tszamlaszerkeszto::osszesites_kiirasa(const szamla::Osszesito &o) { lista->muveletek().osszegek_beirasa(o); }

// ----------------------------------------------------------------- grid

void Tszamlaszerkeszto::DBGrid1CellClick(int oszlop)
{
    // A click on the item column opens the item picker; any other column goes to egyeb_katt.
    if (oszlop == oCikk)
        cikk_valasztas();
    else
        egyeb_katt(oszlop);
}

bool Tszamlaszerkeszto::DBGrid1KeyDown(QKeyEvent *e)
{
    // Keys with Alt, Ctrl or Meta are left to the grid and the shortcuts (Alt+Return finishes the
    // invoice).
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const int k = e->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab)
        return false;
    // One press, one step: a held key would run on along the line (price,
    // next row, item code) and open a picker at every item code.
    if (isKeyRepeat(e))
        return true;
    // In the columns without a rule the grid moves on to the next cell.
    const int oszlop = DBGrid1->selectedIndex();
    // Returning false lets the grid handle the key itself.
    if (oszlop != oAr && oszlop != oMennyiseg && oszlop != oAfa0 && oszlop != oCikk && oszlop != oSsz)
        return false;
    // Each rule sees the column the rules before it left selected.
    if (DBGrid1->selectedIndex() == oAr) {
        // Worked trace: Enter on the price moves to the next row and selects oSsz, and the oSsz
        // rule below then selects oCikk, so the cursor lands on the next row's item column without
        // opening the picker.
        table1->next();
        DBGrid1->setSelectedIndex(oSsz);
        if (rendszeradatok.logika2)
            ed_vonalkod->setFocus();
    }
    // Enter on the quantity only moves to the price; the price rule has already been passed.
    if (DBGrid1->selectedIndex() == oMennyiseg)
        DBGrid1->setSelectedIndex(oAr);
    if (DBGrid1->selectedIndex() == oAfa0)
        teaor_valasztas(true);
    if (DBGrid1->selectedIndex() == oCikk)
        cikk_valasztas();
    if (DBGrid1->selectedIndex() == oSsz)
        DBGrid1->setSelectedIndex(oCikk);
    // true: the grid does not move its cursor itself.
    return true;
}

void Tszamlaszerkeszto::DBGrid1ColExit(int oszlop)
{
    if (oszlop != oAr)
        return;
    // After the grid has finished moving its cursor.
    QTimer::singleShot(0, this, [this] {
        if (!closed())
            guarded([this] { BBTmennyiClick(); });
    });
}

void Tszamlaszerkeszto::cikk_valasztas()
{
    Valaszto *c = valasztok().cikk();
    // Without the item browser the command fails with this message.
    if (!c)
        throw PlatformError(QStringLiteral("A cikktörzs nem érhető el."));
    // The name column is selected before the picker opens.
    DBGrid1->setSelectedIndex(oNev);
    // A row without a code starts the search afresh.
    const QString cikkszam = szamlaadat::tetelOlvasas(*table1, szamlaadat::Tarolo::Munkafajl).cikkszam;
    // The picker starts from the row's item code; a chosen item has the service fill the row, and
    // a row it cannot fill shows the service's reason.
    if (c->valaszt(cikkszam, cikk_valaszto_gombok())) {
        QString hiba;
        if (!lista->muveletek().sor_kitoltese(*table1, c->sor(), &hiba))
            Seam::error(hiba);
    }
    c->kezdet(QString());
    // Ends on the quantity column whether an item was chosen or not.
    DBGrid1->setSelectedIndex(oMennyiseg);
}

void Tszamlaszerkeszto::teaor_valasztas(bool oszlopValtas)
{
    Valaszto *t = valasztok().teaor();
    if (!t)
        throw PlatformError(QStringLiteral("A TEÁOR számok táblázata nem érhető el."));
    // Reached from the grid keys, the cursor first moves to oUgrato.
    if (oszlopValtas)
        DBGrid1->setSelectedIndex(oUgrato);
    // The row is in edit state before its TEÁOR value is read.
    table1->edit();
    Field itj = table1->fieldByName(mezo::ITJ);
    const bool valasztott = t->valaszt(itj.asString());
    // Coming back to the window recomputed the totals and posted the row.
    table1->edit();
    if (valasztott)
        itj.setAsString(t->sor().fieldByName(teaor_oszlop::KOD).asString());
    // The row is posted whether or not a number was chosen.
    table1->post();
    // The browser's search start is cleared for its next use.
    t->kezdet(QString());
}

// -------------------------------------------------------------- barcode

void Tszamlaszerkeszto::ed_vonalkodKeyPress()
{
    // The corrected text is written back to the box; an empty one stops here.
    const QString szoveg = SzamlaMuveletek::vonalkod_javitasa(ed_vonalkod->text());
    ed_vonalkod->setText(szoveg);
    if (szoveg.isEmpty())
        return;
    // Without the data module the command fails with this message.
    if (!adat)
        throw PlatformError(QStringLiteral("Az adatmodul nem érhető el."));
    QString hiba;
    // The service adds the item with this barcode to the work table. An unknown code clears the
    // box with a message, an added item moves to its quantity, a faulty item keeps the text for
    // correction, and no empty row does nothing here.
    switch (lista->muveletek().vonalkod_felvetele(*table1, *adat->tcikktorzs, szoveg, &hiba)) {
    case SzamlaMuveletek::Vonalkod::Ismeretlen:
        Seam::message(kIsmeretlenVonalkod);
        ed_vonalkod->clear();
        break;
    case SzamlaMuveletek::Vonalkod::Felveve:
        ed_vonalkod->clear();
        DBGrid1->setSelectedIndex(oMennyiseg);
        DBGrid1->setFocus();
        break;
    case SzamlaMuveletek::Vonalkod::HibasCikk:
        Seam::error(hiba);
        break;
    case SzamlaMuveletek::Vonalkod::NincsUresSor:
        break;
    }
}
