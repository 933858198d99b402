#pragma once
// The foreign-currency invoice list "Devizás számlák növekvő sorrendben": the
// headers of `mszkifej_deviza` sorted by number with the lines of
// `mktet_deviza` of the current one, the amounts in the invoice's currency
// and in forint, and the commands of the shared invoice list with the
// foreign-currency editor. A new invoice starts in EUR at the rate 1, in
// English, on the issuer's foreign-currency account; a storno or a copy
// keeps the currency, the rate and the account of the invoice it starts
// from. It prints through "szamla_en.lrf", the VAT limit judged in forint.

#include "uszamlalista.h"

class Teladasok_deviza : public Tszamlalista {
    Q_OBJECT
public:
    explicit Teladasok_deviza(QWidget *parent = nullptr);
    ~Teladasok_deviza() override;

    // What the main window's "Devizás számlázás" command does: creates the
    // list, puts it on its last (highest) invoice, shows it modally and
    // frees it.
    static void megnyitas(QWidget *parent = nullptr);

protected:
    Tszamlaszerkeszto *szerkeszto_letrehozasa() override;
    // "memo70", and the banner and the logo as the domestic invoice has them.
    void sablon_objektumai(const szamlaadat::Szamla &sz) override;
    // AFA_ERTEK × ARFOLYAM.
    double afa_forintban(const szamlaadat::Szamla &sz) override;
    // Without a rate the VAT in forint is unknown: neither the VAT-limit
    // rule nor the printed invoice could state it.
    bool nyomtathato(const szamlaadat::Szamla &sz) override;
};

extern Teladasok_deviza *eladasok_deviza;

// Print and preview refused for an invoice without a usable rate.
extern const QString kNincsArfolyamNyomtatas;
