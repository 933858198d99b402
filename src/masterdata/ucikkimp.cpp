/*
 * The edit dialog of one row of the item browser: every edit is bound to the browser's
 * `Datasource1`, so typing changes the current row of the browser's `Table1` directly, and the
 * browser has already appended or opened that row and set `uzemmod` before showing the dialog.
 * Enter walks the fields in a fixed chain. The ">" button fills the product code from the TEAOR
 * picker, and Enter in the barcode field stores the cleaned barcode. "Kész" posts the row through
 * the browser's `sor_mentese`. "Mégsem" leaves "xxx" in `uzemmod`, so the browser drops the row,
 * and any other close saves first and stays open if that save fails.
 */
#include "ucikkimp.h"

#include "mdsegito.h"
#include "pictures.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "valasztok.h"
#include "uraktar.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The `teendo` text passed to `sor_mentese`: it is shown after the database's error whenever
// posting the row fails.
const QString Tfcikkimp::kUjraKesz = QStringLiteral(
    "Semmi sem veszett el: a tétel adatai az ablakban maradnak. Ha a hiba okát elhárította, nyomja meg újra a "
    "„Kész” gombot; a „Mégsem” elveti a változást.");

// Replaces every "ö" in the barcode with "0" and leaves everything else as typed; for example
// "59ö1ö" becomes "59010".
QString vonalkod_tisztitas(const QString &vonalkod)
{
    QString s = vonalkod;
    s.replace(QStringLiteral("ö"), QStringLiteral("0"));
    return s;
}

// Without an explicit parent the browser itself becomes the parent; `m_bongeszo` is the browser
// whose data source the edits bind to and whose row the buttons save.
Tfcikkimp::Tfcikkimp(Tfforaktar *bongeszo, QWidget *parent) : Form(parent ? parent : bongeszo), m_bongeszo(bongeszo)
{
    setObjectName(QStringLiteral("fcikkimp"));
    setWindowTitle(QStringLiteral("Anyagok - tevékenységek adatainak karbantartása"));
    // No title bar and no close box: "Kész" and "Mégsem" are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    DataSource *ds = bongeszo->Datasource1;
    // Creates an edit bound to column `mezo` of the browser's data source; a `hossz` of 0, as for
    // the price, sets no length limit.
    auto edit = [this, ds](const char *nev, const QString &mezo, int hossz) {
        auto *e = new DbEdit(this);
        e->setObjectName(QString::fromLatin1(nev));
        e->bind(ds, mezo);
        if (hossz > 0)
            e->setMaxLength(hossz);
        return e;
    };
    EditKOD = edit("EditKOD", cikk_oszlop::KOD, 5);
    EditNEV = edit("EditNEV", cikk_oszlop::NEV, 50);
    DBCafa = new DbComboBox(this);
    DBCafa->setObjectName(QStringLiteral("DBCafa"));
    // The VAT combo offers only these fixed rates and writes the chosen text into the `AFA`
    // column.
    DBCafa->addItems({QStringLiteral("27"), QStringLiteral("25"), QStringLiteral("20"), QStringLiteral("18"),
                      QStringLiteral("15"), QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("0")});
    DBCafa->bind(ds, cikk_oszlop::AFA);
    edmegyseg = edit("edmegyseg", cikk_oszlop::MEGYSEG, 5);
    Bbtitj = new QPushButton(QStringLiteral(">"), this);
    Bbtitj->setObjectName(QStringLiteral("Bbtitj"));
    Bbtitj->setFixedWidth(32);
    Edititjsztj = edit("Edititjsztj", cikk_oszlop::ITJSZTJ, 12);
    Editeladar = edit("Editeladar", cikk_oszlop::ELADAR, 0);
    cvonalkod = edit("cvonalkod", cikk_oszlop::VONALKOD, 13);
    DBMemo1 = new DbMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(ds, cikk_oszlop::INFORMACIO);
    btenter = new QPushButton(QStringLiteral("Kész"), this);
    btenter->setObjectName(QStringLiteral("btenter"));
    btenter->setIcon(Pictures::builtin(QStringLiteral("rendben.png")));
    btmegszakitas = new QPushButton(QStringLiteral("Mégsem"), this);
    btmegszakitas->setObjectName(QStringLiteral("btmegszakitas"));
    btmegszakitas->setIcon(Pictures::builtin(QStringLiteral("megsem.png")));

    bekotes();
    elrendezes();
}

