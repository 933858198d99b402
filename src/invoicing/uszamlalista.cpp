/*
 * Implements the invoice list window Tszamlalista: the headers on two tabs, the current invoice's
 * lines below, and a button column mirrored by grid keys and a pop-up menu. Data work goes through
 * the SzamlaMuveletek built from the Jellemzok, whose header and line datasets become Table1 and
 * Table2. Each editing command passes through parancs: it checks that the list can be read,
 * remembers the chosen row and runs a modal Tszamlaszerkeszto until the invoice is saved or thrown
 * away. A failed read marks the list for reopening; later activations and commands retry, and the
 * read error is reported once per failure. Printing fills the parameter row, loads the template,
 * and calls nyomtatas_utan only after the print succeeds.
 */
#include "uszamlalista.h"

#include <sqlite3.h>

#include "adatkapcsolat.h"
#include "connection.h"
#include "dbftable.h"
#include "errors.h"
#include "formats.h"
#include "pictures.h"
#include "schema.h"
#include "seam.h"
#include "szamlaadat.h"
#include "ubongeszo.h"
#include "foablak.h"
#include "ufomenu_rutinok.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"
#include "uszamla.h"
#include "uszamlanyomtatas.h"
#include "uszamlaszerkeszto.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace mezo = szamlaadat::oszlop;

namespace {
// lista_hasznalhato shows this text on every command that finds the list unreadable; olvasas_utan
// shows it once per failure.
const QString kOlvasasiHiba = QStringLiteral(
    "A számlák listája most nem olvasható be újra: az adatbázist valószínűleg egy másik program tartja zárolva. "
    "Semmi sem veszett el; a lista újra megjelenik, amint az adatbázis ismét olvasható.");
}

// m_j is initialized before the body runs, so keszites already sees the list's Jellemzok.
Tszamlalista::Tszamlalista(const Jellemzok &jellemzok, QWidget *parent) : Form(parent), m_j(jellemzok)
{
    // Table1 and Table2 are the addresses of the datasets m_muveletek returns, not copies.
    m_muveletek = SzamlaMuveletek::keszites(m_j, adatkapcsolat(), this);
    Table1 = &m_muveletek->fejek();
    // Derived header fields come from m_muveletek, which depends on the Jellemzok. Derived line
    // fields come from szamla::tetel_szarmaztatott for every list.
    Table1->setOnCalcFields([this](DatasetBase &ds) { table1CalcFields(ds); });
    Datasource1 = new DataSource(Table1, this);

    Table2 = &m_muveletek->tetelek();
    Table2->setOnCalcFields([this](DatasetBase &ds) { table2CalcFields(ds); });
    Datasource2 = new DataSource(Table2, this);

    // The report sees only the current header but every row of the line dataset.
    frReport1.bindDataset(QStringLiteral("frDBDataSet1"), Table1, DatasetRange::Current);
    frReport1.bindDataset(QStringLiteral("frDBDataSet2"), Table2, DatasetRange::All);
    frReport1.setDrawHook([this](ReportObject &o) { frReport1EnterRect(o); });

    // Runs last, because the widgets it creates bind to Datasource1 and Datasource2.
    epites();
}

Tszamlalista::~Tszamlalista() = default;

szamlaadat::Szamla Tszamlalista::fej_olvasas() const
{
    // The same Table1 row is read through the store fejTarolo selects by m_j.deviza.
    return szamlaadat::fejOlvasas(*Table1, szamlaadat::fejTarolo(m_j.deviza));
}

// Every column built here is read-only; besides that, only the title, field, width and background
// are set.
GridColumn Tszamlalista::oszlop(const QString &cim, const QString &mezo, int szelesseg, const QColor &hatter)
{
    GridColumn c;
    c.title = cim;
    c.field = mezo;
    c.width = szelesseg;
    c.readOnly = true;
    c.background = hatter;
    return c;
}

// ------------------------------------------------------------------ window

