/*
 * Builds the customer browser on top of Tbongeszo. The constructor declares the `ugyfelek` columns
 * of Table1, lays out the grid, the memo and the buttons, then runs FormCreate, which opens the
 * table in code order and may colour the form. The buttons and the popup menu call the same click
 * handlers. New and modify set uzemmod to INS or MOD, position Table1 by appending with the next
 * code or editing the current row, run the customer dialog and then restore the order.
 * valaszto_mod switches the two leaving buttons between browsing and picking.
 */
#include "uugyfelek.h"

#include "colors.h"
#include "formats.h"
#include "schema.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "ubevelaimp.h"
#include "ujkodok.h"
#include "urendszeradatok.h"
#include "urutinok.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QShortcut>
#include <QVBoxLayout>

// The global that the pickers in valasztok.cpp read on every call; it stays null until the program
// creates the browser.
Tfugyfelek *fugyfelek = nullptr;

// The base gets the table name, the code field "kod" and the name field "nev1".
Tfugyfelek::Tfugyfelek(QWidget *parent)
    : Tbongeszo(QStringLiteral("ugyfelek"), QStringLiteral("kod"), QStringLiteral("nev1"), parent)
{
    setObjectName(QStringLiteral("fugyfelek"));
    setWindowTitle(QStringLiteral("Ügyfelek táblázata"));

    // The grid and fieldByName reach these fields through the ugyfel_oszlop constants, so this
    // list and those constants have to stay in step.
    Schema::declare(*Table1, QStringLiteral("ugyfelek"),
                    {QStringLiteral("KOD"), QStringLiteral("NEV1"), QStringLiteral("NEV2"), QStringLiteral("IRSZAM"),
                     QStringLiteral("TAVOLSAG"), QStringLiteral("VAROS"), QStringLiteral("CIM"),
                     QStringLiteral("PENZ_INTEZ"), QStringLiteral("SZAMLASZAM"), QStringLiteral("TELEFON"),
                     QStringLiteral("TELEFAX"), QStringLiteral("F_KOD"), QStringLiteral("SZURO"),
                     QStringLiteral("INFORMACIO"), QStringLiteral("FIZMOD"), QStringLiteral("ATUT_HAT"),
                     QStringLiteral("KEDVEZMENY"), QStringLiteral("ADOSZAM"), QStringLiteral("BANK"),
                     QStringLiteral("utca"), QStringLiteral("hazszam"), QStringLiteral("epulet"),
                     QStringLiteral("ajto"), QStringLiteral("id"), QStringLiteral("r_irszam"),
                     QStringLiteral("r_varos"), QStringLiteral("r_kerulet"), QStringLiteral("r_cimnev"),
                     QStringLiteral("r_jelleg"), QStringLiteral("r_hazszam"), QStringLiteral("r_epulet"),
                     QStringLiteral("r_lepcsohaz"), QStringLiteral("r_szint"), QStringLiteral("r_ajto")});

    // Only eight of the declared fields get a grid column; the address parts, bank data and r_
    // fields stay in the row without one.
    DBGrid1->setColumns({
        racsoszlop(QStringLiteral("Sorszáma"), ugyfel_oszlop::KOD, 60),
        racsoszlop(QStringLiteral("Megnevezése"), ugyfel_oszlop::NEV1, 250),
        racsoszlop(QStringLiteral("Irsz."), ugyfel_oszlop::IRSZAM, 45),
        racsoszlop(QStringLiteral("Település"), ugyfel_oszlop::VAROS, 120),
        racsoszlop(QStringLiteral("Cím"), ugyfel_oszlop::CIM, 200),
        racsoszlop(QStringLiteral("Fizmód"), ugyfel_oszlop::FIZMOD, 45),
        racsoszlop(QStringLiteral("N"), ugyfel_oszlop::ATUT_HAT, 25),
        racsoszlop(QStringLiteral("K%"), ugyfel_oszlop::KEDVEZMENY, 25),
    });

    BitBtn2 = pictureButton(this, QStringLiteral("Nyomtatás"), QStringLiteral("nyomtat.png"));
    BitBtn1 = pictureButton(this, QStringLiteral("Új"), QStringLiteral("uj.png"));
    BitBtn3 = pictureButton(this, QStringLiteral("Javítja"), QStringLiteral("javit.png"));
    BitBtn4 = pictureButton(this, QStringLiteral("Töröl"), QStringLiteral("torol.png"));
    button3 = pictureButton(this, QStringLiteral("Mégse"), QStringLiteral("megsem.png"));
    button2 = pictureButton(this, QStringLiteral("Kilépés"), QStringLiteral("kilepes.png"));
    for (QPushButton *b : {BitBtn2, BitBtn1, BitBtn3, BitBtn4, button3, button2})
        b->setMinimumWidth(120);
    onClick(BitBtn2, [this] { BitBtn2Click(); });
    onClick(BitBtn1, [this] { BitBtn1Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(button3, [this] { Button3Click(); });
    onClick(button2, [this] { Button2Click(); });

    // The popup menu builder gets the same handlers as the buttons, so a menu item and its button
    // share one code path.
    felbukkano_menu_epitese([this] { BitBtn1Click(); }, [this] { BitBtn3Click(); }, [this] { BitBtn4Click(); },
                            [this] { BitBtn2Click(); }, [this] { Button2Click(); }, [this] { Button3Click(); });

    // ---- layout
    auto *fo = new QVBoxLayout(this);
    auto *felso = new QHBoxLayout;
    // Stretch factor 1 gives the filter box all the spare width of the top row.
    felso->addWidget(szuro_epitese(QStringLiteral("Szűkités szóra")), 1);
    felso->addSpacing(12);
    felso->addWidget(rendezes_epitese());
    felso->addSpacing(12);
    felso->addWidget(betukLabel);
    betuk->setFixedWidth(140);
    felso->addWidget(betuk);
    fo->addLayout(felso);
    // Only the grid stretches vertically, because the memo below has a fixed height of 70.
    fo->addWidget(DBGrid1, 1);
    auto *memoCimke = new QLabel(QStringLiteral("Ügyfélhez rendelt információ"), this);
    memoCimke->setBuddy(DBMemo1);
    fo->addWidget(memoCimke);
    DBMemo1->setFixedHeight(70);
    fo->addWidget(DBMemo1);
    auto *gombok = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn4, BitBtn2})
        gombok->addWidget(b);
    // The stretch pushes "Mégse" and the leave button to the right, apart from the editing
    // buttons.
    gombok->addStretch(1);
    gombok->addWidget(button3);
    gombok->addWidget(button2);
    fo->addLayout(gombok);
    resize(920, 640);

    // The customer browser keeps the font size of its design.
    guarded([this] { FormCreate(); });
}