void Tfcikkimp::bekotes()
{
    // ---- Enter chain
    onEnter(EditKOD, [this] { focusNext(EditNEV); });
    onEnter(EditNEV, [this] { focusNext(DBCafa); });
    onEnter(DBCafa, [this] { focusNext(edmegyseg); });
    onEnter(edmegyseg, [this] { focusNext(Bbtitj); });
    // Enter on the button runs the picker instead of moving to the code edit; `BbtitjClick` then
    // puts the focus on the price.
    onEnter(Bbtitj, [this] { BbtitjClick(); });   // BbtitjKeyDown
    onEnter(Edititjsztj, [this] { focusNext(Editeladar); });
    onEnter(Editeladar, [this] { focusNext(cvonalkod); });
    // Enter in the barcode field stores the cleaned text in the row itself and then goes on to the
    // memo.
    onEnter(cvonalkod, [this] { cvonalkodKeyPress(); });
    onEnter(DBMemo1, [this] { focusNext(btenter); });
    // Leaving the name or the VAT field empty by the user's own move gives a message and puts the
    // focus back.
    onUserExit(EditNEV, [this] { EditNEVExit(); });
    onUserExit(DBCafa, [this] { DBCafaExit(); });
    onClick(Bbtitj, [this] { BbtitjClick(); });
    onClick(btenter, [this] { btenterClick(); });
    onClick(btmegszakitas, [this] { btmegszakitasClick(); });
    // Esc acts exactly like "Mégsem".
    setEscapeButton(btmegszakitas);
}

void Tfcikkimp::elrendezes()
{
    // ---- layout: one framed panel, the caption on top of it
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    auto *fo = new QVBoxLayout(this);
    fo->setContentsMargins(0, 0, 0, 0);
    fo->addWidget(panel);
    auto *pl = new QVBoxLayout(panel);
    auto *cim = new QLabel(windowTitle(), panel);
    QFont cf = cim->font();
    cf.setBold(true);
    cim->setFont(cf);
    cim->setAlignment(Qt::AlignCenter);
    pl->addWidget(cim);
    auto *g = new QGridLayout;
    pl->addLayout(g);
    int sor = 0;
    auto cimke = [&](const QString &szoveg, QWidget *vezerlo) {
        auto *l = new QLabel(szoveg, panel);
        l->setBuddy(vezerlo);
        g->addWidget(l, sor, 0);
    };
    cimke(QStringLiteral("Cikkszám"), EditKOD);
    EditKOD->setFixedWidth(90);
    g->addWidget(EditKOD, sor++, 1, Qt::AlignLeft);
    cimke(QStringLiteral("Anyag, tevékenység megnevezése"), EditNEV);
    EditNEV->setMinimumWidth(420);
    g->addWidget(EditNEV, sor++, 1);
    cimke(QStringLiteral("ÁFA %"), DBCafa);
    DBCafa->setFixedWidth(90);
    g->addWidget(DBCafa, sor++, 1, Qt::AlignLeft);
    cimke(QStringLiteral("M.egység"), edmegyseg);
    edmegyseg->setFixedWidth(90);
    g->addWidget(edmegyseg, sor++, 1, Qt::AlignLeft);
    cimke(QStringLiteral("Termékazonositó ( TEAOR )"), Edititjsztj);
    auto *teaor = new QHBoxLayout;
    teaor->addWidget(Bbtitj);
    Edititjsztj->setFixedWidth(160);
    teaor->addWidget(Edititjsztj);
    teaor->addStretch(1);
    g->addLayout(teaor, sor++, 1);
    cimke(QStringLiteral("Nettó eladási egységár ( Ft)"), Editeladar);
    Editeladar->setFixedWidth(160);
    g->addWidget(Editeladar, sor++, 1, Qt::AlignLeft);
    cimke(QStringLiteral("Termék eredeti vonalkód ( max 15 jegy ) "), cvonalkod);
    cvonalkod->setFixedWidth(200);
    g->addWidget(cvonalkod, sor++, 1, Qt::AlignLeft);
    auto *memoCimke = new QLabel(QStringLiteral("A tételhez rendelt szabadon kitölthető informácó "), panel);
    memoCimke->setBuddy(DBMemo1);
    g->addWidget(memoCimke, sor++, 0, 1, 2);
    DBMemo1->setFixedHeight(80);
    g->addWidget(DBMemo1, sor++, 0, 1, 2);
    auto *gombok = new QHBoxLayout;
    gombok->addStretch(1);
    for (QPushButton *b : {btenter, btmegszakitas}) {
        b->setMinimumSize(120, 30);
        gombok->addWidget(b);
    }
    pl->addLayout(gombok);

    // The memo comes before the barcode in the tab order.
    setTabOrder(EditKOD, EditNEV);
    setTabOrder(EditNEV, DBCafa);
    setTabOrder(DBCafa, edmegyseg);
    setTabOrder(edmegyseg, Bbtitj);
    setTabOrder(Bbtitj, Edititjsztj);
    setTabOrder(Edititjsztj, Editeladar);
    setTabOrder(Editeladar, DBMemo1);
    setTabOrder(DBMemo1, cvonalkod);
    setTabOrder(cvonalkod, btenter);
    setTabOrder(btenter, btmegszakitas);
}