void Tszamlalista::epites()
{
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet2 = new QWidget(PageControl1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Számlák"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Pénzügy"));

    // DBGrid2 and DBGrid3 share Datasource1, so moving the row in one moves it in the other.
    DBGrid2 = new DbGrid(TabSheet1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->bind(Datasource1);
    DBMemo1 = new DbMemo(TabSheet1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(Datasource1, mezo::MEGJEGYZES);
    DBMemo1->setFixedHeight(56);
    // The navigator offers no insert or delete: new, cancelled and copied invoices go through the
    // buttons.
    DBNavigator2 = new DbNavigator({DbNavigator::Edit, DbNavigator::Post, DbNavigator::Cancel, DbNavigator::Refresh},
                                   TabSheet1);
    DBNavigator2->bind(Datasource1);
    auto *lap1 = new QVBoxLayout(TabSheet1);
    lap1->setContentsMargins(4, 4, 4, 4);
    lap1->addWidget(DBGrid2, 1);
    lap1->addWidget(DBMemo1);
    auto *navSor = new QHBoxLayout;
    navSor->addWidget(DBNavigator2);
    navSor->addStretch(1);
    lap1->addLayout(navSor);

    DBGrid3 = new DbGrid(TabSheet2);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->bind(Datasource1);
    auto *lap2 = new QVBoxLayout(TabSheet2);
    lap2->setContentsMargins(4, 4, 4, 4);
    lap2->addWidget(DBGrid3);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(Datasource2);

    BitBtn3 = pictureButton(this, QStringLiteral("Számlázás"), QStringLiteral("nyomtat.png"));
    QPalette piros = BitBtn3->palette();
    // Red while it can be used; a disabled button greys out as usual.
    piros.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    piros.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
    BitBtn3->setPalette(piros);
    BitBtn6 = pictureButton(this, QStringLiteral("Elölnézet"), QStringLiteral("elonezet.png"));
    // A list without a template does not print.
    const bool nyomtat = !m_j.sablon.isEmpty();
    BitBtn3->setEnabled(nyomtat);
    BitBtn6->setEnabled(nyomtat);

    Panel_fizetve = new QGroupBox(QStringLiteral("Fizetve ?"), this);
    DBE_teljesitve = new DbEdit(Panel_fizetve);
    DBE_teljesitve->setObjectName(QStringLiteral("DBE_teljesitve"));
    DBE_teljesitve->setMaxLength(m_j.jelzoHossz);
    // The Jellemzok choose which header field the paid box edits and how long its text may be.
    DBE_teljesitve->bind(Datasource1, m_j.jelzoMezo);
    BitBtn7 = pictureButton(Panel_fizetve, QStringLiteral("Beérkezett"), QStringLiteral("rendben.png"));
    auto *fizLay = new QVBoxLayout(Panel_fizetve);
    fizLay->addWidget(DBE_teljesitve);
    fizLay->addWidget(BitBtn7);

    BitBtn2 = pictureButton(this, QStringLiteral("Új számla"), QStringLiteral("uj.png"));
    BitBtn4 = pictureButton(this, QStringLiteral("Javítja"), QStringLiteral("javit.png"));
    BitBtn5 = pictureButton(this, QStringLiteral("Stornózás"), QStringLiteral("torol.png"));
    BitBtn_uj_masolva = pictureButton(this, QStringLiteral("Új, másolva"), QStringLiteral("uj.png"));
    BitBtn1 = pictureButton(this, QStringLiteral("Kilépés"), QStringLiteral("kilepes.png"));

    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(BitBtn6, [this] { BitBtn6Click(); });
    onClick(BitBtn7, [this] { BitBtn7Click(); });
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(BitBtn5, [this] { BitBtn5Click(); });
    onClick(BitBtn_uj_masolva, [this] { BitBtn_uj_masolvaClick(); });
    onClick(BitBtn1, [this] { BitBtn1Click(); });

    // The paid box acts only on what the user typed into it.
    connect(DBE_teljesitve, &QLineEdit::textEdited, this, [this] { m_teljesitveGepelve = true; });
    // A row change clears the typed flag unless the box has focus, so moving rows alone never
    // makes DBE_teljesitveExit write.
    connect(Datasource1, &DataSource::recordChanged, this, [this] {
        if (!DBE_teljesitve->hasFocus())
            m_teljesitveGepelve = false;
    });
    onExit(DBE_teljesitve, [this] { DBE_teljesitveExit(); });

    // The pop-up menu shows the keys; the keys themselves act in the grids
    // only, so typing in the memo or the paid box starts no command.
    PopupMenu1 = new QMenu(this);
    // Each action runs only while its button is enabled (a null button means always), so the menu
    // obeys the same disabling as the buttons. The command runs inside guarded.
    auto menupont = [this](const QString &felirat, const QKeySequence &billentyu, QPushButton *gomb,
                           std::function<void()> fn) {
        QAction *a = PopupMenu1->addAction(felirat);
        a->setShortcut(billentyu);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [gomb, fn] {
            if (!gomb || gomb->isEnabled())
                guarded(fn);
        });
        return a;
    };
    MenuItem1 = menupont(QStringLiteral("Új számla"), QKeySequence(Qt::Key_Insert), BitBtn2, [this] { BitBtn2Click(); });
    MenuItem2 = menupont(QStringLiteral("Módosítás"), QKeySequence(QStringLiteral("Alt+M")), BitBtn4,
                         [this] { BitBtn4Click(); });
    MenuItem3 = menupont(QStringLiteral("Sztornó,javító számla"), QKeySequence(Qt::Key_Delete), BitBtn5,
                         [this] { BitBtn5Click(); });
    MenuItem4 = menupont(QStringLiteral("Számla előlnézete"), QKeySequence(QStringLiteral("Alt+E")), BitBtn6,
                         [this] { BitBtn6Click(); });
    MenuItem5 = menupont(QStringLiteral("Számla nyomtatása"), QKeySequence(QStringLiteral("Ctrl+P")), BitBtn3,
                         [this] { BitBtn3Click(); });
    MenuItem6 = menupont(QStringLiteral("Kilépés"), QKeySequence(Qt::Key_Return), BitBtn1, [this] { BitBtn1Click(); });
    MenuItem4->setEnabled(nyomtat);
    MenuItem5->setEnabled(nyomtat);
    // All three grids share the key handler and the menu; the menu opens where the grid's viewport
    // was clicked.
    for (DbGrid *g : {DBGrid1, DBGrid2, DBGrid3}) {
        g->onKeyDown = [this](QKeyEvent *e) { return racs_billentyu(e); };
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint &p) { PopupMenu1->popup(g->viewport()->mapToGlobal(p)); });
    }

    // ---- layout
    auto *fo = new QHBoxLayout(this);
    auto *bal = new QVBoxLayout;
    // The header tabs and the line grid share the height 3 to 2.
    bal->addWidget(PageControl1, 3);
    bal->addWidget(DBGrid1, 2);
    fo->addLayout(bal, 1);
    auto *jobb = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(BitBtn6),
                       static_cast<QWidget *>(Panel_fizetve), static_cast<QWidget *>(BitBtn2),
                       static_cast<QWidget *>(BitBtn4), static_cast<QWidget *>(BitBtn5),
                       static_cast<QWidget *>(BitBtn_uj_masolva)})
        jobb->addWidget(w);
    jobb->addStretch(1);
    jobb->addWidget(BitBtn1);
    auto *jobbDoboz = new QWidget(this);
    jobbDoboz->setLayout(jobb);
    jobbDoboz->setFixedWidth(150);
    jobb->setContentsMargins(0, 0, 0, 0);
    fo->addWidget(jobbDoboz);
    resize(1080, 680);
}

