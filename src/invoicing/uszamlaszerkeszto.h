#pragma once
// What the domestic and the foreign-currency invoice editors share: the
// issuer and customer area with the customer pick and the barcode edit, the
// payment mode and the three dates with their calendars, the line grid over
// the work file with the item and TEÁOR pickers and its Enter rules, the
// totals, and the two ways out ("Kész" and "Mégsem").
//
// The editor has no header dataset of its own: its header controls are bound
// to the list's Datasource1 and write into the list's pending header; the
// list posts or cancels it after the editor has closed. Only "Mégsem" (Esc)
// cancels; every other way of closing accepts.

#include "dbftable.h"
#include "dbwidgets.h"
#include "form.h"
#include "szamlaadat.h"
#include "szamlamuveletek.h"
#include "uszamla.h"
#include "valasztok.h"

#include <QDate>
#include <QString>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class Tszamlalista;

class Tszamlaszerkeszto : public Form {
    Q_OBJECT
public:
    explicit Tszamlaszerkeszto(Tszamlalista *lista, QWidget *parent = nullptr);
    ~Tszamlaszerkeszto() override;

    // The list whose pending header this editor edits.
    Tszamlalista *lista;

    // ---- work file
    DbfTable *table1;          // the line work file "mktetwork.dbf"
    DataSource *Datasource1;   // the editor's own, of the work table
    DbGrid *DBGrid1;           // the invoice lines; Enter runs the column's rule

    // ---- top panel: issuer, customer, barcode
    QLabel *Image1, *Image2;   // the invoice pictures
    QLabel *L_nev;             // the issuer's name
    QLabel *L_cim;             // the issuer's address
    QLabel *L_irszam;          // the issuer's postcode
    QLabel *L_adoszam;         // the issuer's tax number
    QPushButton *BitBtn3;      // "Vásárló ->"
    DbEdit *DBEvevokod;        // the customer's code (AVKOD), shown only
    DbEdit *DBEvevonev;        // the customer's name (AVNEV1), shown only
    DbEdit *DBEvevoirszam;     // the customer's postcode (AVIRSZAM), shown only
    DbEdit *dbevevovaros;      // the customer's town (AVVAROS), shown only
    DbEdit *DBEvevocim;        // the customer's address (AVCIM), shown only
    QLineEdit *ed_vonalkod;    // a scanned barcode puts its item on the first empty line

    // ---- header panel (the part both editors have)
    DbEdit *Dbe_rendmod;       // Eredet bizonylat: the order or source document (RENDMOD)
    DbComboBox *DBcfizmod;     // Fizetés módja: the payment mode (FIZMOD)
    DbEdit *dbe_teljdat;       // Teljesítés dátuma: fulfilment date (TELJ_DAT)
    DbEdit *dbe_szamlakelte;   // Számla kelte: issue date (DATUM)
    DbEdit *dbe_fizhat;        // Fizetési határidő: due date (FIZ_HAT)
    QPushButton *BitBtn4, *BitBtn5, *BitBtn6;   // "<" calendars of the three dates

    // ---- bottom panel
    QPushButton *BitBtn1;      // "Kész"
    QPushButton *BitBtn2;      // "Mégsem"
    QPushButton *BBTmennyi;    // totals

    // ---- context menu
    QMenu *PopupMenu1;
    QAction *MenuItem4;   // Vevő kiválasztása (Alt+V): as BitBtn3
    QAction *MenuItem1;   // Bizonylat értéknéke kiszámítása (Alt+M): as BBTmennyi
    QAction *MenuItem2;   // Bevitel/módosítás megszakítása (Esc): as BitBtn2
    QAction *MenuItem3;   // Bizonylat szerkesztésének befejezése (Alt+Enter): as BitBtn1

    // The date the calendar dialog opens on when nothing else presets it.
    QDate naptarDatum;

    // How the user left the editor: "Mégsem" (Esc) throws the invoice away,
    // every other way keeps it.
    SzerkesztesVege vege() const { return m_vege; }

    // Asked by the system to end (a logout): "Kész" is pressed for the user,
    // with what is being typed. Gives why the invoice cannot be finished
    // (the editor stays open), or nothing.
    QString endFromOutside() override;
    // The last showing was ended by the system; the list takes the mark
    // after each showing.
    bool kivulrol_befejezve = false;

    // "Kész" on an invoice without an issue date.
    static inline const QString &kNincsKelte = ::kNincsKelte;

