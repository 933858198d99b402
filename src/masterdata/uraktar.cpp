/*
 * The item browser over `cikktorzs`. Each row gets a gross price as a calculated field, filled in
 * by `table1CalcFields` through `brutto_egysegar`. "Új" asks `kovetkezo_cikkszam` for the next
 * free code, appends a row with that code and defaults, and hands it to the item dialog; "Javít"
 * puts the current row into edit and opens the same dialog. The printout binds `Table1` to the
 * list template as it stands. `valaszto_mod` switches the exit buttons between picker and plain
 * browser.
 */
#include "uraktar.h"

#include "connection.h"
#include "errors.h"
#include "formats.h"
#include "schema.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "ucikkimp.h"
#include "urendszeradatok.h"
#include "ujkodok.h"
#include "urutinok.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>

Tfforaktar *fforaktar = nullptr;

namespace {
const QString kArMaszk = QStringLiteral("### ### ##0.00");
}

// The rate is a percentage added to the net price: "27" and 1000 give 1000 / 100 × 127 = 1270. An
// empty rate leaves `van` false, so the caller writes nothing; a rate that is not a whole number
// still counts as a value, 0.
BruttoAr brutto_egysegar(const QString &afa, double eladar)
{
    BruttoAr ar;
    if (afa.isEmpty())
        return ar;
    ar.van = true;
    qint64 kulcs = 0;
    if (!Formats::tryStrToInt(afa, &kulcs)) {
        ar.ertek = 0;
        return ar;
    }
    ar.ertek = (eladar / 100.0) * double(kulcs + 100);
    return ar;
}

Tfforaktar::Tfforaktar(QWidget *parent)
    : Tbongeszo(QStringLiteral("cikktorzs"), QStringLiteral("kod"), QStringLiteral("nev"), parent)
{
    setObjectName(QStringLiteral("fforaktar"));
    setWindowTitle(QStringLiteral("Cikktörzs"));

    // The calculated field and both display formats are set up before the table opens, so the
    // gross column has a field behind it from the first row on.
    Schema::declareAll(*Table1, QStringLiteral("cikktorzs"));
    Table1->addCalcField(raktar_szamitott::brutto_egysegar1, FieldKind::Currency);
    Table1->fieldByName(cikk_oszlop::ELADAR).setDisplayFormat(kArMaszk);
    Table1->fieldByName(raktar_szamitott::brutto_egysegar1).setDisplayFormat(kArMaszk);
    Table1->setOnCalcFields([this](DatasetBase &ds) { table1CalcFields(ds); });

    DBGrid1->setColumns({
        racsoszlop(QStringLiteral("Sorsz."), cikk_oszlop::KOD, 50),
        racsoszlop(QStringLiteral("Megnevezés"), cikk_oszlop::NEV, 520),
        racsoszlop(QStringLiteral("M.e."), cikk_oszlop::MEGYSEG, 50),
        racsoszlop(QStringLiteral("AFA"), cikk_oszlop::AFA, 64),
        racsoszlop(QStringLiteral("Nettó eladási ár ( Ft)"), cikk_oszlop::ELADAR, 120, kArMaszk),
        racsoszlop(QStringLiteral("Bruttó eladási ár (Ft)"), raktar_szamitott::brutto_egysegar1, 120, kArMaszk),
    });

    BitBtn1 = pictureButton(this, QStringLiteral("Új"), QStringLiteral("uj.png"));
    button2 = pictureButton(this, QStringLiteral("Javít"), QStringLiteral("javit.png"));
    BitBtn4 = pictureButton(this, QStringLiteral("Töröl"), QStringLiteral("torol.png"));
    BitBtn3 = pictureButton(this, QStringLiteral("Nyomtatás"), QStringLiteral("nyomtat.png"));
    button3 = pictureButton(this, QStringLiteral("Mégse"), QStringLiteral("megsem.png"));
    button1 = pictureButton(this, QStringLiteral("Kilépés"), QStringLiteral("kilepes.png"));
    // Each of the six buttons gets the same minimum width, so the bottom row keeps even widths
    // whatever the captions.
    for (QPushButton *b : {BitBtn1, button2, BitBtn4, BitBtn3, button3, button1})
        b->setMinimumWidth(120);
    onClick(BitBtn1, [this] { BitBtn1Click(); });
    // The "Javít" button is `button2` but runs `BitBtn2Click`, while `BitBtn3` is the printout.
    onClick(button2, [this] { BitBtn2Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(button3, [this] { Button3Click(); });
    onClick(button1, [this] { Button1Click(); });

    onKeyPress(betuk, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        betukKeyPress();
        return true;
    });

    // The six actions, in this order, are new, modify, delete, print, leave and cancel.
    felbukkano_menu_epitese([this] { BitBtn1Click(); }, [this] { BitBtn2Click(); }, [this] { BitBtn4Click(); },
                            [this] { BitBtn3Click(); }, [this] { Button1Click(); }, [this] { Button3Click(); });

    // ---- layout
    auto *fo = new QVBoxLayout(this);
    auto *felso = new QHBoxLayout;
    felso->addWidget(szuro_epitese(QStringLiteral("Szűkítés szótöredékre ( mit,miben )")), 1);
    felso->addSpacing(24);
    felso->addWidget(betukLabel);
    betuk->setFixedWidth(160);
    felso->addWidget(betuk);
    fo->addLayout(felso);
    fo->addWidget(DBGrid1, 1);
    DBMemo1->setFixedHeight(70);
    fo->addWidget(DBMemo1);
    auto *gombok = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, button2, BitBtn4, BitBtn3})
        gombok->addWidget(b);
    gombok->addStretch(1);
    gombok->addWidget(button3);
    gombok->addWidget(button1);
    fo->addLayout(gombok);
    resize(1000, 640);

    guarded([this] { FormCreate(); });
}

