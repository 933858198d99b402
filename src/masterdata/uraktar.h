#pragma once
// The item browser "Cikktörzs": the item master `cikktorzs` with the gross
// price of each item, new item codes, the item dialog for new and changed
// items, and the item list printout. It lives for the whole run and serves
// the invoice editors and the movement card as a picker: callers read `KOD`,
// `NEV`, `ITJSZTJ`, `AFA`, `MEGYSEG` and `ELADAR` of `Table1`'s current row.

#include "report.h"
#include "ubongeszo.h"

#include <QStringList>
#include <functional>

// The item browser's calculated field: the gross selling price.
namespace raktar_szamitott {
inline const QString brutto_egysegar1 = QStringLiteral("brutto_egysegar1");
}

class QAction;
class QMenu;
class QPushButton;

class Tfforaktar : public Tbongeszo {
    Q_OBJECT
public:
    explicit Tfforaktar(QWidget *parent = nullptr);

    QPushButton *BitBtn1;   // "Új"
    QPushButton *button2;   // "Javít"
    QPushButton *BitBtn4;   // "Töröl"
    QPushButton *BitBtn3;   // "Nyomtatás"
    QPushButton *button3;   // "Mégse": pickers show it
    QPushButton *button1;   // "Kilépés": pickers caption it "Kiválasztás"
    // The report component of the item list: the template "raklistakod.lrf"
    // reads `Table1` as "frDBDataSet1", in the browser's order and filter.
    Report frReport1;

    void FormCreate();      // the settings' font size, the table open by code
    void FormActivate() override;   // a new showing looks up a preset code; the focus on the grid
    void megjelenes_kezdete() override;   // a preset code looked up
    void betukKeyPress();   // Enter in the search box: searches, back to the grid
    void table1CalcFields(DatasetBase &ds);   // the gross unit price of each item
    void BitBtn1Click();    // Új: a new item with the next free code, in the item dialog
    void BitBtn2Click();    // Javít: the current item in the item dialog
    void BitBtn3Click();    // Nyomtatás: prints the item list
    void BitBtn4Click();    // Töröl: deletes the current item after a question
    void Button1Click();    // Kilépés / Kiválasztás: leaves with the current item
    void Button3Click();    // Mégse: leaves cancelled
    // As a picker "Kilépés" reads "Kiválasztás" and "Mégse" shows.
    void valaszto_mod(bool be) override;

protected:
    void uj_sor() override { BitBtn1Click(); }
    void sor_torles_gomb() override { BitBtn4Click(); }
};

extern Tfforaktar *fforaktar;

// The gross unit price of an item: an empty AFA gives no value, an AFA
// that is not a whole number gives 0.
struct BruttoAr {
    bool van = false;
    double ertek = 0;
};
BruttoAr brutto_egysegar(const QString &afa, double eladar);
