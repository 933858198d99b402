/*
 * Builds the PTGSZLAH export form over three tables and runs ptgszlah::futtatas for a date range
 * and a payment mode. The constructor first creates the Dataset and DataSource for the settings
 * table, the mailing table and the cash point table, because every section binds its edits to
 * them. cimSor lays out the ten address fields of a row and records the edits by column name.
 * FormCreate opens the tables: the taxpayer data is read-only, and the other two rows are editable
 * through their navigators. Before an export, and again in FormClose, typed text is flushed into
 * the datasets and posted; the export then reads the values back through ertek and cimOlvas.
 */
#include "unav_ptgszlah_export.h"

#include "adatkapcsolat.h"
#include "connection.h"
#include "dataset.h"
#include "datasource.h"
#include "dbwidgets.h"
#include "errors.h"
#include "exportform.h"
#include "formats.h"
#include "schema.h"
#include "seam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Every button of the two address tables' navigators.
const QList<DbNavigator::Button> mind = {DbNavigator::First,  DbNavigator::Prior,  DbNavigator::Next,
                                         DbNavigator::Last,   DbNavigator::Insert, DbNavigator::Delete,
                                         DbNavigator::Edit,   DbNavigator::Post,   DbNavigator::Cancel,
                                         DbNavigator::Refresh};
using exportform::felirat;

// kCimFeliratok, kCimSzelesseg, kRendszerCim and kTablaCim are parallel by index: entry i of each
// belongs to the same address field, and cimSor and cimOlvas read indexes 0 to 9.
const QStringList kCimFeliratok = {
    QStringLiteral("Ir.szám"),  QStringLiteral("Település"), QStringLiteral("Kerület"),   QStringLiteral("Cím megnevezése"),
    QStringLiteral("Jellege"),  QStringLiteral("Házszám"),   QStringLiteral("Épület"),    QStringLiteral("Lépcsõház"),
    QStringLiteral("Emelet"),   QStringLiteral("Ajtó"),
};
// Relative widths of the ten address edits.
const int kCimSzelesseg[] = {5, 16, 5, 16, 8, 6, 4, 4, 4, 4};

// These are the address column names of the settings table.
const QStringList kRendszerCim = {
    QStringLiteral("IRSZAM"),   QStringLiteral("VAROS"),     QStringLiteral("r_kerulet"),   QStringLiteral("r_cimnev"),
    QStringLiteral("r_jelleg"), QStringLiteral("r_hazszam"), QStringLiteral("r_epulet"),    QStringLiteral("r_lepcsohaz"),
    QStringLiteral("r_szint"),  QStringLiteral("r_ajto"),
};
// These are the column names shared by the mailing and cash point tables. Some differ from the
// settings table's names, so each table kind has its own list.
const QStringList kTablaCim = {
    QStringLiteral("irszam"),   QStringLiteral("varos"),     QStringLiteral("r_kerulet"),  QStringLiteral("r_cimnev"),
    QStringLiteral("r_jelleg"), QStringLiteral("r_hazszam"), QStringLiteral("r_epulet"),   QStringLiteral("r_lepcsoha"),
    QStringLiteral("r_szint"),  QStringLiteral("r_ajto"),
};

// The ten address edits under their labels, bound to the given columns.
QGridLayout *cimSor(QWidget *parent, DataSource *ds, const QStringList &oszlopok, QHash<QString, DbEdit *> &mezok,
                    const QString &elotag, bool csakOlvas)
{
    auto *g = new QGridLayout;
    // The fixed count of ten must match the length of each of the four lists.
    for (int i = 0; i < 10; ++i) {
        g->addWidget(felirat(kCimFeliratok[i], parent), 0, i);
        auto *e = new DbEdit(parent);
        // The prefix keeps object names distinct, since kTablaCim is used for two rows.
        e->setObjectName(elotag + oszlopok[i]);
        e->bind(ds, oszlopok[i]);
        e->setReadOnly(csakOlvas);
        g->addWidget(e, 1, i);
        g->setColumnStretch(i, kCimSzelesseg[i]);
        // The hash is keyed by column name, and a repeated key would replace the earlier edit, so
        // a list must not repeat names.
        mezok.insert(oszlopok[i], e);
    }
    return g;
}

