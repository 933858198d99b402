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
    QLabel *Image12;            // background picture
    QFrame *Pnl_ugyfellogo;
    QLabel *ugyfellogo;
    QPushButton *BitBtn3;       // "Év váltása"
    QLabel *Image17, *Image2, *Image3, *Image4, *Image5, *Image6;
    QPushButton *BitBtn7, *BitBtn1, *Button1, *Button3, *Button4, *Button2;
    QFrame *Panel1;
    QLabel *Image1;
    QPushButton *SpeedButton_naplo, *btn_grafika;
    QLabel *Image11, *Image13, *Image16, *Image22, *Image14, *Image21, *Image15;
    QPushButton *BitBtn2, *Button5, *BitBtn5, *Button6, *BitBtn6;
    QLabel *Image18;
    QFrame *p_nyomtato1;
    QLabel *Image10, *Label1, *labtulajdonos, *Lfotelephely;
    QPushButton *Btn_nyomtatokiv;
    QLabel *p_nyomtato;
    QPushButton *BitBtn_gyorsadatmentes, *btn_vege;
    QLabel *uzenet = nullptr;   // item codes while the 2.0.0 items are imported

    // ---- menu
    QMenu *menuNavExport, *menuAlapadatok, *menuForgalmazas, *menuListak, *menuSpecial, *menuKonverzio,
        *menuAdatmentesek, *menuBefejezes;
    QMenu *menuBelfoldiSzamlak, *menuDevizasSzamlak, *menuUzembehelyezes, *menuEgysoros, *menuWendugrimo;
    QAction *MenuItem39, *MenuItem40;                                  // NAV export
    QAction *MenuItem4, *MenuItem5, *MenuItem6, *MenuItem7, *MenuItem8, *MenuItem52;   // Alapadatok
    QAction *MenuItem2, *MenuItem3, *MenuItem53;                       // Forgalmazás
    QAction *MenuItem11, *MenuItem12, *MenuItem42, *MenuItem43, *MenuItem44, *MenuItem45, *MenuItem46,
        *MenuItem47, *MenuItem48, *MenuItem49, *MenuItem50, *MenuItem51;   // Listák
    QAction *MenuItem16, *MenuItem17, *MenuItem19, *MenuItem35, *MenuItem18, *MenuItem24, *MenuItem41;   // Special
    QAction *MenuItem27, *MenuItem28, *MenuItem29, *MenuItem30, *MenuItem31, *MenuItem32, *MenuItem26,
        *MenuItem33, *MenuItem20, *MenuItem21, *MenuItem22, *MenuItem25;   // Konverzió
    QAction *MenuItem14, *MenuItem15;                                  // Adatmentések
    QAction *MenuItem23;                                               // Befejezés

    // ---- start-up
    void FormCreate();
    // False when the start-up ended the start: another copy runs in the
    // folder, or the settings row could not be read. The program then ends.
    bool indulhat() const { return m_indulhat; }
    void ZConnection1BeforeConnect();
    void ujmezokkesziteseClick();
    QString helpFile;

    // ---- shared routines (the window-free ones are in ufomenu_rutinok.h)
    void hang(const QString &kod) override;
    bool afa_limit_ell(double afaErtek, const QDateTime &datum);
    void nav_cim_ell();
    double otrekerekites(double osszeg);
    QString datetostr_hosszu(const QDateTime &ido);
    Dataset *rendszer_tabla() override;
    Dataset *parameter_tabla() override;

    // ---- handlers
    void MenuItem4Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void MenuItem7Click();
    void MenuItem8Click();
    void MenuItem52Click();
    void MenuItem43Click();
    void MenuItem44Click();
    void MenuItem45Click();
    void MenuItem47Click();
    void MenuItem48Click();
    void MenuItem49Click();
    void MenuItem50Click();
    void MenuItem51Click();
    void MenuItem11Click();
    void MenuItem12Click();
    void Button5Click();
    void MenuItem39Click();
    void MenuItem40Click();
    void MenuItem53Click();
    void MenuItem18Click();
    void MenuItem35Click();
    void MenuItem24Click();
    void MenuItem41Click();
    // Imports of the older editions (ufomenu_konverzio.cpp).
    void MenuItem28Click();
    void MenuItem29Click();
    void MenuItem30Click();
    void MenuItem31Click();
    void MenuItem32Click();
    void MenuItem26Click();
    void MenuItem33Click();
    void MenuItem21Click();
    void MenuItem22Click();
    void MenuItem25Click();
    void BitBtn6Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void Button2Click();
    void SpeedButton_naploClick();
    void Btn_nyomtatokivClick();
    void btn_grafikaClick();
    void Image12DblClick();
    void MenuItem14Click();
    void MenuItem15Click();
    void BitBtn_gyorsadatmentesClick();
    void MenuItem23Click();
    void btn_vegeClick();
    void FormActivate();
    void FormClose();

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
