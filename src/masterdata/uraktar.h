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

    void FormCreate();
    void FormActivate() override;
    void betukKeyPress();   // Enter in the search box
    void table1CalcFields(DatasetBase &ds);
    void BitBtn1Click();    // new item
    void BitBtn2Click();    // modify
    void BitBtn3Click();    // print the item list
    void BitBtn4Click();    // delete
    void Button1Click();    // leave
    void Button3Click();    // cancel
    // As a picker "Kilépés" reads "Kiválasztás" and "Mégse" shows.
    void valaszto_mod(bool be) override;

protected:
    void uj_sor() override { BitBtn1Click(); }
    void sor_torles_gomb() override { BitBtn4Click(); }
};

extern Tfforaktar *fforaktar;

// The code proposed for a new item.
struct UjCikkszam {
    QString kod;                  // empty: every code is taken
    bool hezagkereses = false;    // the four-digit range was used up
};

// Proposes the code of a new item from the highest code in text order
// (`ures`: the table has no row). One prefix character and a four-digit
// number one above the highest, skipping taken codes; past "9990" or 9999
// the lowest free five-digit code from "00001" up to "65000". A generated
// code never has more than five characters. Raises ConvertError when the
// characters 2 to 5 of the highest code are not a number.
UjCikkszam uj_cikkszam(bool ures, const QString &legnagyobb, const std::function<bool(const QString &)> &foglalt);

// The same proposal for a table of the database: the highest code through
// the code index, a code taken when the browser's locate (with `mod`) would
// find it, which is when a code begins with it.
UjCikkszam kovetkezo_cikkszam(Connection &kapcsolat, const QString &tabla, const LocateOptions &mod);

// The gross unit price of an item: an empty AFA gives no value, an AFA
// that is not a whole number gives 0.
struct BruttoAr {
    bool van = false;
    double ertek = 0;
};
BruttoAr brutto_egysegar(const QString &afa, double eladar);
