/*
 * Builds the foreign-currency invoice editor on the shared Tszamlaszerkeszto. The constructor
 * renames the shared date edits and adds a second header row for language, rate, currency and
 * bank. It also adjusts the line grid's columns and captions and lays out two rows of totals,
 * forint and currency, ending with FormCreate. FormCreate narrows the bank list to
 * rendszeradatok.eubank. kesz_ellenorzes flushes the rate and currency boxes and then answers each
 * outcome of szamla::deviza_ellenorzes with a message. osszesites_kiirasa adds forint totals,
 * derived with the header's rate, beside the currency totals the base class writes.
 */
#include "uszamlaimp1_deviza.h"

#include "formats.h"
#include "seam.h"
#include "szamlaadat.h"
#include "urendszeradatok.h"
#include "uszamlalista.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace mezo = szamlaadat::oszlop;

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
Tszamlaimp1_deviza *szamlaimp1_deviza = nullptr;

// The "\r" splits each message into two lines in the dialog. The three texts correspond to the
// three failing cases of kesz_ellenorzes.
const QString kForintArfolyamUzenet = QStringLiteral("Forint alapon készül a számla. \r"
                                                     "Ebben az esetben az árfolyam csak 1 (Ft,HUF) lehet.");
const QString kDevizaEgyesUzenet =
    QStringLiteral("Devizában történik a fizetés. \r"
                   "Ebben az esetben az árfolyam nem lehet 1 (Ft,HUF).Meg kell adni helyes árfolyamot. Pl: 200 Ft/EUR");
const QString kNincsArfolyamUzenet =
    QStringLiteral("Nincs érvényes árfolyam megadva. \r"
                   "Devizás számlán meg kell adni, hány forintot ér a deviza egysége. Üres, 0 vagy negatív "
                   "árfolyammal a cikkek ára nem számítható át, és a forintban kimutatott értékek (köztük az ÁFA "
                   "forintban) sem lesznek helyesek. Pl: 200 Ft/EUR");

Tszamlaimp1_deviza::Tszamlaimp1_deviza(Tszamlalista *lista_, QWidget *parent) : Tszamlaszerkeszto(lista_, parent)
{
    setObjectName(QStringLiteral("szamlaimp1_deviza"));
    setWindowTitle(QStringLiteral("Devizás számla tételeit megjelenítő ablak"));
    szamlaimp1_deviza = this;

    Dbe_rendmod->setMaxLength(40);
    // These are aliases of the shared edits, not new widgets.
    dbteljdat = dbe_teljdat;
    dbeszamlakelte = dbe_szamlakelte;
    dbefizhat = dbe_fizhat;
    // setObjectName renames the shared widgets themselves, so a lookup by their former object
    // names finds nothing in this editor.
    dbteljdat->setObjectName(QStringLiteral("dbteljdat"));
    dbeszamlakelte->setObjectName(QStringLiteral("dbeszamlakelte"));
    dbefizhat->setObjectName(QStringLiteral("dbefizhat"));

    // osszegek_epitese must stay last: it ends with FormCreate, which refills ed_bank, and ed_bank
    // is created in fej_masodik_sora.
    fej_masodik_sora();
    tetel_racs_elteresei();
    osszegek_epitese();
}

void Tszamlaimp1_deviza::fej_masodik_sora()
{
    DataSource *fejForras = lista->Datasource1;
    // ---- language, rate, currency, account: the header panel's second row.
    // The entries go in before the binding, which then shows the field.
    ed_nyelv = new DbComboBox(fejPanel);
    ed_nyelv->setObjectName(QStringLiteral("ed_nyelv"));
    ed_nyelv->addItem(QStringLiteral("Angol"));
    ed_nyelv->bind(fejForras, mezo::NYELV);
    ed_arfolyam = fej_edit(mezo::ARFOLYAM, 20);
    ed_arfolyam->setObjectName(QStringLiteral("ed_arfolyam"));
    ed_arfolyam->setAlignment(Qt::AlignRight);
    ed_devizakod = new DbComboBox(fejPanel);
    ed_devizakod->setObjectName(QStringLiteral("ed_devizakod"));
    // Both HUF and Ft are offered, the two forint spellings that kForintArfolyamUzenet names.
    ed_devizakod->addItems({QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("HUF"), QStringLiteral("Ft")});
    ed_devizakod->bind(fejForras, mezo::DEVIZAKOD);
    ed_bank = new DbComboBox(fejPanel);
    ed_bank->setObjectName(QStringLiteral("ed_bank"));
    ed_bank->setMinimumWidth(240);
    ed_bank->bind(fejForras, mezo::BANK);
    fej_mezo(QStringLiteral("Nyelv"), ed_nyelv, nullptr, 1, 0);
    fej_mezo(QStringLiteral("Árfolyam"), ed_arfolyam, nullptr, 1, 1);
    fej_mezo(QStringLiteral("Devizakód"), ed_devizakod, nullptr, 1, 2);
    fej_mezo(QStringLiteral("Bankszámlaszám"), ed_bank, nullptr, 1, 3, 2);
    // Equal stretch on all five columns shares the spare width evenly across the second row.
    for (int i = 0; i < 5; ++i)
        fejRacs->setColumnStretch(i, 1);

    enter_lanc({Dbe_rendmod, DBcfizmod, dbteljdat, dbeszamlakelte, dbefizhat, ed_nyelv, ed_arfolyam, ed_devizakod,
                ed_bank});
    // This lists the same nine widgets as the enter_lanc call above. A field added to one list
    // should be added to the other.
    const QList<QWidget *> sorrend = {Dbe_rendmod, DBcfizmod, dbteljdat, dbeszamlakelte, dbefizhat,
                                      ed_nyelv,    ed_arfolyam, ed_devizakod, ed_bank};
    // Links each widget to its successor: nine widgets give eight setTabOrder calls, from (0,1) to
    // (7,8).
    for (int i = 1; i < sorrend.size(); ++i)
        setTabOrder(sorrend.at(i - 1), sorrend.at(i));
}

