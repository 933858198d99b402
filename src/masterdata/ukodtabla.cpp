#include "ukodtabla.h"

#include "schema.h"
#include "torzsoszlopok.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString Tkodtabla::kUjraMentes = QStringLiteral(
    "Semmi sem veszett el: a sor a beírt adatokkal az ablakban marad. Ha a hiba okát elhárította, mentse a sort "
    "(„Mentés”) vagy lépjen ki újra; az „Elvetés” eldobja a változást.");

Tkodtabla::Tkodtabla(const Beallitas &b, QWidget *parent)
    : Tbongeszo(b.tabla, QStringLiteral("kod"), QStringLiteral("nev"), parent)
{
    setObjectName(b.tabla);
    setWindowTitle(b.ablakcim);
    Schema::declareAll(*Table1, b.tabla);
    DBGrid1->setColumns({b.kodOszlop, b.nevOszlop});

    DBE_kod = new DbEdit(this);
    DBE_kod->setObjectName(QStringLiteral("DBE_kod"));
    DBE_kod->bind(Datasource1, kodtabla_oszlop::KOD);
    DBE_kod->setMaxLength(b.kodHossz);
    DBE_nev = new DbEdit(this);
    DBE_nev->setObjectName(QStringLiteral("DBE_nev"));
    DBE_nev->bind(Datasource1, kodtabla_oszlop::NEV);
    DBE_nev->setMaxLength(b.nevHossz);
    DBNavigator2 = new DbNavigator({DbNavigator::Post, DbNavigator::Cancel}, this);
    DBNavigator2->bind(Datasource1);

    BitBtn1 = pictureButton(this, QStringLiteral("Új"), QStringLiteral("uj.png"));
    BitBtn3 = pictureButton(this, b.javitFelirat, QStringLiteral("javit.png"));
    BitBtn4 = pictureButton(this, QStringLiteral("Töröl"), QStringLiteral("torol.png"));
    button2 = pictureButton(this, QStringLiteral("Mégse"), QStringLiteral("megsem.png"));
    button2->hide();
    button1 = pictureButton(this, QStringLiteral("Kilépés"), QStringLiteral("kilepes.png"));
    onClick(BitBtn1, [this] { BitBtn1Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(button2, [this] { button2Click(); });
    onClick(button1, [this] { button1Click(); });

    // ---- layout: the grid and its edits on the left, the rest on the right
    auto *fo = new QHBoxLayout(this);
    auto *bal = new QVBoxLayout;
    fo->addLayout(bal, 1);
    QFont rf = DBGrid1->font();
    rf.setPixelSize(16);
    DBGrid1->setFont(rf);
    if (b.sorMagassag > 0)
        DBGrid1->verticalHeader()->setDefaultSectionSize(b.sorMagassag);
    DBGrid1->setMinimumWidth(b.racsSzelesseg);
    bal->addWidget(DBGrid1, 1);
    auto *szerk = new QGridLayout;
    auto *kodCimke = new QLabel(b.kodCimke, this);
    kodCimke->setBuddy(DBE_kod);
    auto *nevCimke = new QLabel(b.nevCimke, this);
    nevCimke->setBuddy(DBE_nev);
    szerk->addWidget(kodCimke, 0, 0);
    szerk->addWidget(nevCimke, 0, 1);
    szerk->addWidget(DBE_kod, 1, 0);
    szerk->addWidget(DBE_nev, 1, 1);
    szerk->addWidget(DBNavigator2, 1, 2);
    szerk->setColumnStretch(1, 1);
    bal->addLayout(szerk);
    DBMemo1->setFixedHeight(70);
    bal->addWidget(DBMemo1);

    auto *jobb = new QVBoxLayout;
    fo->addLayout(jobb);
    jobb->addWidget(betukLabel);
    jobb->addWidget(betuk);
    jobb->addWidget(rendezes_epitese());
    jobb->addSpacing(12);
    m_gombok = new QVBoxLayout;
    for (QPushButton *g : {BitBtn1, BitBtn3, BitBtn4}) {
        g->setMinimumWidth(140);
        m_gombok->addWidget(g);
    }
    jobb->addLayout(m_gombok);
    jobb->addStretch(1);
    jobb->addWidget(button2);
    jobb->addWidget(button1);
    resize(b.meret);

    guarded([this] { FormCreate(); });
}

void Tkodtabla::FormCreate()
{
    betumeret_beallitasa();
    Table1->open();
    betuk->clear();
    rendezes = 1;
    // As designed: "Sorszám" checked, so no order is set yet.
    vevonev->setChecked(false);
    sorszam->setChecked(true);
}

void Tkodtabla::FormActivate()
{
    megjelenes_indulasa();
    racs_fokusz();
}

void Tkodtabla::megjelenes_kezdete()
{
    // A caller's code (the line's or the item's TEÁOR code) is the row Enter
    // picks until the user types a code of his own.
    elore_beirt_kod_keresese();
}

bool Tkodtabla::fuggo_sor_lezarasa(bool hibaUtana)
{
    // What is typed under the grid counts. A new row is saved like an
    // edited one when it has a code and a name; an incomplete one is
    // dropped, and then a pick hands on nothing rather than another row.
    // A row the database refuses keeps the browser open on it.
    if (!takeInTyping(this))
        return false;
    if (Table1->state() == DatasetBase::Insert) {
        const bool teljes = !Table1->fieldByName(kodtabla_oszlop::KOD).asString().trimmed().isEmpty()
                            && !Table1->fieldByName(kodtabla_oszlop::NEV).asString().trimmed().isEmpty();
        if (teljes)
            return sor_mentese(kUjraMentes, hibaUtana);
        sor_elvetese();
        betuk->setText(kMegszakitva);
        return true;
    }
    if (Table1->state() == DatasetBase::Edit)
        return sor_mentese(kUjraMentes, hibaUtana);
    return true;
}

void Tkodtabla::BitBtn1Click()
{
    Table1->append();
    DBE_kod->setFocus();
}

void Tkodtabla::BitBtn3Click()
{
    // An edit on an empty table would append a blank row.
    if (Table1->isEmpty())
        return;
    Table1->edit();
    DBE_kod->setFocus();
}

void Tkodtabla::BitBtn4Click() { sor_torlese(QStringLiteral(" Valóban akarja törölni az adatsort ?")); }
