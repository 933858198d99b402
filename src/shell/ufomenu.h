#pragma once
// The main window: menu, buttons and picture icons of every function, the
// issuer's logo and name, the selected printer, the background picture and
// the exit. It owns the database connection and the settings, sound,
// print-parameter and colour datasets, and offers the shared routines that
// the other forms call through `fomenu`. The forms below the main window
// reach what they need of it through the `Foablak` interface.

#include "connection.h"
#include "dataset.h"
#include "instancelock.h"
#include "foablak.h"

#include <QDateTime>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QFrame;

class Tfomenu : public QMainWindow, public Foablak {
    Q_OBJECT
public:
    explicit Tfomenu(QWidget *parent = nullptr);
    ~Tfomenu() override;

    // ---- data
    Connection ZConnection1;
    Dataset *Table1;     // system
    Dataset *dbsound;    // hang
    Dataset *tptabla;    // ptabla
    Dataset *tszinek;    // szinek

    // ---- controls
    QLabel *Image12;            // background picture; a double click shows the next one
    QFrame *Pnl_ugyfellogo;     // frame of the issuer's logo, sized to the logo's proportions
    QLabel *ugyfellogo;         // the issuer's logo ("logo.jpg")
    QPushButton *BitBtn3;       // Év váltása: closes the business year and opens the next
    QLabel *Image17;            // picture of Naptár: opens the name-day calendar
    QLabel *Image2;             // picture of Ügyfelek: opens the customer browser
    QLabel *Image3;             // picture of Cikktörzs: opens the item browser
    QLabel *Image4;             // picture of Települések: opens the town browser
    QLabel *Image5;             // picture of TEAOR számok: opens the TEÁOR code browser
    QLabel *Image6;             // picture of Esemény karton: opens the item movement card
    QPushButton *BitBtn7;       // Naptár: opens the name-day calendar
    QPushButton *BitBtn1;       // Ügyfelek: opens the customer browser
    QPushButton *Button1;       // Cikktörzs: opens the item browser
    QPushButton *Button3;       // Települések: opens the town browser
    QPushButton *Button4;       // TEAOR számok: opens the TEÁOR code browser
    QPushButton *Button2;       // Esemény karton: picks an item and shows its movement card
    QFrame *Panel1;             // frame of the program's own picture
    QLabel *Image1;             // the program's own picture
    QPushButton *SpeedButton_naplo;   // Módosítások: shows the change log
    QPushButton *btn_grafika;   // Grafika (ki) / (be): hides or shows the background picture
    QLabel *Image11;            // picture of Beállítás: opens the company data and options
    QLabel *Image13;            // picture of Információ: opens the about box
    QLabel *Image16;            // picture of Hang: opens the sound settings
    QLabel *Image22, *Image14;  // pictures of Számlázás (belföld): open the domestic invoice list
    QLabel *Image21, *Image15;  // pictures of Devizás számlázás: open the foreign-currency invoice list
    QPushButton *BitBtn2;       // Beállítás: opens the company data and options
    QPushButton *Button5;       // Információ: opens the about box
    QPushButton *BitBtn5;       // Hang: opens the sound settings
    QPushButton *Button6;       // Számlázás (belföld): opens the domestic invoice list
    QPushButton *BitBtn6;       // Devizás számlázás (EU): opens the foreign-currency invoice list
    QLabel *Image18;            // printer picture: chooses the printer, like Btn_nyomtatokiv
    QFrame *p_nyomtato1;        // the issuer panel
    QLabel *Image10;            // picture in the issuer panel: opens the company data and options
    QLabel *Label1;             // "A számlákat kiállító vállalkozás:"
    QLabel *labtulajdonos;      // the issuer's name, town and address
    QLabel *Lfotelephely;       // the issuer's site code
    QPushButton *Btn_nyomtatokiv;   // Aktuális nyomtató ->: chooses the printer invoices go to
    QLabel *p_nyomtato;         // the chosen printer's number and name
    QPushButton *BitBtn_gyorsadatmentes;   // Gyors adatmentés: backs the data up now, under the day's name
    QPushButton *btn_vege;      // Kilépés: closes the program (with the day's backup)
    QLabel *uzenet = nullptr;   // item codes while the 2.0.0 items are imported

