#pragma once
// The foreign-currency invoice editor "Devizás számla tételeit megjelenítő
// ablak": the shared editor with the invoice's language, exchange rate,
// currency and foreign-currency account. Item prices are divided by the
// rate into the invoice's currency; the totals are never cash-rounded and
// show in forint beside the currency. "Kész" first checks the currency
// against the rate.

#include "uszamlaszerkeszto.h"

class Tszamlaimp1_deviza : public Tszamlaszerkeszto {
    Q_OBJECT
public:
    explicit Tszamlaimp1_deviza(Tszamlalista *lista, QWidget *parent = nullptr);
    ~Tszamlaimp1_deviza() override;

    // The shared date edits, under this editor's names.
    DbEdit *dbteljdat, *dbeszamlakelte, *dbefizhat;
    DbComboBox *ed_nyelv;       // Nyelv: the invoice's language (NYELV)
    DbEdit *ed_arfolyam;        // Árfolyam: forint per unit of the currency (ARFOLYAM)
    DbComboBox *ed_devizakod;   // Devizakód: the invoice's currency (DEVIZAKOD)
    DbComboBox *ed_bank;        // Bankszámlaszám: the foreign-currency account only (BANK)
    // "Forintban": shown only, written by the totals.
    QLineEdit *edSZAMLFT_ft, *Ededafaertek_ft, *EdMINDOSSZESEN_ft;
    // "Devizában": SZAMLFT, AFA_ERTEK, MINDOSSZESEN.
    DbLabel *edalap1, *edafa1, *edmindosszesen;

    void FormCreate();          // as the shared editor; the bank list holds the foreign account only

protected:
    // The item browser is shown in pick mode.
    Valaszto::Gombok cikk_valaszto_gombok() const override;
    // A click in the TEÁOR column picks the code.
    void egyeb_katt(int oszlop) override;
    // The currency against the rate.
    void kesz_ellenorzes() override;
    void osszesites_kiirasa(const szamla::Osszesito &o) override;

private:
    void fej_masodik_sora();   // language, rate, currency, account: the header panel's second row
    void tetel_racs_elteresei();   // the line grid's differences
    void osszegek_epitese();   // the totals in forint (shown only) and in the currency (the header's)
};

extern Tszamlaimp1_deviza *szamlaimp1_deviza;

// What "Kész" says of the currency and the rate.
extern const QString kForintArfolyamUzenet;   // forint at a rate other than 1
extern const QString kDevizaEgyesUzenet;      // a foreign currency at the rate 1
extern const QString kNincsArfolyamUzenet;    // a foreign currency without a rate