void Tszamlaimp1_deviza::tetel_racs_elteresei()
{
    // ---- the line grid's differences
    QList<GridColumn> oszlopok = DBGrid1->columns();
    oszlopok[oCikk].title = QStringLiteral("Cikk.kiv.");
    oszlopok[oCikk].width = 60;
    oszlopok[oAfa].width = 30;
    oszlopok[oAfa].pickList = QStringList{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("18"),
                                          QStringLiteral("25")};
    oszlopok[oAfa0].width = 40;
    oszlopok[oTeaor].title = QStringLiteral("ITJ");
    DBGrid1->setColumns(oszlopok);

    // Only the captions change; both keep the actions the shared editor connected to them.
    BBTmennyi->setText(QStringLiteral("Értéke ?"));
    MenuItem1->setText(QStringLiteral("Bizonylat értékének kiszámítása"));
}

void Tszamlaimp1_deviza::osszegek_epitese()
{
    // ---- totals: in forint (shown only) and in the currency (the header's)
    auto forint = [this] {
        auto *e = new QLineEdit(alsoPanel);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFixedWidth(130);
        return e;
    };
    edSZAMLFT_ft = forint();
    edSZAMLFT_ft->setObjectName(QStringLiteral("edSZAMLFT_ft"));
    Ededafaertek_ft = forint();
    Ededafaertek_ft->setObjectName(QStringLiteral("Ededafaertek_ft"));
    EdMINDOSSZESEN_ft = forint();
    EdMINDOSSZESEN_ft->setObjectName(QStringLiteral("EdMINDOSSZESEN_ft"));
    // The currency row is bound to the header fields SZAMLFT, AFA_ERTEK and MINDOSSZESEN, so it
    // shows what is stored.
    edalap1 = osszeg_mezo(mezo::SZAMLFT, 130);
    edafa1 = osszeg_mezo(mezo::AFA_ERTEK, 130);
    edmindosszesen = osszeg_mezo(mezo::MINDOSSZESEN, 130);
    // Only the two grand totals are bold. The width loop below measures each font after this
    // change.
    for (QWidget *w : {static_cast<QWidget *>(EdMINDOSSZESEN_ft), static_cast<QWidget *>(edmindosszesen)}) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    // Room for the largest amount in its font: no digit is cut off.
    for (QWidget *w : {static_cast<QWidget *>(edSZAMLFT_ft), static_cast<QWidget *>(Ededafaertek_ft),
                       static_cast<QWidget *>(EdMINDOSSZESEN_ft), static_cast<QWidget *>(edalap1),
                       static_cast<QWidget *>(edafa1), static_cast<QWidget *>(edmindosszesen)})
        w->setFixedWidth(std::max(130, osszeg_szelesseg(w->font())));
    // Grid layout: row 0 holds the captions in columns 1 to 3, rows 1 and 2 hold the forint and
    // currency amounts, and column 0 holds the row captions.
    auto *osszegek = new QGridLayout;
    osszegek->setVerticalSpacing(1);
    osszegek->setHorizontalSpacing(6);
    const QStringList cimek = {QStringLiteral("ÁFA alap"), QStringLiteral("ÁFA"), QStringLiteral("Összesen")};
    for (int i = 0; i < cimek.size(); ++i) {
        auto *cimke = new QLabel(cimek.at(i), alsoPanel);
        // Room above for the accents of capitals ("Ö").
        cimke->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        cimke->setMinimumHeight(cimke->sizeHint().height() + 4);
        // The offset of one leaves column 0 free for the "Forintban" and "Devizában" captions.
        osszegek->addWidget(cimke, 0, i + 1);
    }
    osszegek->addWidget(new QLabel(QStringLiteral("Forintban"), alsoPanel), 1, 0);
    osszegek->addWidget(new QLabel(QStringLiteral("Devizában"), alsoPanel), 2, 0);
    const QList<QWidget *> forintSor = {edSZAMLFT_ft, Ededafaertek_ft, EdMINDOSSZESEN_ft};
    const QList<QWidget *> devizaSor = {edalap1, edafa1, edmindosszesen};
    // The count of 3 matches the three captions and both three-item rows.
    for (int i = 0; i < 3; ++i) {
        osszegek->addWidget(forintSor.at(i), 1, i + 1);
        osszegek->addWidget(devizaSor.at(i), 2, i + 1);
    }
    alsoSor->addLayout(osszegek);

    resize(990, 650);
    // Runs after ed_bank exists, because FormCreate replaces its list.
    guarded([this] { FormCreate(); });
}