    // ---- menu
    QMenu *menuNavExport, *menuAlapadatok, *menuForgalmazas, *menuListak, *menuSpecial, *menuKonverzio,
        *menuAdatmentesek, *menuBefejezes;
    QMenu *menuBelfoldiSzamlak, *menuDevizasSzamlak, *menuUzembehelyezes, *menuEgysoros, *menuWendugrimo;
    // NAV export
    QAction *MenuItem39;   // Adóhatósági ellenőrzési adatszolgáltatás: opens the audit data export
    QAction *MenuItem40;   // Havi adatszolgáltatás PTGSZLAH…: opens the monthly PTGSZLAH supply
    // Alapadatok
    QAction *MenuItem4;    // Naptár (Alt+N): opens the name-day calendar
    QAction *MenuItem5;    // Cikktörzs (Alt+C): opens the item browser
    QAction *MenuItem6;    // Ügyfelek (Alt+U): opens the customer browser
    QAction *MenuItem7;    // Irányítószámok - települések (Alt+I): opens the town browser
    QAction *MenuItem8;    // TEAOR számok (Alt+T): opens the TEÁOR code browser
    QAction *MenuItem52;   // Dátum intervallum: shows the date-interval dialog of the lists
    // Forgalmazás
    QAction *MenuItem2;    // Számlázás (Ctrl+S): opens the domestic invoice list
    QAction *MenuItem3;    // Devizás számlázás (Alt+D): opens the foreign-currency invoice list
    QAction *MenuItem53;   // Tárgyév lezárása, következő megnyitása: the year change
    // Listák
    QAction *MenuItem11;   // Kiállított számlák (régi): prints every invoice on the older template
    QAction *MenuItem12;   // Kifizetetlen számlák (regi): prints the unpaid invoices on the older template
    QAction *MenuItem42;   // Belföldi számlák..: submenu of the domestic invoice lists (hidden)
    QAction *MenuItem43;   // …számla kelte szerint: domestic invoices by issue date
    QAction *MenuItem44;   // …teljesítés dátuma szerint: domestic invoices by fulfilment date
    QAction *MenuItem45;   // KIfizetetlen számlák listája: unpaid domestic invoices
    QAction *MenuItem46;   // Devizás számlák..: submenu of the foreign-currency lists (hidden)
    QAction *MenuItem47;   // …számla kelte szerint: foreign-currency invoices by issue date
    QAction *MenuItem48;   // …teljesítés dátuma szerint: foreign-currency invoices by fulfilment date
    QAction *MenuItem49;   // KIfizetetlen számlák listája: unpaid foreign-currency invoices
    QAction *MenuItem50;   // Termékek forgalma: the products' turnover report (hidden)
    QAction *MenuItem51;   // Vásárlók forgalma: the customers' turnover report (hidden)
    // Special
    QAction *MenuItem16;   // program működésének beállítása: opens the company data and options
    QAction *MenuItem17;   // Színek beállítása: opens the colour settings
    QAction *MenuItem19;   // Üzembehelyezés: submenu of the deletions before real use
    QAction *MenuItem35;   // Cikktörzs,ügyféltörzs törlése: empties the item and customer tables
    QAction *MenuItem18;   // Bizonylatok törlése: deletes every invoice and asks the start numbers
    QAction *MenuItem24;   // Ügyfelek címadatainak feltöltése…: copies each customer's address into r_cimnev
    QAction *MenuItem41;   // PTGSZLA adatbázis előállitása: makes the monthly supply's tables
    // Konverzió
    QAction *MenuItem27;   // Egysoros számlázó (régi kiadás): submenu of the single-line edition's imports
    QAction *MenuItem28;   // Rendszeradatok: imports the single-line edition's settings
    QAction *MenuItem29;   // Ügyfelek: imports the single-line edition's customers
    QAction *MenuItem30;   // Cikktörzs: imports the single-line edition's items
    QAction *MenuItem31;   // Naptár: imports the single-line edition's name days
    QAction *MenuItem32;   // Települések: imports the single-line edition's towns
    QAction *MenuItem26;   // Belfőldi számlák: imports the single-line edition's invoices
    QAction *MenuItem33;   // Hang: imports the single-line edition's sounds
    QAction *MenuItem20;   // Számlázó Wendugrimo 2.0.0 verzió: submenu of the 2.0.0 edition's imports
    QAction *MenuItem21;   // Rendszeradatok: imports the 2.0.0 edition's settings
    QAction *MenuItem22;   // Ügyféltörzs: imports the 2.0.0 edition's customers
    QAction *MenuItem25;   // Cikktörzs: imports the 2.0.0 edition's items
    // Adatmentések
    QAction *MenuItem14;   // Mentés: opens the backup form
    QAction *MenuItem15;   // Betöltés: asks, opens the restore form, then closes the program
    // Befejezés
    QAction *MenuItem23;   // Kilépés: plays the farewell sound, shows the about box and closes

