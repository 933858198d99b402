/*
 * Builds the domestic invoice editor on the shared Tszamlaszerkeszto. It adds a bank account combo
 * to the header grid and three read-only totals to the bottom row, then chains the header edits
 * for Enter and Tab. FormCreate runs once all of these exist. aktivalas_vege refills the bank list
 * from rendszeradatok and puts back the header's stored bank as the edit text. The global
 * szamlaimp1 points at the live instance from construction to destruction.
 */
#include "uszamlaimp1.h"

#include "form.h"
#include "szamlaadat.h"
#include "urendszeradatok.h"
#include "uszamlalista.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace mezo = szamlaadat::oszlop;

Tszamlaimp1 *szamlaimp1 = nullptr;

Tszamlaimp1::Tszamlaimp1(Tszamlalista *lista_, QWidget *parent) : Tszamlaszerkeszto(lista_, parent)
{
    setObjectName(QStringLiteral("szamlaimp1"));
    setWindowTitle(QStringLiteral("Belföldi számla karbantartása"));
    szamlaimp1 = this;

    DataSource *fejForras = lista->Datasource1;
    ed_bank = new DbComboBox(fejPanel);
    ed_bank->setObjectName(QStringLiteral("ed_bank"));
    ed_bank->bind(fejForras, mezo::BANK);
    ed_bank->setMinimumWidth(240);
    // Column 5 of fejRacs gets all the spare width on the next line, so the combo placed there
    // widens with the window.
    fej_mezo(QStringLiteral("Bankszámlaszám"), ed_bank, nullptr, 0, 5);
    fejRacs->setColumnStretch(5, 1);

    // The totals only show what the totals computation writes.
    edalap = osszeg_mezo(mezo::SZAMLFT, 120);
    edafa = osszeg_mezo(mezo::AFA_ERTEK, 120);
    edmindosszesen = osszeg_mezo(mezo::MINDOSSZESEN, 120);
    // The grand total is 3 points larger and bold. Its width is the larger of 150 and what
    // osszeg_szelesseg reports for that font: a report of 170 gives 170, a report of 130 gives
    // 150.
    QFont nagy = edmindosszesen->font();
    nagy.setPointSize(nagy.pointSize() + 3);
    nagy.setBold(true);
    edmindosszesen->setFont(nagy);
    edmindosszesen->setFixedWidth(std::max(150, osszeg_szelesseg(nagy)));
    auto *osszegek = new QGridLayout;
    osszegek->setVerticalSpacing(0);
    // Each pair keeps a caption with its field, so column i holds the caption in row 0 and the
    // amount in row 1.
    const QList<QPair<QString, DbLabel *>> sorok = {
        {QStringLiteral("ÁFA alap"), edalap}, {QStringLiteral("ÁFA"), edafa}, {QStringLiteral("Összesen"), edmindosszesen}};
    for (int i = 0; i < sorok.size(); ++i) {
        auto *cimke = new QLabel(sorok.at(i).first, alsoPanel);
        // Room above for the accents of capitals ("Ö", "Á").
        cimke->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        cimke->setMinimumHeight(cimke->sizeHint().height() + 4);
        osszegek->addWidget(cimke, 0, i);
        osszegek->addWidget(sorok.at(i).second, 1, i);
    }
    alsoSor->addLayout(osszegek);

    // The same five header edits, in the same order as the tab chain below.
    enter_lanc({Dbe_rendmod, DBcfizmod, dbe_teljdat, dbe_szamlakelte, dbe_fizhat});
    setTabOrder(Dbe_rendmod, DBcfizmod);
    setTabOrder(DBcfizmod, dbe_teljdat);
    setTabOrder(dbe_teljdat, dbe_szamlakelte);
    setTabOrder(dbe_szamlakelte, dbe_fizhat);
    // ed_bank ends the tab chain but is not in the enter_lanc list.
    setTabOrder(dbe_fizhat, ed_bank);

    // Runs last, after every widget and binding above exists.
    guarded([this] { FormCreate(); });
}

Tszamlaimp1::~Tszamlaimp1()
{
    // The pointer is cleared only while it still refers to this object. An editor constructed
    // later has already replaced it, and nulling it here would lose that one.
    if (szamlaimp1 == this)
        szamlaimp1 = nullptr;
}

void Tszamlaimp1::aktivalas_vege()
{
    // Cleared first so that repeated calls do not pile up entries. Afterwards the list holds
    // exactly the two system accounts.
    ed_bank->clear();
    ed_bank->addItems({rendszeradatok.bank, rendszeradatok.eubank});
    // The header's bank is shown even when it matches neither entry.
    ed_bank->setEditText(szamla::szoveg(fej_olvasas().bank));
}