    // ---- handlers
    void FormCreate();                   // the settings' font size, the issuer's data
    void FormActivate() override;        // once per opening: customer, first row, bank; then the totals
    void FormClose() override;           // unless cancelled: takes in the typing, totals; drops empty lines
    void table1BeforeOpen(DbfTable &t);  // the work file lies in the program's folder
    void table1CalcFields(DatasetBase &ds);   // a work row's number, ">" and value
    void BitBtn3Click();                 // Vásárló ->: picks the customer into the header
    void DBcfizmodExit();                // leaving the payment mode: dates to today; a transfer gets its due date
    void BitBtn4Click();                 // calendar of the fulfilment date
    void BitBtn5Click();                 // calendar of the issue date
    void BitBtn6Click();                 // calendar of the due date
    void BitBtn1Click();                 // "Kész": checks, totals and accepts the invoice
    void BitBtn2Click();                 // "Mégsem": cancels; the list throws the invoice away
    void BBTmennyiClick();               // totals into the header
    void DBGrid1CellClick(int oszlop);   // a click in the item column picks an item
    bool DBGrid1KeyDown(QKeyEvent *e);   // Enter and Tab: the line's next step (price, TEÁOR, item); once while held
    void DBGrid1ColExit(int oszlop);     // leaving the price column recomputes the totals
    void ed_vonalkodKeyPress();          // Enter in the barcode edit

    // Grid column indexes the Enter rules use.
    enum Oszlop { oSsz = 0, oCikk = 1, oNev = 2, oAfa = 3, oAfa0 = 4, oUgrato = 5, oTeaor = 6,
                  oMennyiseg = 7, oMe = 8, oAr = 9, oErtek = 10 };

protected:
    // A header field of the list's pending header, for what the editor sets.
    Field fej(const QString &nev) const;
    // The list's pending header as it stands, read once.
    szamlaadat::Szamla fej_olvasas() const;
    // Makes sure the pending header takes assignments.
    void fej_szerkesztes() const;

    // ---- what the foreign-currency editor shows or asks differently (what
    // it computes differently is the invoice service's)
    // How the item browser's buttons look for a pick from the grid.
    virtual Valaszto::Gombok cikk_valaszto_gombok() const { return Valaszto::Gombok::Valtozatlan; }
    // A click in a grid column other than the item code.
    virtual void egyeb_katt(int oszlop) { Q_UNUSED(oszlop); }
    // The activation steps that run once, after the customer and the first
    // row: the domestic editor fills its bank list.
    virtual void aktivalas_vege() {}
    // Checks at the start of "Kész".
    virtual void kesz_ellenorzes() {}
    // Writes the totals into the pending header.
    virtual void osszesites_kiirasa(const szamla::Osszesito &o);

    // ---- building blocks for the subclasses
    // The window's panels: the subclass adds its own header controls to
    // `fejRacs` (labels on even rows, controls below them; the shared ones
    // take row 0, columns 0 to 4) and its totals to `alsoSor`.
    QWidget *felsoPanel, *fejPanel, *alsoPanel;
    // A total of the bottom panel: shows a header field, right-aligned in a
    // sunken box; only the totals computation writes it.
    DbLabel *osszeg_mezo(const QString &mezo, int szelesseg);
    // The width a total needs in this font to show the largest amount an
    // invoice carries (a storno's, with its sign) without cutting a digit.
    static int osszeg_szelesseg(const QFont &betu);
    QGridLayout *fejRacs;
    QHBoxLayout *alsoSor;
    QVBoxLayout *fo;
    // Enter moves the focus along the chain; after the last one the grid,
    // its item-code column selected.
    void enter_lanc(const QList<QWidget *> &lanc);
    // An edit bound to the header, and a "<" calendar button.
    DbEdit *fej_edit(const QString &mezo, int hossz);
    QPushButton *naptar_gomb();
    // Places a header control with its label (and button) in the panel,
    // `szeles` columns wide.
    void fej_mezo(const QString &cimke, QWidget *vezerlo, QWidget *gomb, int sor, int oszlop, int szeles = 1);

    // TEÁOR pick on the current row (the foreign grid's column click).
    void teaor_valasztas(bool oszlopValtas);

private:
    void felso_panel_epitese();   // the top panel: issuer, buyer and the barcode search
    void fej_panel_epitese();   // the header panel: the shared controls in the first columns
    void tetel_racs_epitese();   // the line grid
    void also_panel_epitese();   // the bottom panel: totals and the buttons
    void helyi_menu_epitese();   // the context menu; its keys act anywhere in the window
    void cikk_valasztas();
    void naptar(const QString &mezo, QWidget *kovetkezo);
    void nullas_sorok_torlese();
    bool vevo_atveheto() const;
    void vevo_masolasa(bool cimmel);
    void nav_cim_ellenorzes();
    bool cella_szerkesztes_folyik() const;
    // Takes in what is being typed before a command: the open cell, the
    // payment mode, the bound edits; false when a value was refused.
    bool bevitel_atvetele();
    void hatarido_atutalashoz(double napok);

    bool m_aktivalva = false;     // the once-per-opening steps ran
    bool m_vevoValasztva = false; // a customer was picked in this editor
    bool m_kesz = false;          // "Kész" closed it
    SzerkesztesVege m_vege = SzerkesztesVege::Kesz;
    bool m_osszesites = false;    // totals running
};