    // ---- start-up
    void FormCreate();
    // False when the start-up ended the start: another copy runs in the
    // folder, or the settings row could not be read. The program then ends.
    bool indulhat() const { return m_indulhat; }
    // Points the connection at the program's database file.
    void ZConnection1BeforeConnect();
    // Adds the columns and tables the start-up needs to an older database.
    void ujmezokkesziteseClick();
    QString helpFile;

    // ---- shared routines (the window-free ones are in ufomenu_rutinok.h)
    void hang(const QString &kod) override;   // plays the sound of `kod` when sounds are on
    // Warns of VAT at the limit; false when the invoice must not be printed.
    bool afa_limit_ell(double afaErtek, const QDateTime &datum);
    void nav_cim_ell();      // warns when the picked customer's address is incomplete
    double otrekerekites(double osszeg);   // cash rounding to 0 or 5 forint
    QString datetostr_hosszu(const QDateTime &ido);   // "yyyy-mm-dd hh:mm:ss", universal time
    Dataset *rendszer_tabla() override;    // the settings row's dataset
    Dataset *parameter_tabla() override;   // the print-parameter dataset (ptabla)
    // An ending from outside (kulso_befejezes.h) hears how the invoice it
    // had finished went.
    void kivulrol_mentett_szamla(const QString &szam, const QString &fajta) override;
    void kivulrol_nem_mentheto(int hibakod) override;

