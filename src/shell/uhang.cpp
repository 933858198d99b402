/*
 * Builds the sound-settings form over two datasets: the `HANG` table, shown through DataSource2 in
 * three edits and an editable grid, and the `system` table, whose row DataSource1 binds to the
 * sound switch and to a navigator given only the Post button. The constructor builds the widgets,
 * lays them out and wires the keys before FormCreate opens the tables, so every control is bound
 * before data arrives. FormCreate puts the settings row into edit. The grid's key handler adds and
 * deletes sound rows, the test button runs the command that rutinok::hang_parancs builds, and
 * "Kilépés" flushes the edits and stores both datasets before closing.
 */
#include "uhang.h"

#include "adatkapcsolat.h"
#include "mdsegito.h"
#include "schema.h"
#include "seam.h"
#include "ufomenu_rutinok.h"
#include "urendszeradatok.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfhang::Tfhang(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("fhang"));
    setWindowTitle(QStringLiteral("Hangeffektusok beálítása"));

    thang = new Dataset(adatkapcsolat(), QStringLiteral("HANG"), this);
    // The sound table is declared with `id` besides its four named columns; the settings table
    // below takes all its declared columns through declareAll.
    Schema::declare(*thang, QStringLiteral("hang"),
                    {hang_oszlop::KOD, hang_oszlop::NEV, hang_oszlop::HANGFILE, hang_oszlop::HANGERO,
                     QStringLiteral("id")});
    DataSource2 = new DataSource(thang, this);
    Table1 = new Dataset(adatkapcsolat(), QStringLiteral("system"), this);
    Schema::declareAll(*Table1, QStringLiteral("system"));
    DataSource1 = new DataSource(Table1, this);

    vezerlok_epitese();
    elrendezes();
    billentyuk_bekotese();

    // FormCreate runs last, through guarded, so opening the tables fills controls that already
    // exist and are bound.
    guarded([this] { FormCreate(); });
}

void Tfhang::vezerlok_epitese()
{
    DBCheckBox2 = new DbCheckBox(QStringLiteral("Szükség van a hangjelzésekre"), this);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    // The switch edits the `kellsound` field of the settings row, the row that FormCreate puts
    // into edit.
    DBCheckBox2->bind(DataSource1, rendszer_oszlop::kellsound);
    DBNavigator1 = new DbNavigator({DbNavigator::Post}, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->bind(DataSource1);
    BitBtn_hangproba1 = new QPushButton(QStringLiteral("<- Hangpróba"), this);
    BitBtn_hangproba1->setObjectName(QStringLiteral("BitBtn_hangproba1"));
    // The caption's own pixel width plus a margin of 28 keeps the whole caption visible whatever
    // the font.
    BitBtn_hangproba1->setMinimumWidth(BitBtn_hangproba1->fontMetrics().horizontalAdvance(BitBtn_hangproba1->text())
                                       + 28);
    // Each edit is bound to DataSource2, so the three edits follow whichever sound row is current
    // in the grid.
    auto edit = [this](const char *nev, const QString &mezo) {
        auto *e = new DbEdit(this);
        e->setObjectName(QString::fromLatin1(nev));
        e->bind(DataSource2, mezo);
        return e;
    };
    DBEdit8 = edit("DBEdit8", hang_oszlop::KOD);
    DBEdit28 = edit("DBEdit28", hang_oszlop::NEV);
    DBEdit27 = edit("DBEdit27", hang_oszlop::HANGFILE);
    DBGrid2 = new DbGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->bind(DataSource2);
    // Editing is on, but KOD and NEV are read-only columns below, so only HANGFILE can be typed in
    // the grid; code and name change through the edits above.
    DBGrid2->setEditing(true);
    // The column title is the field name itself, not a separate caption.
    auto oszlop = [](const QString &mezo, int szelesseg, bool csakOlvas) {
        GridColumn c;
        c.title = mezo;
        c.field = mezo;
        c.width = szelesseg;
        c.readOnly = csakOlvas;
        return c;
    };
    DBGrid2->setColumns({oszlop(hang_oszlop::KOD, 60, true), oszlop(hang_oszlop::NEV, 240, true),
                         oszlop(hang_oszlop::HANGFILE, 150, false)});
    // The handler's true or false result is handed back to the grid: true for the keys
    // DBGrid2KeyDown handles itself, false for the rest.
    DBGrid2->onKeyDown = [this](QKeyEvent *e) { return DBGrid2KeyDown(e); };
    DBGrid2->setToolTip(QStringLiteral("Insert: új hang; Ctrl+Delete: a sor törlése."));
    button2 = new QPushButton(QStringLiteral("Kilépés"), this);
    button2->setObjectName(QStringLiteral("button2"));
    button2->setMinimumSize(120, 30);

    onClick(BitBtn_hangproba1, [this] { BitBtn_hangprobaClick(); });
    // The "Kilépés" button runs button1Click, which stores what is pending before closing.
    onClick(button2, [this] { button1Click(); });
}

// Top row: the switch and its navigator; middle: the "Hangok" group with captions in row 0, the
// three edits and the test button in row 1, and the grid across all four columns in row 2; bottom:
// "Kilépés" pushed right by a stretch.
void Tfhang::elrendezes()
{
    // ---- layout
    auto *fo = new QVBoxLayout(this);
    auto *kapcsolo = new QHBoxLayout;
    kapcsolo->addWidget(DBCheckBox2);
    kapcsolo->addWidget(DBNavigator1);
    kapcsolo->addStretch(1);
    fo->addLayout(kapcsolo);
    auto *hangok = new QGroupBox(QStringLiteral("Hangok"), this);
    auto *g = new QGridLayout(hangok);
    g->addWidget(new QLabel(QStringLiteral("Kód"), hangok), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Megnevezés"), hangok), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Hangfájl"), hangok), 0, 2);
    // Room for ten average characters plus 14; with an average width of 7 pixels that is 7*10+14 =
    // 84 pixels.
    DBEdit8->setFixedWidth(DBEdit8->fontMetrics().averageCharWidth() * 10 + 14);
    DBEdit28->setMinimumWidth(240);
    DBEdit27->setMinimumWidth(180);
    g->addWidget(DBEdit8, 1, 0);
    g->addWidget(DBEdit28, 1, 1);
    g->addWidget(DBEdit27, 1, 2);
    g->addWidget(BitBtn_hangproba1, 1, 3);
    g->addWidget(DBGrid2, 2, 0, 1, 4);
    // The three grid columns take 60+240+150 = 450 pixels; 24 more gives 474 as the minimum width.
    DBGrid2->setMinimumSize(60 + 240 + 150 + 24, 160);
    // The name column takes the spare width when the window grows.
    g->setColumnStretch(1, 1);
    fo->addWidget(hangok, 1);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch(1);
    gombok->addWidget(button2);
    fo->addLayout(gombok);
}

