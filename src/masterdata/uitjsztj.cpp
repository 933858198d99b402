#include "uitjsztj.h"

#include "schema.h"
#include "seam.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Titjsztj *itjsztj = nullptr;

Titjsztj::Titjsztj(QWidget *parent)
    : Tbongeszo(QStringLiteral("itjsztj"), QStringLiteral("kod"), QStringLiteral("nev"), parent)
{
    setObjectName(QStringLiteral("itjsztj"));
    setWindowTitle(QStringLiteral("TEAOR számok táblázata"));
    Schema::declareAll(*Table1, QStringLiteral("itjsztj"));

    DBGrid1->setColumns({
        racsoszlop(QStringLiteral("Azonosító"), QStringLiteral("KOD"), 100),
        racsoszlop(QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 270),
    });
    DBGrid1->onKeyPress = [this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        DBGrid1KeyPress(e->text());
        return true;
    };

    DBE_kod = new DbEdit(this);
    DBE_kod->setObjectName(QStringLiteral("DBE_kod"));
    DBE_kod->bind(Datasource1, QStringLiteral("KOD"));
    DBE_kod->setMaxLength(16);
    DBE_nev = new DbEdit(this);
    DBE_nev->setObjectName(QStringLiteral("DBE_nev"));
    DBE_nev->bind(Datasource1, QStringLiteral("NEV"));
    DBE_nev->setMaxLength(40);
    DBNavigator2 = new DbNavigator({DbNavigator::Post, DbNavigator::Cancel}, this);
    DBNavigator2->bind(Datasource1);

    BitBtn1 = gomb(QStringLiteral("Új"), QStringLiteral("uj.png"));
    BitBtn3 = gomb(QStringLiteral("Javítja"), QStringLiteral("javit.png"));
    BitBtn4 = gomb(QStringLiteral("Töröl"), QStringLiteral("torol.png"));
    button22 = gomb(QStringLiteral("Listáz"), QStringLiteral("nyomtat.png"));
    button2 = gomb(QStringLiteral("Mégse"), QStringLiteral("megsem.png"));
    button2->hide();
    button1 = gomb(QStringLiteral("Kilépés"), QStringLiteral("kilepes.png"));
    onClick(BitBtn1, [this] { BitBtn1Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(BitBtn4, [this] { BitBtn4Click(); });
    onClick(button22, [this] { button22Click(); });
    onClick(button2, [this] { button2Click(); });
    onClick(button1, [this] { button1Click(); });

    // ---- layout: the grid and its edits on the left, the rest on the right
    auto *fo = new QHBoxLayout(this);
    auto *bal = new QVBoxLayout;
    fo->addLayout(bal, 1);
    QFont rf = DBGrid1->font();
    rf.setPixelSize(16);
    DBGrid1->setFont(rf);
    DBGrid1->setMinimumWidth(400);
    bal->addWidget(DBGrid1, 1);
    auto *szerk = new QGridLayout;
    auto *kodCimke = new QLabel(QStringLiteral("Azonosító"), this);
    kodCimke->setBuddy(DBE_kod);
    auto *nevCimke = new QLabel(QStringLiteral("Megnevezése"), this);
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
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn4, button22}) {
        b->setMinimumWidth(140);
        jobb->addWidget(b);
    }
    jobb->addStretch(1);
    jobb->addWidget(button2);
    jobb->addWidget(button1);
    resize(640, 560);

    guarded([this] { FormCreate(); });
}

void Titjsztj::FormCreate()
{
    betumeret_beallitasa();
    Table1->open();
    betuk->clear();
    rendezes = 1;
}

void Titjsztj::FormActivate() { DBGrid1->setFocus(); }

void Titjsztj::DBGrid1KeyPress(const QString &karakter) { gepelt_kereses(karakter); }

void Titjsztj::BitBtn1Click()
{
    Table1->append();
    DBE_kod->setFocus();
}

void Titjsztj::BitBtn3Click()
{
    // An edit on an empty table would append a blank row.
    if (Table1->isEmpty())
        return;
    Table1->edit();
    DBE_kod->setFocus();
}

void Titjsztj::BitBtn4Click() { sor_torlese(QStringLiteral(" Valóban akarja törölni az adatsort ?")); }

void Titjsztj::button22Click()
{
    frReport1.loadTemplate(QStringLiteral("vtszlista.lrf"));
    frReport1.bindDataset(QStringLiteral("frDBDataSet1"), Table1);
    frReport1.preview(QStringLiteral("TEAOR számok táblázata"));
}

void Titjsztj::button1Click() { kilepes(); }

void Titjsztj::button2Click() { megse(); }