// ------------------------------------------------------------ life cycle

void Tszamlalista::FormCreate()
{
    // One point smaller than the system font size.
    setFontSize(rendszeradatok.betumeret - 1);
    Table1->open();
    Table2->open();
    // Snapshot of the connection's change count right after opening, used by the first
    // FormActivate.
    m_nyitasUtan = valtozasok();
}

qint64 Tszamlalista::valtozasok() const
{
    Connection *c = Table1->connection();
    // sqlite3_total_changes64 counts the rows changed through this connection only. Without a
    // connection or handle the result is -1, which FormActivate never treats as unchanged.
    return c && c->handle() ? qint64(sqlite3_total_changes64(c->handle())) : -1;
}

void Tszamlalista::FormActivate()
{
    DBGrid2->setFocus();
    // Just opened and nothing written since: the lists already show the data.
    const qint64 nyitasUtan = m_nyitasUtan;
    // Reset at once, so only the first activation can skip. For example, opened at 42 and still 42
    // skips; the next activation sees -1 and refreshes.
    m_nyitasUtan = -1;
    if (nyitasUtan >= 0 && nyitasUtan == valtozasok() && Table1->active() && Table2->active())
        return;
    // A list that could not be read back comes back once the database can
    // be read; until then it stays empty. The failure that left it so has
    // been said already.
    if (m_muveletek->ujranyitando()) {
        // On success the flag is cleared, so a later failure is reported again; on failure the
        // list silently stays empty.
        if (m_muveletek->ujranyitas(m_konyvjelzo))
            m_olvasasiHibaJelezve = false;
        return;
    }
    // A command's pending header stays as it is until the command ends.
    try {
        if (Table1->active() && !Table1->editing()) {
            // The bookmark is saved before the refresh, so the chosen row can be found again.
            sor_megjegyzese();
            Table1->refresh();
        }
        if (Table2->active() && !Table2->editing())
            Table2->refresh();
    } catch (const std::exception &e) {
        // A failed refresh marks the list for reopening, and olvasas_utan reports it once.
        logErrorDetails(e);
        m_muveletek->olvasas_elmaradt();
        olvasas_utan();
    }
}