void Tfhang::billentyuk_bekotese()
{
    // ---- Enter: switch, code, name, file, grid, "Kilépés" (which leaves)
    const QList<QWidget *> sorrend = {DBCheckBox2, DBEdit8, DBEdit28, DBEdit27, BitBtn_hangproba1, DBGrid2, button2};
    // Pairs neighbours in the list: seven widgets give six setTabOrder calls, from the switch to
    // "Kilépés".
    for (int i = 0; i + 1 < sorrend.size(); ++i)
        setTabOrder(sorrend.at(i), sorrend.at(i + 1));
    onEnter(DBCheckBox2, [this] { focusNext(DBEdit8); });
    onEnter(DBEdit8, [this] { focusNext(DBEdit28); });
    onEnter(DBEdit28, [this] { focusNext(DBEdit27); });
    // Enter in the file edit goes to the grid, past the test button; Tab still stops on the
    // button.
    onEnter(DBEdit27, [this] { focusNext(DBGrid2); });
    // Enter on a button runs its action through guarded, as a click would.
    onEnter(BitBtn_hangproba1, [this] { guarded([this] { BitBtn_hangprobaClick(); }); });
    onEnter(button2, [this] { guarded([this] { button1Click(); }); });
}

void Tfhang::FormCreate()
{
    setFontSize(rendszeradatok.betumeret);
    // The settings table is opened before the sound table; first() and edit() then make its first
    // row the one the switch changes, so ticking it needs no separate edit step.
    Table1->open();
    thang->open();
    Table1->first();
    Table1->edit();
}

void Tfhang::FormActivate()
{
    // Only the first activation sets the focus; later activations leave it where the user left it.
    if (m_aktivalva)
        return;
    m_aktivalva = true;
    DBCheckBox2->setFocus();
}

bool Tfhang::DBGrid2KeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stores a pending grid row before the focus moves to "Kilépés".
        thang->checkBrowseMode();
        focusNext(button2);
        return true;
    case Qt::Key_Insert:
        // A new empty sound row is appended and the focus goes to its code edit.
        thang->append();
        focusNext(DBEdit8);
        return true;
    case Qt::Key_Delete:
        // Plain Delete, or Delete on an empty table, returns false and is left to the grid.
        if (!(e->modifiers() & Qt::ControlModifier) || thang->isEmpty())
            return false;
        // When the answer is no, the row stays but the key still counts as handled.
        if (Seam::question(QStringLiteral("Törli a kijelölt hangot?")))
            thang->del();
        return true;
    default:
        return false;
    }
}

void Tfhang::BitBtn_hangprobaClick()
{
    // The row as it stands on the form, stored or not.
    DBEdit27->flush();
    // flush first so a file name still being typed reaches the field; with the sound table closed,
    // an empty file name is passed on.
    const QString fajl = thang->active() ? thang->fieldByName(hang_oszlop::HANGFILE).asString() : QString();
    // The list's first item is the program to start and the rest are its arguments, so the list
    // must not be empty.
    const QStringList parancs = rutinok::hang_parancs(QDir::currentPath(), fajl);
    if (!Seam::startProcess(parancs.first(), parancs.mid(1)))
        Seam::message(rutinok::hanghiba_uzenet);
}

void Tfhang::button1Click()
{
    // Everything pending is stored: the switch and a sound row not yet
    // stored. Nothing in edit is no error.
    for (DbEdit *e : {DBEdit8, DBEdit28, DBEdit27})
        e->flush();
    // Each dataset is stored only when it is open; a closed one is skipped.
    if (thang->active())
        thang->checkBrowseMode();
    if (Table1->active())
        Table1->checkBrowseMode();
    Close();
}