void Tfforaktar::FormCreate()
{
    betumeret_beallitasa();
    betuk->clear();
    // `rendezes` is set before the table opens, so the first read already uses it.
    rendezes = 1;
    Table1->open();
}

void Tfforaktar::FormActivate()
{
    // `uj_megjelenes` runs before `megjelenes_indulasa`, so each showing starts from a fresh state
    // before the preset code is looked up.
    uj_megjelenes();
    megjelenes_indulasa();
    racs_fokusz();
}

void Tfforaktar::megjelenes_kezdete() { elore_beirt_kod_keresese(); }

void Tfforaktar::betukKeyPress()
{
    // The grid gets the focus before the search, so the found row shows as current there.
    DBGrid1->setFocus();
    kereses_betukre();
}

void Tfforaktar::table1CalcFields(DatasetBase &ds)
{
    const BruttoAr ar = brutto_egysegar(ds.fieldByName(cikk_oszlop::AFA).asString(),
                                        ds.fieldByName(cikk_oszlop::ELADAR).asFloat());
    if (ar.van)
        ds.fieldByName(raktar_szamitott::brutto_egysegar1).setAsFloat(ar.ertek);
}

// `uzemmod` "INS" tells the item dialog that it has a new row.
void Tfforaktar::BitBtn1Click()
{
    uzemmod = QStringLiteral("INS");
    Table1->disableControls();
    bool tiltva = true;
    // The guard turns the controls back on when the code lookup throws or when the "no more codes"
    // path closes the browser; `tiltva` stops a second enable after the normal path has done it.
    auto feloldas = qScopeGuard([&] {
        if (tiltva)
            Table1->enableControls();
    });
    // With no filter and ordered by code, the last row holds the highest code, whatever the user
    // had narrowed the list to.
    Table1->setFiltered(false);
    Table1->setOrder(QStringLiteral("kod"));
    Table1->last();

    // The last row's code is the table's highest: the code index gives it.
    const UjCikkszam javaslat =
        kovetkezo_cikkszam(*Table1->connection(), Table1->tableName(), rendszeradatok.keresesi_mod);

    // A gap search is only announced here; the suggestion already comes back from
    // `kovetkezo_cikkszam`.
    if (javaslat.hezagkereses)
        Seam::message(QStringLiteral("Elérte a kódszámrendszer felső határát.\r"
                                     "Lassú müködésű kódhézag keresés következik."));
    // An empty suggestion means no code is left: the browser closes without appending a row.
    if (javaslat.kod.isEmpty()) {
        Seam::message(QStringLiteral("Nincs lehetőség uj tétel felvitelére.\r"
                                     "Kérjen tanácsot a program szerzőjétől."));
        Close();
        return;
    }

    tiltva = false;
    Table1->enableControls();
    Table1->last();
    Table1->append();
    Table1->fieldByName(cikk_oszlop::KOD).setAsString(javaslat.kod);
    // A new item starts at a 27 % rate and the name "ures". This gives the dialog a complete row,
    // and the grid a gross price at once.
    Table1->fieldByName(cikk_oszlop::AFA).setAsString(QStringLiteral("27"));
    Table1->fieldByName(cikk_oszlop::NEV).setAsString(QStringLiteral("ures"));
    {
        // The dialog lives only in this block, so it is destroyed before the focus returns to the
        // grid.
        Tfcikkimp fcikkimp(this);
        szerkeszto_futtatasa(&fcikkimp, Tfcikkimp::kUjraKesz);
    }
    DBGrid1->setFocus();
}

void Tfforaktar::BitBtn2Click()
{
    // Nothing to modify in an empty table (an edit there would append).
    if (Table1->isEmpty())
        return;
    // `uzemmod` "MOD" tells the dialog that it edits an existing row.
    uzemmod = QStringLiteral("MOD");
    Tfcikkimp fcikkimp(this);
    Table1->edit();
    szerkeszto_futtatasa(&fcikkimp, Tfcikkimp::kUjraKesz);
    DBGrid1->setFocus();
}

void Tfforaktar::BitBtn3Click()
{
    // "soka" is only declared by name; what it holds is the template's affair.
    frReport1.declareVariable(QStringLiteral("soka"));
    frReport1.loadTemplate(QStringLiteral("raklistakod.lrf"));
    frReport1.bindDataset(QStringLiteral("frDBDataSet1"), Table1);
    frReport1.preview(QStringLiteral("Cikktörzs"));
}

void Tfforaktar::BitBtn4Click()
{
    sor_torlese(QStringLiteral(" Valoban akarja törölni az adatsort ?"));
}

void Tfforaktar::Button1Click() { kilepes(); }

void Tfforaktar::Button3Click() { megse(); }

void Tfforaktar::valaszto_mod(bool be)
{
    // As a picker, "Kilépés" reads "Kiválasztás" and "Mégse" shows; otherwise it reads "Bezárás"
    // and "Mégse" is hidden.
    button1->setText(be ? QStringLiteral("Kiválasztás") : QStringLiteral("Bezárás"));
    button3->setVisible(be);
}