QString ertek(Dataset *ds, const QString &oszlop)
{
    // A closed dataset, or an empty one that is not being edited, has no current row, so every
    // field reads as an empty string. A row being inserted is still read.
    if (!ds || !ds->active() || (ds->isEmpty() && !ds->editing()))
        return QString();
    const Field f = ds->findField(oszlop);
    // An unknown column also gives an empty string rather than an error.
    return f.isValid() ? f.asString() : QString();
}

ptgszlah::Cim cimOlvas(Dataset *ds, const QStringList &oszlopok)
{
    ptgszlah::Cim c;
    // The district is not part of the file.
    c.irszam = ertek(ds, oszlopok[0]);
    c.varos = ertek(ds, oszlopok[1]);
    c.r_cimnev = ertek(ds, oszlopok[3]);
    c.r_jelleg = ertek(ds, oszlopok[4]);
    c.r_hazszam = ertek(ds, oszlopok[5]);
    c.r_epulet = ertek(ds, oszlopok[6]);
    c.r_lepcsohaz = ertek(ds, oszlopok[7]);
    c.r_szint = ertek(ds, oszlopok[8]);
    c.r_ajto = ertek(ds, oszlopok[9]);
    return c;
}
}

Tfnav_ptgszlah_export::Tfnav_ptgszlah_export(const Beallitasok &b, QWidget *parent) : Form(parent), beallitasok(b)
{
    setObjectName(QStringLiteral("fnav_ptgszlah_export"));
    setWindowTitle(QStringLiteral("PTGSZLAH EBEV adatszolgáltatás a NAV felé ( nettó sqlite3 ostrale 2019.02.22)"));

    Connection *c = adatkapcsolat();
    // All three datasets share the connection from adatkapcsolat, which may be null here;
    // FormCreate is where a missing connection is reported.
    tsystem = new Dataset(c, QStringLiteral("system"), this);
    // The settings table takes its columns from Schema, while the two other tables declare every
    // column they have.
    Schema::declareAll(*tsystem, QStringLiteral("system"));
    Tsystem_ptgszla = new Dataset(c, QStringLiteral("system_ptgszla"), this);
    Tsystem_ptgszla->declareAllColumns();
    Tsystem_penzatv = new Dataset(c, QStringLiteral("system_penzatv"), this);
    Tsystem_penzatv->declareAllColumns();
    // The sections built below bind to these DataSources, so they must exist first.
    dsystem = new DataSource(tsystem, this);
    dsystem_ptgszla = new DataSource(Tsystem_ptgszla, this);
    dsystem_penzatv = new DataSource(Tsystem_penzatv, this);

    auto *fo = new QVBoxLayout(this);

    idoszak_szakasz(fo);
    adozo_szakasz(fo);
    levelezes_szakasz(fo);
    penzatvetel_szakasz(fo);
    fajl_es_gombok(fo);

    // Handlers are connected only after all sections exist, and FormCreate comes last, run through
    // guarded like the handlers.
    connect(honapok, &QComboBox::activated, this, [this] { guarded([this] { honapokChange(); }); });
    onClick(edk_datumGomb, [this] { naptar(edk_datum); });
    onClick(edv_datumGomb, [this] { naptar(edv_datum); });
    onClick(Btn_datum, [this] { Btn_datumClick(); });
    onClick(button1, [this] { button1Click(); });

    guarded([this] { FormCreate(); });
}