void Tszamlalista::FormClose()
{
    // A remark typed and not yet saved is kept.
    if (Table1->active() && !m_muveletek->ujranyitando())
        Table1->checkBrowseMode();
}

void Tszamlalista::table1CalcFields(DatasetBase &ds) { m_muveletek->fej_szarmaztatott(ds); }

void Tszamlalista::table2CalcFields(DatasetBase &ds) { szamla::tetel_szarmaztatott(ds); }

bool Tszamlalista::racs_billentyu(QKeyEvent *e)
{
    // The mask keeps only the four modifiers, so a keypad Enter, which also carries the keypad
    // flag, still counts as unmodified.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Returns true even when the button is disabled, so the grid swallows the key without acting.
    auto futtat = [](QPushButton *gomb, void (Tszamlalista::*parancs)(), Tszamlalista *lista) {
        if (gomb->isEnabled())
            (lista->*parancs)();
        return true;
    };
    const int k = e->key();
    if (mods == Qt::NoModifier) {
        if (k == Qt::Key_Insert)
            return futtat(BitBtn2, &Tszamlalista::BitBtn2Click, this);
        if (k == Qt::Key_Delete)
            return futtat(BitBtn5, &Tszamlalista::BitBtn5Click, this);
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            return futtat(BitBtn1, &Tszamlalista::BitBtn1Click, this);
    } else if (mods == Qt::AltModifier) {
        if (k == Qt::Key_M)
            return futtat(BitBtn4, &Tszamlalista::BitBtn4Click, this);
        if (k == Qt::Key_E)
            return futtat(BitBtn6, &Tszamlalista::BitBtn6Click, this);
    } else if (mods == Qt::ControlModifier && k == Qt::Key_P) {
        return futtat(BitBtn3, &Tszamlalista::BitBtn3Click, this);
    }
    // Any other key goes on to the grid.
    return false;
}

// ------------------------------------------------------------- commands

void Tszamlalista::sor_megjegyzese()
{
    // A list left stale by a failure keeps the row chosen before it.
    if (m_muveletek->ujranyitando() || !Table1->active() || Table1->state() == DatasetBase::Insert)
        return;
    // A negative bookmark keeps the row remembered earlier.
    const qint64 sor = Table1->bookmark();
    if (sor >= 0)
        m_konyvjelzo = sor;
}

