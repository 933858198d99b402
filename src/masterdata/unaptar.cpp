#include "unaptar.h"

#include "formats.h"
#include "foablak.h"
#include "pictures.h"
#include "schema.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "urendszeradatok.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QString het_napja(const QString &ev, const QString &nap)
{
    // The leap day has no fixed place among the name days: never a weekday.
    if (nap == QStringLiteral("02.29"))
        return QString();
    // Only a four-digit year is one: the date conversion would read "20"
    // as 2020 and show another year's weekdays.
    if (ev.size() != 4 || !std::all_of(ev.begin(), ev.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    QDate d;
    if (!Formats::tryStrToDate(ev + QLatin1Char('.') + nap, &d) || !d.isValid())
        return QString();
    static const char *const nevek[] = {"Hétfő", "Kedd", "Szerda", "Csütörtök", "Péntek", "Szombat", "Vasárnap"};
    return QString::fromUtf8(nevek[d.dayOfWeek() - 1]);
}

Tnaptar::Tnaptar(QWidget *parent)
    : Tbongeszo(QStringLiteral("naptar1"), QStringLiteral("kod"), QStringLiteral("nev"), parent)
{
    setObjectName(QStringLiteral("naptar"));
    setWindowTitle(QStringLiteral("Naptár"));

    Schema::declare(*Table1, QStringLiteral("naptar1"),
                    {QStringLiteral("KOD"), QStringLiteral("NEV"), QStringLiteral("INFORMACIO"),
                     QStringLiteral("SZURO"), QStringLiteral("id")});
    Table1->addCalcField(naptar_szamitott::milyennap, FieldKind::String, 15);
    Table1->setOnCalcFields([this](DatasetBase &ds) { Table1CalcFields(ds); });

    DBGrid1->setColumns({racsoszlop(QStringLiteral("Nap"), naptar_oszlop::KOD, 64),
                         racsoszlop(QStringLiteral("Névnap"), naptar_oszlop::NEV, 250),
                         racsoszlop(QStringLiteral("Hét melyik napja"), naptar_szamitott::milyennap, 130)});
    QFont rf = DBGrid1->font();
    rf.setPixelSize(16);
    DBGrid1->setFont(rf);
    DBGrid1->verticalHeader()->setDefaultSectionSize(25);
    DBGrid1->setMinimumWidth(470);

    cmbaktev = new QComboBox(this);
    cmbaktev->setObjectName(QStringLiteral("cmbaktev"));
    cmbaktev->setEditable(true);
    cmbaktev->setInsertPolicy(QComboBox::NoInsert);
    // A typed year stays as typed: no completion to a listed one.
    cmbaktev->setCompleter(nullptr);
    for (int ev = 2009; ev <= 2020; ++ev)
        cmbaktev->addItem(QString::number(ev));
    for (int ev = 2011; ev <= 2020; ++ev)
        cmbaktev->addItem(QString::number(ev));
    auto *evCimke = new QLabel(QStringLiteral("Vizsgált év"), this);
    evCimke->setBuddy(cmbaktev);

    DBEdit2 = new DbEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->bind(Datasource1, naptar_oszlop::KOD);
    DBEdit2->setMaxLength(20);
    DBEdit1 = new DbEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(Datasource1, naptar_oszlop::NEV);
    DBEdit1->setMaxLength(100);

    Image17 = new QLabel(this);
    Image17->setFixedSize(64, 64);
    Image17->setScaledContents(true);
    Image17->setPixmap(Pictures::builtin(QStringLiteral("naptar.png")));

    button2 = pictureButton(this, QStringLiteral("Mégse"), QStringLiteral("megsem.png"));
    button1 = pictureButton(this, QStringLiteral("Kilépés"), QStringLiteral("kilepes.png"));
    onClick(button2, [this] { Button2Click(); });
    onClick(button1, [this] { Button1Click(); });
    onKeyPress(betuk, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        guarded([this] { betukKeyPress(); });
        return true;
    });
    // The weekdays follow the year at once.
    connect(cmbaktev, &QComboBox::currentTextChanged, this, [this] { guarded([this] { ev_valtozott(); }); });

    elrendezes(evCimke);

    guarded([this] { FormCreate(); });
}

void Tnaptar::elrendezes(QLabel *evCimke)
{
    // ---- layout: the grid with the edits and the memo under it on the
    // left, the year, the search, the picture and the buttons on the right
    auto *fo = new QHBoxLayout(this);
    auto *bal = new QVBoxLayout;
    fo->addLayout(bal, 1);
    bal->addWidget(DBGrid1, 1);
    auto *szerk = new QGridLayout;
    auto *napCimke = new QLabel(QStringLiteral("Nap"), this);
    napCimke->setBuddy(DBEdit2);
    auto *nevCimke = new QLabel(QStringLiteral("Névnap"), this);
    nevCimke->setBuddy(DBEdit1);
    szerk->addWidget(napCimke, 0, 0);
    szerk->addWidget(nevCimke, 0, 1);
    szerk->addWidget(DBEdit2, 1, 0);
    szerk->addWidget(DBEdit1, 1, 1);
    DBEdit2->setFixedWidth(80);
    szerk->setColumnStretch(1, 1);
    bal->addLayout(szerk);
    DBMemo1->setFixedHeight(80);
    // Tab leaves the memo for the year box rather than typing a tab.
    DBMemo1->setTabChangesFocus(true);
    bal->addWidget(DBMemo1);

    auto *jobb = new QVBoxLayout;
    fo->addLayout(jobb);
    jobb->addWidget(evCimke);
    jobb->addWidget(cmbaktev);
    jobb->addSpacing(12);
    jobb->addWidget(betukLabel);
    jobb->addWidget(betuk);
    jobb->addSpacing(12);
    jobb->addWidget(Image17, 0, Qt::AlignHCenter);
    jobb->addStretch(1);
    for (QPushButton *g : {button2, button1}) {
        g->setMinimumWidth(140);
        jobb->addWidget(g);
    }
    resize(700, 640);
    // Tab runs from the grid through the edits under it to the year, the
    // search and the buttons.
    QWidget *sorrend[] = {DBGrid1, DBEdit2, DBEdit1, DBMemo1, cmbaktev, betuk, button2, button1};
    for (size_t i = 1; i < std::size(sorrend); ++i)
        setTabOrder(sorrend[i - 1], sorrend[i]);
}

void Tnaptar::FormCreate()
{
    betumeret_beallitasa();
    Table1->open();
    const QString ma = Formats::dateToStr(Seam::today());
    {
        // Setting the year refreshes nothing yet worth refreshing.
        QSignalBlocker csend(cmbaktev);
        cmbaktev->setCurrentText(ma.left(4));
    }
    if (betuk->text().isEmpty())
        Table1->locate(m_kodMezo, ma.mid(5, 5), rendszeradatok.keresesi_mod);
    else
        Table1->locate(m_kodMezo, betuk->text(), rendszeradatok.keresesi_mod);
}

void Tnaptar::FormActivate()
{
    megjelenes_indulasa();
    racs_fokusz();
}

void Tnaptar::Table1CalcFields(DatasetBase &ds)
{
    ds.fieldByName(naptar_szamitott::milyennap)
        .setAsString(het_napja(cmbaktev->currentText(), ds.fieldByName(naptar_oszlop::KOD).asString()));
}

void Tnaptar::ev_valtozott()
{
    // A refresh saves a row being edited, as moving to another row does.
    if (Table1->active())
        Table1->refresh();
}

void Tnaptar::betukKeyPress()
{
    LocateOptions csakElotag;
    csakElotag.partialKey = true;
    Table1->locate(m_kodMezo, betuk->text(), csakElotag);
}

// The frame's search, but the code is sought only while the typed text is
// not longer than the current row's day, and the name only while it is not
// longer than the current row's name days (bytes, both taken from the row
// current when the key was pressed). `rendezes` stays 0, so the order a
// search set stays.
void Tnaptar::gepelt_kereses(const QString &karakter)
{
    const int kodHatar = int(Table1->fieldByName(naptar_oszlop::KOD).asString().toUtf8().size());
    const int nevHatar = int(Table1->fieldByName(naptar_oszlop::NEV).asString().toUtf8().size());
    betuk->setText(betuk->text() + karakter);
    kereses_betukre(kodHatar, nevHatar);
}
