#pragma once
// The customer dialog "Vevő ügyfél adatainak karbantartása": edits the
// customer browser's current row (appended by "Új" or put into edit by
// "Javítja") through the browser's data source; it owns no dataset. It picks
// postcode and town from the town browser, merges the address parts into
// the one-line address and warns when the address is incomplete.
// "Mégsem" writes "xxx" into the browser's `uzemmod`, and the browser
// drops the row; "Rendben" and the close box save it, and the dialog stays
// open with what was typed while the database refuses the save.

#include "dbwidgets.h"
#include "form.h"

class QPushButton;
class Tfugyfelek;

class Tbevelaimp : public Form {
    Q_OBJECT
public:
    explicit Tbevelaimp(Tfugyfelek *bongeszo, QWidget *parent = nullptr);

    DbEdit *DBEkod;             // Sorszám: the customer code (kod)
    DbEdit *DBEnev;             // Név: the name (NEV1)
    DbEdit *DBEnev1;            // Név folytatása: the name's second line (NEV2)
    QPushButton *btirszam;      // ">": picks postcode and town from the town browser
    DbEdit *DBEirszam;          // Irányitószám: the postcode (IRSZAM)
    DbEdit *DBEvaros;           // Település: the town (VAROS)
    QPushButton *BitBtn_cimegyben;   // Címelemek egyesítése egy sorba: the parts into the one-line address
    // The address in parts, as the tax authority's exports want it
    DbEdit *DBE_kerulet;        // Kerület: district (r_kerulet)
    DbEdit *DBE_cimnev;         // street name (r_cimnev)
    DbEdit *DBE_jelleg;         // kind of public place (r_jelleg)
    DbEdit *DBE_hazszam;        // house number (r_hazszam)
    DbEdit *DBE_epulet;         // building (r_epulet)
    DbEdit *DBE_lepcsohaz;      // staircase (r_lepcsohaz)
    DbEdit *DBE_emelet;         // floor (r_szint)
    DbEdit *DBE_ajto;           // door (r_ajto)
    DbEdit *DBEcim;             // Cím ( egy sorban egyesítve ): the one-line address (CIM)
    DbEdit *DBEtelefon;         // Telefon: (TELEFON)
    DbEdit *DBEtelefax;         // Telefax: (TELEFAX)
    DbEdit *DBEadoszam;         // Adószám: the customer's tax number (ADOSZAM)
    DbComboBox *DBCfizmod;      // Fizetés módja: the usual payment mode (FIZMOD), copied into invoices
    DbEdit *DBEbank;            // Bank: the customer's bank account (BANK)
    DbEdit *DBEatutnap;         // Átut. nap sz.: days to pay a transfer (ATUT_HAT)
    DbEdit *DBEkedvszazalek;    // Kedv.%.: the customer's discount (KEDVEZMENY)
    DbMemo *DBMemo1;            // Megjegyzés: free text (INFORMACIO)
    QPushButton *btrendben;     // Rendben
    QPushButton *btmegse;       // Mégsem

    void FormCreate();                // the settings' font size
    void FormActivate() override;     // first showing: the focus on the code
    void btirszamClick();            // ">": the town picker fills postcode and town
    void BitBtn_cimegybenClick();    // address parts into `CIM`
    void Button1Click();             // Rendben: warns of an incomplete address, saves the row, closes
    void btmegseClick();             // Mégsem: the browser cancels the row

    // What a save the database refused asks of the user.
    static const QString kUjraRendben;

protected:
    void closeEvent(QCloseEvent *e) override;   // the close box saves as "Rendben" does
    QString endFromOutside() override;

private:
    void enter_lanc();   // the Enter chain and the buttons wired
    void elrendezes();   // code and name, the town, the address box, contacts and payment, buttons
    void tab_sorrend();   // Tab follows the screen: name, address, contacts, payment, memo, buttons
    // Typed text goes into the row before the handlers read the row.
    void szerkesztesek_atvitele();
    Tfugyfelek *m_bongeszo;
    bool m_aktivalva = false;
};

// The one-line address from its parts: each part that is not empty, with
// its suffix (" ker.", " ép.", " lph.", " em.", " aj."), after one blank;
// the blanks at both ends removed.
QString cim_egyesites(const QString &kerulet, const QString &cimnev, const QString &jelleg,
                      const QString &hazszam, const QString &epulet, const QString &lepcsohaz,
                      const QString &szint, const QString &ajto);

// The four-line warning of an incomplete customer address.
extern const QString kHianyosCim;