void Tszamlalista::vissza_a_valasztott_sorra()
{
    if (m_muveletek->ujranyitando() || !Table1->active() || Table1->editing()
        || !Table1->bookmarkValid(m_konyvjelzo) || Table1->bookmark() == m_konyvjelzo)
        return;
    try {
        // A failed jump marks the list for rereading; reopening later starts from m_konyvjelzo.
        Table1->gotoBookmark(m_konyvjelzo);
    } catch (...) {
        // Read back on that row once the database can be read.
        m_muveletek->olvasas_elmaradt();
    }
}

bool Tszamlalista::lista_hasznalhato()
{
    // The row is remembered before the check, so a reopen lands on it.
    sor_megjegyzese();
    if (!m_muveletek->ujranyitando() && Table1->active())
        return true;
    if (m_muveletek->ujranyitas(m_konyvjelzo)) {
        m_olvasasiHibaJelezve = false;
        return true;
    }
    // Marks the failure as reported so that olvasas_utan does not repeat it. This path itself
    // shows the error on every failed command.
    m_olvasasiHibaJelezve = true;
    Seam::error(kOlvasasiHiba);
    return false;
}

void Tszamlalista::olvasas_utan()
{
    // Acts only while the list is marked for reopening.
    if (!m_muveletek->ujranyitando())
        return;
    // Once per failure; the list comes back at the next activation that
    // can read the database.
    if (!m_olvasasiHibaJelezve) {
        m_olvasasiHibaJelezve = true;
        Seam::error(kOlvasasiHiba);
    }
}

void Tszamlalista::parancs(const std::function<void(std::unique_ptr<Tszamlaszerkeszto> &)> &torzs)
{
    if (!lista_hasznalhato())
        return;
    // A pending remark is posted before the bookmark is taken, so the remembered row is the one it
    // belongs to.
    Table1->checkBrowseMode();
    m_konyvjelzo = Table1->bookmark();
    // The editor is owned here and destroyed before the list moves back to its row.
    std::unique_ptr<Tszamlaszerkeszto> szerkeszto;
    try {
        torzs(szerkeszto);
    } catch (...) {
        // The command's own failure goes on to the error dialog; the list
        // drops what the command had begun and stands where the user chose.
        szerkeszto.reset();
        // The list moves back only when elvetes returns true.
        if (m_muveletek->elvetes())
            vissza_a_valasztott_sorra();
        DBGrid2->setFocus();
        // Rethrown so the failure still reaches the error dialog.
        throw;
    }
    // Thrown away: the new header's number was looked up on the last row.
    const bool elvetve = szerkeszto && szerkeszto->vege() == SzerkesztesVege::Megszakitva;
    szerkeszto.reset();
    if (elvetve)
        vissza_a_valasztott_sorra();
    DBGrid2->setFocus();
    // Reports once a read failure that left the list stale during the command.
    olvasas_utan();
}

void Tszamlalista::BitBtn2Click()
{
    parancs([this](std::unique_ptr<Tszamlaszerkeszto> &sz) {
        uzemmod = SzerkesztoMod::Uj;
        sz.reset(szerkeszto_letrehozasa());
        m_muveletek->uj_szamla();
        // A new invoice starts with today as its calendar date.
        sz->naptarDatum = Seam::today();
        tetelbeolv(*sz);
        szerkeszto_futtatasa(*sz, false);
    });
}

void Tszamlalista::BitBtn4Click()
{
    if (!lista_hasznalhato())
        return;
    // A header marked "L" is refused with a message before any editor is built.
    if (fej_olvasas().lezarva == QLatin1String("L")) {
        Seam::message(kLezartSzamla);
        DBGrid2->setFocus();
        return;
    }
    // An empty list has no invoice to modify (an edit would start a blank one).
    if (Table1->isEmpty())
        return;
    parancs([this](std::unique_ptr<Tszamlaszerkeszto> &sz) {
        sz.reset(szerkeszto_letrehozasa());
        uzemmod = SzerkesztoMod::Modositas;
        // Table1 stays in edit state through the modal run; on a throw, parancs calls elvetes.
        Table1->edit();
        tetelbeolv(*sz);
        szerkeszto_futtatasa(*sz, true);
    });
}

