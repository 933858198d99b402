#pragma once
// The customer dialog "Vevő ügyfél adatainak karbantartása": edits the
// customer browser's current row (appended by "Új" or put into edit by
// "Javítja") through the browser's data source; it owns no dataset. It picks
// postcode and town from the town browser, merges the address parts into
// the one-line address and warns when the address is incomplete.
// "Mégsem" writes "xxx" into the browser's `uzemmod`; every other way out
// leaves it, and the browser posts the row.

#include "dbwidgets.h"
#include "form.h"

class QPushButton;
class Tfugyfelek;

class Tbevelaimp : public Form {
    Q_OBJECT
public:
    explicit Tbevelaimp(Tfugyfelek *bongeszo, QWidget *parent = nullptr);

    DbEdit *DBEkod, *DBEnev, *DBEnev1;
    QPushButton *btirszam;
    DbEdit *DBEirszam, *DBEvaros;
    QPushButton *BitBtn_cimegyben;
    DbEdit *DBE_kerulet, *DBE_cimnev, *DBE_jelleg, *DBE_hazszam, *DBE_epulet, *DBE_lepcsohaz, *DBE_emelet,
        *DBE_ajto;
    DbEdit *DBEcim, *DBEtelefon, *DBEtelefax, *DBEadoszam;
    DbComboBox *DBCfizmod;
    DbEdit *DBEbank, *DBEatutnap, *DBEkedvszazalek;
    DbMemo *DBMemo1;
    QPushButton *btrendben;
    QPushButton *btmegse;

    void FormCreate();
    void FormActivate() override;
    void btirszamClick();            // town picker
    void BitBtn_cimegybenClick();    // address parts into `CIM`
    void Button1Click();             // "Rendben"
    void btmegseClick();             // "Mégsem"

private:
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
