#pragma once
// Company data and options: the issuer's data, the texts printed on invoices
// and the option flags of the one `system` row, edited in place through
// data-aware controls and stored by "Rendben". The row stays in edit from
// the form's creation; closing the window any other way discards it. What
// is saved takes effect at the next start (the main window ends the program
// after this form), apart from the settings fields "Rendben" writes itself.

#include "dataset.h"
#include "dbwidgets.h"
#include "form.h"

#include <QCheckBox>
#include <QHash>

class QLabel;
class QPushButton;

// The checks a value must pass before it goes into its column of `system`:
// empty when the text may be stored, else the message that refuses it.
namespace cegadatok {
// `szelesseg` is the column's width in characters (0: no limit).
QString ellenorzes(const QString &oszlop, int szelesseg, const QString &felirat, const QString &szoveg);
}

class Tcegadatok : public Form {
    Q_OBJECT
public:
    explicit Tcegadatok(QWidget *parent = nullptr);
    ~Tcegadatok() override;

    Dataset *Table1;            // system
    DataSource *Datasource1;

    // ---- the issuer (each edit shows its column of `system`)
    DbEdit *DBEaktev;           // Aktuális év: the business year (AKTEV), four digits
    DbEdit *DBEdit2;            // Számlakiállító neve: the issuer's name (TULAJDONOS)
    DbEdit *DBEtulajnev;        // Név folytatása: the name's second line (TULAJDON1)
    DbEdit *DBEadoszam;         // Adószám: the tax number (ADOSZAM)
    DbEdit *DBEadoszam1;        // EU adószám: the EU tax number (euadoszam)
    DbEdit *DBeirszam;          // Irányítószám: the postcode (IRSZAM)
    DbEdit *DBEvaros;           // Település: the town (VAROS)
    // The address in parts, as the tax authority's exports want it
    DbEdit *DBeirszam1;         // Kerület: district (r_kerulet)
    DbEdit *DBeirszam2;         // Cím megnevezése: street name (r_cimnev)
    DbEdit *DBeirszam3;         // Jellege: kind of public place (r_jelleg)
    DbEdit *DBeirszam4;         // Házszám: house number (r_hazszam)
    DbEdit *DBeirszam5;         // Épület: building (r_epulet)
    DbEdit *DBeirszam6;         // Lépcsőház: staircase (r_lepcsohaz)
    DbEdit *DBeirszam7;         // Emelet: floor (r_szint)
    DbEdit *DBeirszam8;         // Ajtó: door (r_ajto)
    DbEdit *DBcim;              // Címe ( egy sorban ): the address in one line (CIM)
    DbEdit *DBEbank6;           // Mail: e-mail address (email)
    DbEdit *DBEbank7;           // WEB: web address (web)
    DbEdit *DBEbank;            // Belföldi bank: the domestic bank account (BANK)
    DbEdit *DBEbank4;           // Telefon: phone (telefon)
    DbEdit *DBEbank1;           // Külföldi bank: the foreign bank account (eubank)
    DbEdit *DBEbank5;           // Telefax: fax (fax)
    DbEdit *DBEbank2;           // IBAN kód: (iban_code)
    DbEdit *DBEbank3;           // SWIFT kód: (swiftkod)
    // ---- logo and registration
    QLabel *szamlalogo;         // the logo; a double click loads "logo.jpg" anew
    QCheckBox *kelllogo;        // Kell logó a számlán.: the logo is printed on invoices
    DbEdit *DBEbank8;           // Nyilvántartási szám: registration number (nyilv_szam)
    DbEdit *DBEdit5;            // Logó szélessége, (mm): logo width (BDENEV)
    DbEdit *DBEdit6;            // magassága (mm): logo height (BDEUTVONAL)
    DbEdit *DBEtelephelykod;    // Esetleges telephelykód: site code (telephelykod)
    // ---- the invoice
    DbCheckBox *DBCheckBox5;    // eredeti/másolat: mark originals and copies (logika3)
    DbCheckBox *DBCheckBox4;    // Grafikus számlaformátum: graphic invoice form (logika1)
    DbCheckBox *DBCheckBox3;    // nem leporellóra: invoices on A4 sheets, not continuous paper (leporello)
    DbEdit *DBalairo;           // Számlakiállitó neve: the name that signs invoices (ALAIRAS)
    DbEdit *DBEdit3;            // Számla példányszáma: copies printed of an invoice (PELDANYSZ)
    DbEdit *DBEdit4;            // 0% ÁFA kulcs ért.: label of the 0 % VAT rate, AKK/TAM/AM (AKTHO)
    DbCheckBox *DBCheckBox6;    // A kiállító vállalkozó: the issuer is a sole trader (vallalkozo)
    DbCheckBox *DBCheckBox7;    // Kisadózó ( KATA-s ): the issuer pays the small-business tax (kisadozo)
    DbMemo *kesedelemszoveg;    // Késedelmi pótlék szöveg: the late-payment text (K_SZOVEG)
    DbCheckBox *DBCheckBoxkeses;        // kellkeses: print the late-payment text
    DbEdit *DBalairo1;          // KFt cégjegyzékszám: company register number (cegj_szam)
    QCheckBox *grafikusszamla1; // eredeti/másolat, unbound: nothing reads it
    DbMemo *Megjegyzesszoveg;   // Megjegyzés a számlán: the remark printed on invoices (SZ_SZOVEG)
    DbCheckBox *DBCheckBoxmegjegyzes;   // kellszoveg: print the remark
    DbCheckBox *DBCheckBoxkerekites;    // logika4: cash rounding to 0 or 5 forint
    QCheckBox *chkvonalkodolvaso;       // Vonalkódolvasó használata: a barcode reader is used (logika2)
    QCheckBox *kelljelszo;              // Jelszós védelem: password protection; once on, stays on
    QPushButton *button2;               // "Rendben"
    QPushButton *button1;               // "Mégse", hidden

    void FormCreate();          // opens the settings row (a new one if none) and keeps it in edit
    void FormActivate() override;   // the unbound boxes from the settings record, once
    void Button2Click();        // Rendben: checks every edit, saves the row and the settings record, closes
    void szamlalogoDblClick();  // loads "logo.jpg" into the logo box
    void button1Click();        // Mégse: discards the changes and closes

    // The controls in the order Enter walks them.
    QList<QWidget *> enterSorrend() const { return m_sorrend; }

private:
    void buildControls();
    void buildLayout();
    // Refuses the text of an edit that its column cannot take: shows why and
    // keeps the focus there. True when the text may go in.
    bool ellenoriz(DbEdit *edit, bool uzenettel = true);
    bool mindetEllenoriz();
    QList<QWidget *> m_sorrend;
    QHash<DbEdit *, QString> m_feliratok;   // the caption a refusal names
    bool m_aktivalva = false;
};