void Tszamlalista::BitBtn5Click() { masolat(true); }

void Tszamlalista::BitBtn_uj_masolvaClick() { masolat(false); }

void Tszamlalista::masolat(bool storno)
{
    if (!lista_hasznalhato())
        return;
    // Without an invoice there is nothing to cancel or copy.
    Table1->checkBrowseMode();
    // Checked after posting, since the post can change what the list holds.
    if (Table1->isEmpty())
        return;
    parancs([this, storno](std::unique_ptr<Tszamlaszerkeszto> &sz) {
        // A storno uses the list's own stornoMod; a plain copy opens as a new invoice.
        uzemmod = storno ? m_j.stornoMod : SzerkesztoMod::Uj;
        sz.reset(szerkeszto_letrehozasa());
        m_muveletek->masolat(*sz->table1, storno);
        szerkeszto_futtatasa(*sz, false);
    });
}

void Tszamlalista::szerkeszto_futtatasa(Tszamlaszerkeszto &szerkeszto, bool modositas)
{
    // Until the invoice is saved or thrown away: a save that fails shows
    // why and the editor again, with everything typed.
    for (;;) {
        // The loop shows the editor again after each failed save, with the editor's table as it
        // was.
        Seam::showModal(&szerkeszto);
        if (szerkeszto.vege() == SzerkesztesVege::Megszakitva) {
            // A thrown-away invoice is dropped; parancs then returns to the remembered row.
            m_muveletek->elvetes();
            return;
        }
        // The result first passes through kivulrol_mentes_utan, so a close requested from outside
        // adds its explanation before the cases below.
        const MentesEredmenye e = kivulrol_mentes_utan(szerkeszto, m_muveletek->mentes(*szerkeszto.table1, modositas));
        switch (e.kimenet) {
        case MentesEredmenye::Mentve:
            // For example, if number 15 was taken meanwhile and the invoice went in as 16, the
            // message names both.
            if (e.atszamozva())
                Seam::message(QStringLiteral("A(z) %1 számlaszámot közben egy másik számla kapta meg, ezért ez a "
                                             "számla a(z) %2 számon került mentésre.")
                                  .arg(e.eredetiSzam, e.szam));
            return;
        case MentesEredmenye::HibasSor:
            // The work file stands on the row.
            ures_sorok_vissza(szerkeszto, e.szam);
            Seam::message(QStringLiteral("A számla nem menthető: %1 Javítsa a sort, majd nyomja meg újra a „Kész” "
                                         "gombot.")
                              .arg(e.uzenet));
            // break leaves only the switch; the for loop shows the editor again.
            break;
        case MentesEredmenye::HibasOsszeg:
            ures_sorok_vissza(szerkeszto, e.szam);
            Seam::message(QStringLiteral("A számla nem menthető: %1 Csökkentse a tételeket, vagy ossza a számlát "
                                         "több számlára, majd nyomja meg újra a „Kész” gombot.")
                              .arg(e.uzenet));
            break;
        case MentesEredmenye::NincsKelte:
            // The close box, too, accepts: the editor comes back on the date.
            ures_sorok_vissza(szerkeszto, e.szam);
            Seam::message(e.uzenet);
            // Focus is set before the next showModal, so the editor reopens on the issue date.
            szerkeszto.dbe_szamlakelte->setFocus();
            break;
        case MentesEredmenye::Sikertelen:
            ures_sorok_vissza(szerkeszto, e.szam);
            Seam::error(QStringLiteral("A számla nem menthető: %1\r\rSemmi sem veszett el: a szerkesztés folytatódik. "
                                       "Ha a hiba okát elhárította, nyomja meg újra a „Kész” gombot; a „Mégsem” "
                                       "elveti a számlát.")
                            .arg(e.uzenet));
            break;
        }
    }
}

