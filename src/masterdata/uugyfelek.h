#pragma once
// The customer browser "Ügyfelek táblázata": the customer master `ugyfelek`
// with new customer codes, the customer dialog for new and changed
// customers, the word filter and the order radios. It lives for the whole
// run; the invoice editors and the date-interval dialog pick customers from
// it and read the columns of `Table1`'s current row, the address check of
// the main window reads that row too.

#include "ubongeszo.h"

class QAction;
class QMenu;
class QPushButton;

class Tfugyfelek : public Tbongeszo {
    Q_OBJECT
public:
    explicit Tfugyfelek(QWidget *parent = nullptr);

    QPushButton *BitBtn2;   // "Nyomtatás"
    QPushButton *BitBtn1;   // "Új"
    QPushButton *BitBtn3;   // "Javítja"
    QPushButton *BitBtn4;   // "Töröl"
    QPushButton *button3;   // "Mégse": pickers show it
    QPushButton *button2;   // "Kilépés": pickers caption it "Kiválaszt"

    void FormCreate();     // the table open by code; colours the rows when asked to
    void FormActivate() override;   // a new showing looks up a preset code; the focus on the grid
    void megjelenes_kezdete() override;   // a preset code looked up
    void BitBtn1Click();   // Új: a new customer with the next code, in the customer dialog
    void BitBtn3Click();   // Javítja: the current customer in the customer dialog
    void BitBtn4Click();   // Töröl: deletes the current customer after a question
    void BitBtn2Click();   // Nyomtatás: not there yet
    void Button2Click();   // Kilépés / Kiválaszt: leaves with the current customer
    void Button3Click();   // Mégse: leaves cancelled
    // As a picker "Kilépés" reads "Kiválaszt" and "Mégse" shows.
    void valaszto_mod(bool be) override;

protected:
    void uj_sor() override { BitBtn1Click(); }
    void sor_torles_gomb() override { BitBtn4Click(); }

private:
    void szinezes();
};

extern Tfugyfelek *fugyfelek;