void Tfnav_ptgszlah_export::idoszak_szakasz(QBoxLayout *fo)
{
    // Period, month and payment mode.
    auto *g1 = new QGridLayout;
    g1->addWidget(felirat(QStringLiteral("Kezdõ dátum"), this, true), 0, 0);
    g1->addWidget(felirat(QStringLiteral("Záró dátum"), this, true), 0, 1);
    g1->addWidget(felirat(QStringLiteral("Hónapok"), this, true), 0, 2);
    g1->addWidget(felirat(QStringLiteral("Fizetés módja"), this, true), 0, 3);
    // The lambda assigns the new widgets through the pointer references, so the two calls set
    // edk_datum with edk_datumGomb, then edv_datum with edv_datumGomb.
    auto datumSor = [this](QLineEdit *&edit, QToolButton *&gomb, const QString &nev) {
        auto *h = new QHBoxLayout;
        h->setSpacing(1);
        edit = new QLineEdit(this);
        edit->setObjectName(nev);
        gomb = new QToolButton(this);
        gomb->setObjectName(nev + QStringLiteral("Gomb"));
        gomb->setText(QStringLiteral("…"));
        // NoFocus keeps the focus in the date edit when the calendar button is clicked.
        gomb->setFocusPolicy(Qt::NoFocus);
        h->addWidget(edit);
        h->addWidget(gomb);
        return h;
    };
    g1->addLayout(datumSor(edk_datum, edk_datumGomb, QStringLiteral("edk_datum")), 1, 0);
    g1->addLayout(datumSor(edv_datum, edv_datumGomb, QStringLiteral("edv_datum")), 1, 1);
    honapok = new QComboBox(this);
    honapok->setObjectName(QStringLiteral("honapok"));
    honapok->setPlaceholderText(QStringLiteral("Válassza ki a tárgyhónapot"));
    // The list has thirteen entries: twelve months and an empty last one that honapokChange skips.
    // Index -1 shows the placeholder.
    honapok->addItems({QStringLiteral("01 Január"), QStringLiteral("02 Február"), QStringLiteral("03 Március"),
                       QStringLiteral("04 Április "), QStringLiteral("05 Május"), QStringLiteral("06 Június"),
                       QStringLiteral("07 Július"), QStringLiteral("08 Augusztus"), QStringLiteral("09 Szeptember"),
                       QStringLiteral("10 Október"), QStringLiteral("11 November"), QStringLiteral("12 December"),
                       QString()});
    honapok->setCurrentIndex(-1);
    g1->addWidget(honapok, 1, 2);
    fizmod = new QComboBox(this);
    fizmod->setObjectName(QStringLiteral("fizmod"));
    // The box is editable with NoInsert, so typed text is not added to the list. Btn_datumClick
    // passes currentText, so typed text reaches the filter as it stands.
    fizmod->setEditable(true);
    fizmod->setInsertPolicy(QComboBox::NoInsert);
    fizmod->addItems({QStringLiteral("Nem érdekes"), QStringLiteral("Készpénz"), QStringLiteral("Átutalás")});
    // Index 1, the second entry, is the default payment mode.
    fizmod->setCurrentIndex(1);
    g1->addWidget(fizmod, 1, 3);
    fo->addLayout(g1);
}

void Tfnav_ptgszlah_export::adozo_szakasz(QBoxLayout *fo)
{
    // The taxpayer, from the settings row: shown, not edited.
    fo->addWidget(felirat(QStringLiteral("Adózó neve és székhely ( telephely ) szerinti címe"), this, true));
    auto *nevSor = new QHBoxLayout;
    // Both name edits go into adozoMezok along with the address edits. All of them are read-only,
    // so Btn_datumClick does not flush them.
    for (const QString &o : {QStringLiteral("TULAJDONOS"), QStringLiteral("TULAJDON1")}) {
        auto *e = new DbEdit(this);
        e->setObjectName(QStringLiteral("system_") + o);
        e->bind(dsystem, o);
        e->setReadOnly(true);
        nevSor->addWidget(e);
        adozoMezok.insert(o, e);
    }
    fo->addLayout(nevSor);
    fo->addLayout(cimSor(this, dsystem, kRendszerCim, adozoMezok, QStringLiteral("system_"), true));
}