// noexcept: every failure here is logged or dropped, so the save's own message is still shown.
void Tszamlalista::ures_sorok_vissza(Tszamlaszerkeszto &szerkeszto, const QString &kod) noexcept
{
    // Where the work file takes no more rows (the disk that failed the save
    // is full), the editor comes back without them: everything typed is
    // there, and the user hears why the save failed, not this.
    try {
        SzamlaMuveletek::ures_sorok_potlasa(*szerkeszto.table1, kod);
    } catch (const std::exception &x) {
        logErrorDetails(x);
    } catch (...) {
    }
}

MentesEredmenye Tszamlalista::kivulrol_mentes_utan(Tszamlaszerkeszto &szerkeszto, MentesEredmenye e)
{
    // std::exchange reads and clears the flag in one step, so an outside finish affects only this
    // one save.
    if (!std::exchange(szerkeszto.kivulrol_befejezve, false))
        return e;
    Foablak *ablak = foablak();
    if (e.mentve()) {
        // The main window hears the number and whether the list is domestic or foreign-currency.
        if (ablak)
            ablak->kivulrol_mentett_szamla(e.szam, m_j.deviza ? QStringLiteral("devizás számla")
                                                              : QStringLiteral("belföldi számla"));
        return e;
    }
    // On failure the main window gets the error code, and the user's message gains the
    // outside-close note.
    if (ablak)
        ablak->kivulrol_nem_mentheto(e.hibakod);
    e.uzenet += QStringLiteral("\r\rA program bezárását kérték (például kijelentkezéskor), ezért a számlát a „Kész” "
                               "gomb lépéseivel befejezte, de menteni nem tudta. A program nyitva marad; amint az "
                               "akadály elhárul, a számlát menti, és bezárul.");
    return e;
}

void Tszamlalista::fej_mentese() { m_muveletek->fej_mentese(); }

void Tszamlalista::BitBtn7Click()
{
    if (!lista_hasznalhato())
        return;
    Table1->checkBrowseMode();
    if (Table1->isEmpty())
        return;
    bool elfogadva = false;
    // The date chooser starts on today; cancelling changes nothing.
    const QDate datum = Seam::chooseDate(Seam::today(), &elfogadva);
    if (!elfogadva)
        return;
    m_muveletek->fizetes(datum);
}

void Tszamlalista::DBE_teljesitveExit()
{
    // Only text the user typed is written.
    if (!m_teljesitveGepelve)
        return;
    // Cleared first, so a second exit without new typing writes nothing.
    m_teljesitveGepelve = false;
    if (!Table1->active())
        return;
    sor_megjegyzese();
    // The text is taken before flush writes the box to the field.
    const QString szoveg = DBE_teljesitve->text().trimmed();
    DBE_teljesitve->flush();
    // Typing into the box of an empty list started a header of its own.
    if (Table1->state() == DatasetBase::Insert) {
        Table1->cancel();
        return;
    }
    if (Table1->isEmpty())
        return;
    // Anything that is no date marks the invoice unpaid.
    QDate datum;
    // For example, "x" or an empty box gives a null QDate.
    if (!Formats::tryStrToDate(szoveg, &datum))
        datum = QDate();
    m_muveletek->fizetes(datum);
}

// -------------------------------------------------------------- printing

void Tszamlalista::BitBtn3Click() { szamla_nyomtatasa(false); }

void Tszamlalista::BitBtn6Click() { szamla_nyomtatasa(true); }

