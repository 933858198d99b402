#pragma once
// The domestic invoice editor "Belföldi számla karbantartása": the shared
// editor with the issuer's bank account on the invoice and the totals in
// forint, the gross of a cash invoice rounded to 0 or 5 forint when that
// option is on.

#include "uszamlaszerkeszto.h"

class Tszamlaimp1 : public Tszamlaszerkeszto {
    Q_OBJECT
public:
    explicit Tszamlaimp1(Tszamlalista *lista, QWidget *parent = nullptr);
    ~Tszamlaimp1() override;

    DbComboBox *ed_bank;                           // `bank` of the header
    // SZAMLFT, AFA_ERTEK, MINDOSSZESEN, shown with the list's amount mask
    DbLabel *edalap, *edafa, *edmindosszesen;

protected:
    // The bank list: the issuer's account and its foreign-currency account.
    void aktivalas_vege() override;
};

extern Tszamlaimp1 *szamlaimp1;