void Tfugyfelek::FormCreate()
{
    // The order the "Sorszám" radio sets below, given first, so that the
    // table is read once, in that order.
    Table1->setOrder(m_kodMezo);
    // The table is opened only after setOrder, so its first read already uses the code order.
    Table1->open();
    // The search box is cleared so that no earlier text filters or positions the first showing.
    betuk->clear();
    vevonev->setChecked(false);
    sorszam->setChecked(true);
    // Setting the radio alone does not re-sort; sorszamClick applies the code order that goes with
    // it.
    sorszamClick();
    // Colouring happens only when the system settings ask for it; otherwise the default palette
    // stays.
    if (rendszeradatok.ugyfel_szinezes)
        szinezes();
}

// The window takes szin01, the grid and memo take szin06 as background and szin08 as text, and the
// header takes szin07.
void Tfugyfelek::szinezes()
{
    QPalette ablak = palette();
    ablak.setColor(QPalette::Window, Colors::toQColor(rendszeradatok.szin01));
    setPalette(ablak);
    // The casts give the initializer list one common element type.
    for (QWidget *w : {static_cast<QWidget *>(DBGrid1), static_cast<QWidget *>(DBMemo1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Colors::toQColor(rendszeradatok.szin06));
        p.setColor(QPalette::Text, Colors::toQColor(rendszeradatok.szin08));
        w->setPalette(p);
    }
    QPalette fej = DBGrid1->horizontalHeader()->palette();
    fej.setColor(QPalette::Button, Colors::toQColor(rendszeradatok.szin07));
    DBGrid1->horizontalHeader()->setPalette(fej);
}

void Tfugyfelek::FormActivate()
{
    uj_megjelenes();
    megjelenes_indulasa();
    // The grid gets the focus last, after the base class has finished its showing steps.
    racs_fokusz();
}

void Tfugyfelek::megjelenes_kezdete() { elore_beirt_kod_keresese(); }

void Tfugyfelek::BitBtn1Click()
{
    Tbevelaimp bevelaimp(this);
    uzemmod = QStringLiteral("INS");
    // The filter is turned off and the code order set, so that last() reaches the highest code of
    // the whole table and not of the filtered rows.
    Table1->setFiltered(false);
    Table1->setOrder(QStringLiteral("kod"));
    Table1->last();
    // The last row's code is the table's highest: the code index gives it.
    const QString kod = kovetkezo_ugyfelkod(*Table1->connection(), Table1->tableName());
    // An empty code means the code range is used up; nothing is appended, and the user's order is
    // still restored before returning.
    if (kod.isEmpty()) {
        Seam::message(QStringLiteral("Elérte a kódszámrendszer felső határát."));
        rendezes_visszaallitasa();
        return;
    }
    // A row is appended only after a code exists, and KOD is filled before the dialog sees the
    // row.
    Table1->append();
    Table1->fieldByName(ugyfel_oszlop::KOD).setAsString(kod);
    szerkeszto_futtatasa(&bevelaimp, Tbevelaimp::kUjraRendben);
    // The order is restored on both the early-return path and the normal one, after the forced
    // code order.
    rendezes_visszaallitasa();
}

void Tfugyfelek::BitBtn3Click()
{
    // Nothing to modify in an empty table (an edit there would append).
    if (Table1->isEmpty())
        return;
    Tbevelaimp bevelaimp(this);
    // uzemmod is the only thing that tells the shared dialog run apart from the INS path.
    uzemmod = QStringLiteral("MOD");
    Table1->edit();
    szerkeszto_futtatasa(&bevelaimp, Tbevelaimp::kUjraRendben);
    rendezes_visszaallitasa();
}

// The base class asks the question and deletes the row.
void Tfugyfelek::BitBtn4Click() { sor_torlese(QStringLiteral(" Valóban akarja törölni az adatsort ?")); }

// Printing only shows a "under development" message.
void Tfugyfelek::BitBtn2Click() { Seam::message(QStringLiteral("Fejlesztés alatt.")); }

void Tfugyfelek::Button2Click() { kilepes(); }

void Tfugyfelek::Button3Click() { megse(); }

void Tfugyfelek::valaszto_mod(bool be)
{
    // The closing caption here is "Bezárás", not the "Kilépés" of the constructor; the Kilepes
    // pick mode in valasztok.cpp puts "Kilépés" back afterwards.
    button2->setText(be ? QStringLiteral("Kiválaszt") : QStringLiteral("Bezárás"));
    button3->setVisible(be);
}