void Tszamlalista::szamla_nyomtatasa(bool elonezet)
{
    // Checked before anything else, including the readability check.
    if (m_j.sablon.isEmpty())
        return;
    if (!lista_hasznalhato())
        return;
    // A remark being typed belongs to the invoice that is printed.
    Table1->checkBrowseMode();
    if (Table1->isEmpty())
        return;
    // The invoice printed, read once.
    const szamlaadat::Szamla sz = fej_olvasas();
    if (!nyomtathato(sz))
        return;
    Foablak *ablak = foablak();
    if (!ablak)
        throw PlatformError(QStringLiteral("A számla nem nyomtatható: a főablak nem érhető el."));
    Dataset *rendszer = ablak->rendszer_tabla();
    Dataset *ptabla = ablak->parameter_tabla();

    // Both tables are opened here. The guard below cancels any edit and closes them on every way
    // out, including a throw from print. Each dataset has its own try, so a failure on one still
    // closes the other.
    rendszer->open();
    ptabla->open();
    auto zaras = qScopeGuard([&] {
        for (Dataset *ds : {ptabla, rendszer}) {
            try {
                if (ds->editing())
                    ds->cancel();
                ds->close();
            } catch (...) {
            }
        }
    });

    // The preview shows the copies line of the next print: it counts nothing.
    szamlanyomtatas::parameter_sor_irasa(
        *ptabla, szamlanyomtatas::parameter_sor(sz.potl_ft, sz.storno,
                                                elonezet ? szamlanyomtatas::kNyomtatasiKep : m_j.szamlaCim));

    // The extra datasets are bound after the template is loaded.
    frReport1.loadTemplate(m_j.sablon);
    frReport1.bindDataset(QStringLiteral("ptabla"), ptabla, DatasetRange::Current);
    frReport1.bindDataset(QStringLiteral("system"), rendszer, DatasetRange::Current);
    const QString &kod = sz.kod;
    // The preview's window and its print carry "Nyomtatási kép"; a PDF saved
    // from it is named and titled as the invoice it shows.
    frReport1.setDocumentName(m_j.szamlaCim + QLatin1Char(' ') + kod);
    // Reset per print, so the logo is loaded at most once per print by frReport1EnterRect.
    m_logoBetoltve = false;
    sablon_objektumai(sz);

    // The VAT limit check gets the VAT from afa_forintban and the issue date at midnight.
    const double afa = afa_forintban(sz);
    const QDateTime kelt(Formats::strToDate(sz.datum), QTime(0, 0));
    if (elonezet) {
        // The preview opens only when the limit check passes.
        if (rutinok::afa_limit_ell(afa, kelt))
            frReport1.preview(szamlanyomtatas::kNyomtatasiKep);
        return;
    }

    // Pages are prepared before the limit check; a refusal prints and counts nothing.
    const ReportDocument lapok = frReport1.prepare();
    if (!rutinok::afa_limit_ell(afa, kelt))
        return;
    // A job that fails raises here: the invoice stays open and uncounted.
    lapok.print(rendszeradatok.nyomtato_index, frReport1.documentName());

    // Counted only after print returns without throwing.
    m_muveletek->nyomtatas_utan();
}

void Tszamlalista::sablon_objektumai(const szamlaadat::Szamla &)
{
    frReport1.object(QStringLiteral("memo70")).setText(rendszeradatok.aktho);
}

double Tszamlalista::afa_forintban(const szamlaadat::Szamla &sz) { return sz.afa_ertek; }

void Tszamlalista::frReport1EnterRect(ReportObject &o)
{
    // Only the object named Picture1 is handled; every other object is drawn unchanged.
    if (o.name() != QLatin1String("Picture1"))
        return;
    if (!m_logoBetoltve) {
        m_logo = szamlanyomtatas::logo_betoltese();
        m_logoBetoltve = true;
    }
    // Without a logo the invoice prints all the same, without the picture.
    if (m_logo.isNull())
        o.setVisible(false);
    else
        o.setPicture(m_logo);
}

void Tszamlalista::BitBtn1Click() { Close(); }

QString Tszamlalista::endFromOutside()
{
    // Leaving keeps a remark being typed; here a refusal keeps the list
    // open with it rather than closing without it.
    if (Table1->active() && Table1->editing() && !m_muveletek->ujranyitando())
        Table1->checkBrowseMode();
    Close();
    return {};
}

// -------------------------------------------------------- line transfer

void Tszamlalista::tetelbeolv(Tszamlaszerkeszto &szerkeszto) { m_muveletek->tetelek_betoltese(*szerkeszto.table1); }

void Tszamlalista::tetelki(Tszamlaszerkeszto &szerkeszto) { m_muveletek->tetelek_kiirasa(*szerkeszto.table1); }