    // ---- handlers
    void MenuItem4Click();    // Naptár: the name-day calendar
    void MenuItem5Click();    // Cikktörzs: the item browser
    void MenuItem6Click();    // Ügyfelek: the customer browser
    void MenuItem7Click();    // Települések: the town browser
    void MenuItem8Click();    // TEAOR számok: the TEÁOR code browser
    void MenuItem52Click();   // Dátum intervallum: the date-interval dialog
    void MenuItem43Click();   // domestic invoices by issue date
    void MenuItem44Click();   // domestic invoices by fulfilment date
    void MenuItem45Click();   // unpaid domestic invoices
    void MenuItem47Click();   // foreign-currency invoices by issue date
    void MenuItem48Click();   // foreign-currency invoices by fulfilment date
    void MenuItem49Click();   // unpaid foreign-currency invoices
    void MenuItem50Click();   // Termékek forgalma: the products' turnover report
    void MenuItem51Click();   // Vásárlók forgalma: the customers' turnover report
    void MenuItem11Click();   // Kiállított számlák (régi): every invoice on the older template
    void MenuItem12Click();   // Kifizetetlen számlák (regi): unpaid invoices on the older template
    void Button5Click();      // Számlázás: opens the domestic invoice list
    void MenuItem39Click();   // the audit data export
    void MenuItem40Click();   // the monthly PTGSZLAH supply
    void MenuItem53Click();   // Év váltása: closes the business year and opens the next
    void MenuItem18Click();   // Bizonylatok törlése: deletes every invoice, then the start numbers
    void MenuItem35Click();   // Cikktörzs,ügyféltörzs törlése: empties items and customers
    void MenuItem24Click();   // asks, then copies each customer's one-line address into r_cimnev
    void MenuItem41Click();   // PTGSZLA adatbázis előállitása: makes the monthly supply's tables
    // Imports of the older editions (ufomenu_konverzio.cpp).
    void MenuItem28Click();   // single-line edition: settings
    void MenuItem29Click();   // single-line edition: customers
    void MenuItem30Click();   // single-line edition: items
    void MenuItem31Click();   // single-line edition: name days
    void MenuItem32Click();   // single-line edition: towns
    void MenuItem26Click();   // single-line edition: domestic invoices
    void MenuItem33Click();   // single-line edition: sounds
    void MenuItem21Click();   // 2.0.0 edition: settings
    void MenuItem22Click();   // 2.0.0 edition: customers
    void MenuItem25Click();   // 2.0.0 edition: items
    void BitBtn6Click();      // Devizás számlázás: opens the foreign-currency invoice list
    void BitBtn2Click();      // Beállítás: opens the company data and options
    void BitBtn3Click();      // Információ: opens the about box
    void BitBtn4Click();      // Színek beállítása: opens the colour settings
    void BitBtn5Click();      // Hang: opens the sound settings
    void Button2Click();      // Esemény karton: picks an item and shows its movement card
    void SpeedButton_naploClick();   // Módosítások: shows the change log
    void Btn_nyomtatokivClick();     // Aktuális nyomtató ->: chooses the printer
    void btn_grafikaClick();         // Grafika: hides or shows the background picture
    void Image12DblClick();          // the next background picture
    void MenuItem14Click();          // Mentés: the backup form
    void MenuItem15Click();          // Betöltés: asks, restores, then closes the program
    void BitBtn_gyorsadatmentesClick();   // Gyors adatmentés: backs up now
    void MenuItem23Click();          // Kilépés (menu): farewell sound, about box, close
    void btn_vegeClick();            // Kilépés (button): closes the program
    void FormActivate();             // hides a date-interval dialog left open by a list
    void FormClose();                // the day's first close starts the day's backup

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // ---- the start-up steps, in the order FormCreate runs them
    // One running copy per data folder; false: another copy runs.
    bool peldany_zarolasa();
    // Safe settings, the locale's formats, Hungarian texts and the font.
    void nyelv_es_betu_beallitasa();
    // Reads the settings row, asking again while the database is busy;
    // false: the program cannot start.
    bool beallitasok_betoltese();
    void beallitasi_sor_olvasasa();
    // An empty settings table gets a demo company.
    void demo_beallitasok_letrehozasa();
    void programnev_beallitasa();
    // A settings row without a business year gets one.
    void aktualis_ev_potlasa();
    // The settings row into the settings record.
    void beallitasok_atvetele();
    // Tells the user that nothing can be saved into a read-only database.
    void csak_olvashato_figyelmeztetes();
    // Tells which invoice the last ending from outside finished.
    void kulso_zaras_jelzese();
    void udvozlo_hang();
    // The bottom-line text and a missing current month.
    void alapertekek_potlasa();
    void nyomtato_valasztasa();
    void tulajdonos_kiirasa();
    // Lookups by code: case-insensitive, on a partial key.
    void keresesi_mod_beallitasa();
    void szinek_betoltese();
    void logo_betoltese();
    // The background picture and the text of the graphics button.
    void hatterkep_betoltese();
    // Quiet backups off, first background picture, no customer colouring.
    void futasi_jelzok_alaphelyzetbe();
    // The logo panel's height from the saved logo proportions.
    void logo_panel_meretezese();
    InstanceLock m_peldanyZar;
    InstanceLock m_programMappaZar;
    bool m_indulhat = false;
    void buildControls();
    void buildMenu();
    void wireCommands();
    void wireKonverzio();
    void setPrinterCaption();
    bool m_closing = false;
    bool m_visszatoltve = false;   // a restore ran: no backup at close
    bool m_centred = false;
};

extern Tfomenu *fomenu;