void Tfcikkimp::FormActivate()
{
    // Only when shown: coming back from the code picker or a message keeps
    // the focus where it was put.
    if (m_aktivalva)
        return;
    // The flag is set at the first activation and never cleared here, so only that activation
    // moves the focus to the code.
    m_aktivalva = true;
    EditKOD->setFocus();
}

void Tfcikkimp::BbtitjClick()
{
    // Without a TEAOR picker, or when the pick is cancelled, the row is left unchanged and only
    // the focus moves on.
    if (Valaszto *teaor = valasztok().teaor()) {
        // The item's code is the row Enter picks; without one the pick
        // starts empty, whatever an earlier pick left in the search box.
        if (teaor->valaszt(Edititjsztj->text())) {
            DatasetBase *t = m_bongeszo->Table1;
            // The row is normally already being inserted or edited by the browser; `edit()` runs
            // only if it is not, because the field can be set only while the row is being edited.
            if (!t->editing())
                t->edit();
            // The stored code is the KOD column of the picker's current row, not the text of the
            // edit.
            t->fieldByName(cikk_oszlop::ITJSZTJ).setAsString(teaor->sor().fieldByName(teaor_oszlop::KOD).asString());
        }
    }
    Editeladar->setFocus();
}

void Tfcikkimp::cvonalkodKeyPress()
{
    DatasetBase *t = m_bongeszo->Table1;
    if (!t->editing())
        t->edit();
    // Written to the field rather than left to the binding, so that the cleaned barcode, not the
    // typed one, is stored; `update()` then repaints the edit.
    t->fieldByName(cikk_oszlop::VONALKOD).setAsString(vonalkod_tisztitas(cvonalkod->text()));
    cvonalkod->update();
    focusNext(DBMemo1);
}

void Tfcikkimp::EditNEVExit()
{
    if (!EditNEV->text().isEmpty())
        return;
    Seam::message(QStringLiteral("A megnevezés kitöltése kötelező.  "));
    EditNEV->setFocus();
}

void Tfcikkimp::DBCafaExit()
{
    if (!DBCafa->currentText().isEmpty())
        return;
    Seam::message(QStringLiteral("Az ÁFA kitöltése kötelező. [0,5,18,27] "));
    DBCafa->setFocus();
}

void Tfcikkimp::btenterClick()
{
    // A value the row refuses keeps the dialog open, showing what is stored;
    // so does a save the database refuses, with everything typed.
    if (!takeInTyping(this) || !m_bongeszo->sor_mentese(kUjraKesz))
        return;
    Close();
}

void Tfcikkimp::closeEvent(QCloseEvent *e)
{
    // The row is saved before the window goes, and a save that fails keeps
    // it open with what was typed; why is said once the close is over, so
    // that whatever closed the window is not held up by the message.
    if (!closed() && m_bongeszo->uzemmod != kMegszakitva
        && (!takeInTyping(this) || !m_bongeszo->sor_mentese(kUjraKesz, true))) {
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}

// A close from outside is handed to the browser's `kivulrol_bezaras` with this dialog as the
// window, so the dialog's row is saved, or the reason it could not be saved is returned.
QString Tfcikkimp::endFromOutside() { return m_bongeszo->kivulrol_bezaras(this); }

void Tfcikkimp::btmegszakitasClick()
{
    // The mark is set before `Close()`, so `closeEvent` skips the save and the browser drops the
    // row once the dialog is gone.
    m_bongeszo->uzemmod = kMegszakitva;
    Close();
}