void Tfnav_ptgszlah_export::levelezes_szakasz(QBoxLayout *fo)
{
    // Mailing address and contact person.
    fo->addWidget(felirat(QStringLiteral("Adózó levelezési címe"), this, true));
    fo->addLayout(cimSor(this, dsystem_ptgszla, kTablaCim, levelezesMezok, QStringLiteral("ptgszla_"), false));
    auto *g2 = new QGridLayout;
    g2->addWidget(felirat(QStringLiteral("Ügyintézõ"), this), 0, 0);
    g2->addWidget(felirat(QStringLiteral("Telefonszáma"), this), 0, 1);
    int oszlop = 0;
    // The contact edits join levelezesMezok, so the same flush saves them together with the
    // address.
    for (const QString &o : {QStringLiteral("ugyintezo"), QStringLiteral("telefon")}) {
        auto *e = new DbEdit(this);
        e->setObjectName(QStringLiteral("ptgszla_") + o);
        e->bind(dsystem_ptgszla, o);
        g2->addWidget(e, 1, oszlop++);
        levelezesMezok.insert(o, e);
    }
    // The navigator drives the same DataSource as the edits above it.
    DBNavigator1 = new DbNavigator(mind, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->bind(dsystem_ptgszla);
    g2->addWidget(DBNavigator1, 1, 2);
    g2->setColumnStretch(0, 3);
    g2->setColumnStretch(1, 2);
    fo->addLayout(g2);
}

void Tfnav_ptgszlah_export::penzatvetel_szakasz(QBoxLayout *fo)
{
    // Where cash is received.
    fo->addWidget(felirat(QStringLiteral("Pénzátvételi hely neve és címe"), this, true));
    auto *penzSor = new QHBoxLayout;
    auto *penzBal = new QVBoxLayout;
    auto *tul = new DbEdit(this);
    tul->setObjectName(QStringLiteral("penzatv_tulajdonos"));
    tul->bind(dsystem_penzatv, QStringLiteral("tulajdonos"));
    penzatvetelMezok.insert(QStringLiteral("tulajdonos"), tul);
    penzBal->addWidget(tul);
    // The cash point's name and address edits share penzatvetelMezok, which is flushed before a
    // run and on close.
    penzBal->addLayout(cimSor(this, dsystem_penzatv, kTablaCim, penzatvetelMezok, QStringLiteral("penzatv_"), false));
    DBNavigator2 = new DbNavigator(mind, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->bind(dsystem_penzatv);
    penzBal->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    penzSor->addLayout(penzBal, 4);
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(dsystem_penzatv);
    // The grid shows only the tulajdonos column of the cash point table.
    DBGrid1->setColumns({GridColumn{QStringLiteral("Pénzátvevõ neve"), QStringLiteral("tulajdonos"), 220}});
    DBGrid1->setMaximumHeight(110);
    penzSor->addWidget(DBGrid1, 1);
    fo->addLayout(penzSor);
}

void Tfnav_ptgszlah_export::fajl_es_gombok(QBoxLayout *fo)
{
    // The file.
    fo->addWidget(felirat(QStringLiteral("Az elkészített export fájl tárolási helye"), this));
    ed_export_helye = new QLineEdit(this);
    ed_export_helye->setObjectName(QStringLiteral("ed_export_helye"));
    fo->addWidget(ed_export_helye);
    fo->addWidget(felirat(QStringLiteral("Az elkészített export fájl neve"), this));
    Ed_xls_helye = new QLineEdit(this);
    Ed_xls_helye->setObjectName(QStringLiteral("Ed_xls_helye"));
    // honapokChange replaces this default with a name that carries the year and month.
    Ed_xls_helye->setText(QStringLiteral("ptgszlah.xml"));
    fo->addWidget(Ed_xls_helye);

    auto *gombok = new QHBoxLayout;
    Btn_datum = new QPushButton(QStringLiteral("Adatfeladás elkészítése"), this);
    Btn_datum->setObjectName(QStringLiteral("Btn_datum"));
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setObjectName(QStringLiteral("button1"));
    gombok->addWidget(Btn_datum);
    gombok->addStretch(1);
    gombok->addWidget(button1);
    fo->addLayout(gombok);
}

Tfnav_ptgszlah_export::~Tfnav_ptgszlah_export() = default;

void Tfnav_ptgszlah_export::megnyitas(const Beallitasok &beallitasok, QWidget *parent)
{
    // The form lives on the stack and is destroyed when showModal returns.
    Tfnav_ptgszlah_export f(beallitasok, parent);
    Seam::showModal(&f);
}

void Tfnav_ptgszlah_export::FormCreate()
{
    edk_datum->setText(beallitasok.aktev + QStringLiteral(".01.01"));
    edv_datum->setText(beallitasok.aktev + QStringLiteral(".12.31"));
    setFontSize(beallitasok.betumeret);
    ed_export_helye->setText(QStringLiteral("nav_export/"));
    // The settings table is opened before the table check, so the taxpayer fields show data even
    // when the check throws.
    tsystem->open();
    // Before the supply's tables were ever made the form still opens, and
    // says which menu entry makes them.
    Connection *c = adatkapcsolat();
    if (!c)
        throw DatabaseError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // When this throws, the two other tables stay closed. ertek then returns empty strings for
    // them, and beallitasokMentese skips them.
    ptgszlah::tablak_ellenorzese(*c);
    Tsystem_ptgszla->open();
    Tsystem_penzatv->open();
}

void Tfnav_ptgszlah_export::honapokChange()
{
    // Index -1 gives 0 and the empty last entry gives 13; only 1 to 12 go on.
    const int m = honapok->currentIndex() + 1;
    // The empty last entry chooses no month: dates and name stay.
    if (m < 1 || m > 12)
        return;
    const QString ev = beallitasok.aktev;
    edk_datum->setText(QStringLiteral("%1.%2.01").arg(ev).arg(m, 2, 10, QLatin1Char('0')));
    const QDate elso = Formats::strToDate(edk_datum->text());
    // One month on from the first day, less one day, is the month's last day; this also handles
    // December and leap years.
    edv_datum->setText(Formats::dateToStr(elso.addMonths(1).addDays(-1)));
    const QString v = edv_datum->text();
    // With the dotted year.month.day text the form uses, mid(0, 4) is the year and mid(5, 3) the
    // month with its dot, so month 2 gives "ptgszlah<year>02.xml".
    Ed_xls_helye->setText(QStringLiteral("ptgszlah") + v.mid(0, 4) + v.mid(5, 3) + QStringLiteral("xml"));
}

void Tfnav_ptgszlah_export::naptar(QLineEdit *edit)
{
    QDate d;
    // Text that does not parse makes the calendar start at today.
    if (!Formats::tryStrToDate(edit->text(), &d))
        d = Seam::today();
    bool elfogadva = false;
    const QDate uj = Seam::chooseDate(d, &elfogadva);
    // The edit changes only when the dialog was accepted with a valid date.
    if (elfogadva && uj.isValid())
        edit->setText(Formats::dateToStr(uj));
}

void Tfnav_ptgszlah_export::beallitasokMentese()
{
    // Only open datasets that are being edited are posted; the settings table is never written
    // here.
    for (Dataset *ds : {Tsystem_ptgszla, Tsystem_penzatv})
        if (ds->active() && ds->editing())
            ds->post();
}

void Tfnav_ptgszlah_export::futasAlatt(bool on)
{
    // fut is set before the controls change, as in the other export form, so handlers triggered by
    // that change already see the run.
    fut = on;
    exportform::futasAlatt(this, on, m_elotte, {Btn_datum, button1, honapok, fizmod});
}

void Tfnav_ptgszlah_export::Btn_datumClick()
{
    // processEvents in the progress callback lets clicks through during a run; fut turns this one
    // into a no-op.
    if (fut)
        return;
    Connection *c = adatkapcsolat();
    if (!c)
        throw DatabaseError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // Dates that are no dates stop the run before anything is written.
    const QDate kezdo = Formats::strToDate(edk_datum->text());
    const QDate zaro = Formats::strToDate(edv_datum->text());
    // The tables are checked before anything is flushed, posted or created, so a missing table
    // stops the run with nothing changed.
    ptgszlah::tablak_ellenorzese(*c);
    // What was typed into the two one-row tables goes into the file and
    // is kept.
    for (DbEdit *e : levelezesMezok)
        e->flush();
    for (DbEdit *e : penzatvetelMezok)
        e->flush();
    beallitasokMentese();
    // mkpath makes every missing level of the folder path.
    QDir().mkpath(ed_export_helye->text());

    ptgszlah::Futas p;
    // The dates are parsed and written back through dateToStr, so the filter gets them in the
    // form's own text format.
    p.szuro.kezdo = Formats::dateToStr(kezdo);
    p.szuro.zaro = Formats::dateToStr(zaro);
    p.szuro.fizmod = fizmod->currentText();
    // The folder and file name are joined directly, so the folder text needs its trailing slash.
    p.utvonal = ed_export_helye->text() + Ed_xls_helye->text();
    // Taxpayer values come from the settings row; the two edited rows are read after the flushes
    // and posts above.
    p.adozo.tulajdonos = ertek(tsystem, QStringLiteral("TULAJDONOS"));
    p.adozo.tulajdon1 = ertek(tsystem, QStringLiteral("TULAJDON1"));
    p.adozo.adoszam = ertek(tsystem, QStringLiteral("ADOSZAM"));
    p.adozo.cim = cimOlvas(tsystem, kRendszerCim);
    p.levelezes.cim = cimOlvas(Tsystem_ptgszla, kTablaCim);
    p.levelezes.ugyintezo = ertek(Tsystem_ptgszla, QStringLiteral("ugyintezo"));
    p.levelezes.telefon = ertek(Tsystem_ptgszla, QStringLiteral("telefon"));
    p.penzatvetel.tulajdonos = ertek(Tsystem_penzatv, QStringLiteral("tulajdonos"));
    p.penzatvetel.cim = cimOlvas(Tsystem_penzatv, kTablaCim);

    {
        // The busy window is hidden and the controls come back however the
        // run ends.
        struct Futas {
            Tfnav_ptgszlah_export *f;
            bool lathato = false;
            // Construction marks the run and changes the controls, and the destructor undoes both,
            // so an exception from futtatas still restores the form.
            explicit Futas(Tfnav_ptgszlah_export *ff) : f(ff) { f->futasAlatt(true); }
            void mutat()
            {
                // The busy window is shown on the first progress report only, and only when the
                // settings record supplies that callback.
                if (!lathato && f->beallitasok.dolgozom_mutat)
                    f->beallitasok.dolgozom_mutat();
                lathato = true;
            }
            ~Futas()
            {
                // The window is hidden only when it was shown, so a run that reports nothing never
                // calls the hide callback.
                if (lathato && f->beallitasok.dolgozom_elrejt)
                    f->beallitasok.dolgozom_elrejt();
                f->futasAlatt(false);
            }
        } futas(this);
        ptgszlah::futtatas(*c, p, [this, &futas](const QString &kod) {
            futas.mutat();
            if (beallitasok.mitcsinalok)
                beallitasok.mitcsinalok(QLatin1Char(' ') + kod);
            // This keeps the window repainting between reports, and it is also why fut guards the
            // handlers.
            Seam::processEvents();
        });
    }
    // Told once the busy window is gone and the controls are back.
    Seam::message(QStringLiteral("Az PTGSZAH export file elkészült."));
}

void Tfnav_ptgszlah_export::button1Click() { Close(); }

void Tfnav_ptgszlah_export::FormClose()
{
    // Typed address and contact text is saved on close the same way as before a run.
    for (DbEdit *e : levelezesMezok)
        e->flush();
    for (DbEdit *e : penzatvetelMezok)
        e->flush();
    beallitasokMentese();
}

void Tfnav_ptgszlah_export::closeEvent(QCloseEvent *e)
{
    // A run under way keeps the form open: it ends by itself.
    if (fut) {
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}

void Tfnav_ptgszlah_export::reject()
{
    // reject is a second way to close the form, so it is blocked during a run just like
    // closeEvent.
    if (fut)
        return;
    Form::reject();
}