Tszamlaimp1_deviza::~Tszamlaimp1_deviza()
{
    if (szamlaimp1_deviza == this)
        szamlaimp1_deviza = nullptr;
}

void Tszamlaimp1_deviza::FormCreate()
{
    // The base runs first, so its setup of the form is in place before the bank list is
    // overridden.
    Tszamlaszerkeszto::FormCreate();
    // Only the foreign-currency account is offered, whatever the header held.
    ed_bank->clear();
    ed_bank->addItem(rendszeradatok.eubank);
    // When the header table is not open, the edit text is left empty rather than read from a
    // header.
    ed_bank->setEditText(lista->Table1->active() ? szamla::szoveg(fej_olvasas().bank) : QString());
}

Valaszto::Gombok Tszamlaimp1_deviza::cikk_valaszto_gombok() const { return Valaszto::Gombok::Valaszto; }

void Tszamlaimp1_deviza::egyeb_katt(int oszlop)
{
    // Every other column is ignored here.
    if (oszlop == oTeaor)
        teaor_valasztas(false);
}

void Tszamlaimp1_deviza::kesz_ellenorzes()
{
    // A rate or code still in its box (Alt+Enter leaves the focus there).
    ed_arfolyam->flush();
    ed_devizakod->flush();
    // Read after both flushes, so sz carries what was still being typed in the boxes.
    const szamlaadat::Szamla sz = fej_olvasas();
    // A missing rate is passed as 0 together with true in the third argument. This lets the check
    // tell an empty rate from a typed 0: empty gives (code, 0, true), while "0" gives (code, 0,
    // false).
    switch (szamla::deviza_ellenorzes(szamla::szoveg(sz.devizakod), sz.arfolyam.value_or(0), !sz.arfolyam)) {
    case szamla::DevizaHiba::ForintArfolyam:
        Seam::message(kForintArfolyamUzenet);
        // Only this case corrects the data: the header is put into editing and its rate set to 1.
        // The other two cases only show their message, and the user must fix the rate.
        fej_szerkesztes();
        fej(mezo::ARFOLYAM).setAsFloat(1);
        break;
    case szamla::DevizaHiba::DevizaEgyesArfolyam:
        Seam::message(kDevizaEgyesUzenet);
        break;
    case szamla::DevizaHiba::NincsArfolyam:
        Seam::message(kNincsArfolyamUzenet);
        break;
    case szamla::DevizaHiba::Nincs:
        break;
    }
}

void Tszamlaimp1_deviza::osszesites_kiirasa(const szamla::Osszesito &o)
{
    // The totals in the currency, and beside them in forint, from the same
    // breakdown the list and the printout derive from the header.
    Tszamlaszerkeszto::osszesites_kiirasa(o);
    // A header without a rate passes 0 to forint_ertekek. The breakdown comes from o, which the
    // base call above has already written.
    const szamla::ForintErtekek ft = szamla::forint_ertekek(
        szamla::afa_bontas(o.alap0, o.alap5, o.alap18, o.alap27, o.netto, o.afa), fej_olvasas().arfolyam.value_or(0));
    edSZAMLFT_ft->setText(Formats::formatN(ft.netto, 12, 2));
    Ededafaertek_ft->setText(Formats::formatN(ft.afa, 12, 2));
    EdMINDOSSZESEN_ft->setText(Formats::formatN(ft.brutto, 12, 2));
}
