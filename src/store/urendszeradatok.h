#pragma once
// The settings record: the `system` row copied once at start-up, with the
// values derived from it. Every part of the program reads it; only the
// handlers named with each field write it during the run.

#include "colors.h"
#include "datasetbase.h"
#include "torzsoszlopok.h"

#include <QString>

// Columns of the `system` row that the program reads or writes by name.
namespace rendszer_oszlop {
inline const QString AKTEV = QStringLiteral("AKTEV");
inline const QString AKTHO = QStringLiteral("AKTHO");
inline const QString TULAJDONOS = QStringLiteral("TULAJDONOS");
inline const QString TULAJDON1 = QStringLiteral("TULAJDON1");
inline const QString ADOSZAM = QStringLiteral("ADOSZAM");
inline const QString euadoszam = QStringLiteral("euadoszam");
inline const QString IRSZAM = QStringLiteral("IRSZAM");
inline const QString VAROS = QStringLiteral("VAROS");
inline const QString CIM = QStringLiteral("CIM");
inline const QString BANK = QStringLiteral("BANK");
inline const QString eubank = QStringLiteral("eubank");
inline const QString swiftkod = QStringLiteral("swiftkod");
inline const QString iban_code = QStringLiteral("iban_code");
inline const QString telefon = QStringLiteral("telefon");
inline const QString fax = QStringLiteral("fax");
inline const QString web = QStringLiteral("web");
inline const QString email = QStringLiteral("email");
// The issuer's address split for the tax authority.
using namespace cim_oszlop;
inline const QString ALAIRAS = QStringLiteral("ALAIRAS");
inline const QString PELDANYSZ = QStringLiteral("PELDANYSZ");
inline const QString SZ_SZOVEG = QStringLiteral("SZ_SZOVEG");
inline const QString K_SZOVEG = QStringLiteral("K_SZOVEG");
inline const QString telephelykod = QStringLiteral("telephelykod");
inline const QString kelllogo = QStringLiteral("kelllogo");
inline const QString kellsound = QStringLiteral("kellsound");
inline const QString kelljelszo = QStringLiteral("kelljelszo");
inline const QString kellkeses = QStringLiteral("kellkeses");
inline const QString kellszoveg = QStringLiteral("kellszoveg");
inline const QString leporello = QStringLiteral("leporello");
inline const QString logika1 = QStringLiteral("logika1");
inline const QString logika2 = QStringLiteral("logika2");   // a barcode reader is used
inline const QString logika3 = QStringLiteral("logika3");
inline const QString logika4 = QStringLiteral("logika4");   // cash rounding
inline const QString logika5 = QStringLiteral("logika5");   // background picture shown
inline const QString kisadozo = QStringLiteral("kisadozo");
inline const QString vallalkozo = QStringLiteral("vallalkozo");
inline const QString nyilv_szam = QStringLiteral("nyilv_szam");
inline const QString JELSZO = QStringLiteral("JELSZO");
inline const QString cegj_szam = QStringLiteral("cegj_szam");
inline const QString BDENEV = QStringLiteral("BDENEV");
inline const QString BDEUTVONAL = QStringLiteral("BDEUTVONAL");
}

// Columns of the sounds table `hang`.
namespace hang_oszlop {
inline const QString KOD = QStringLiteral("KOD");           // the event's code
inline const QString NEV = QStringLiteral("NEV");           // what the sound is for
inline const QString HANGFILE = QStringLiteral("HANGFILE"); // its sound file
inline const QString HANGERO = QStringLiteral("HANGERO");
}

// The nine colours the program keeps in the row of `szinek`, in order.
namespace szin_oszlop {
inline const QString szinek[9] = {QStringLiteral("SZIN01"), QStringLiteral("SZIN02"), QStringLiteral("SZIN03"),
                                  QStringLiteral("SZIN04"), QStringLiteral("SZIN05"), QStringLiteral("SZIN06"),
                                  QStringLiteral("SZIN07"), QStringLiteral("SZIN08"), QStringLiteral("SZIN09")};
}

struct Trendszeradatok {
    QString aktev;             // the business year ("2019"); the year change writes it
    QString aktho;             // label of the 0 % VAT rate: "AKK", "TAM" or "AM"
    QString tulajdonos;        // the issuer's name
    QString adoszam;           // the issuer's tax number
    QString irszam;            // the issuer's postcode
    QString irszam_varos;      // postcode and town, as the main window shows them
    QString cim;               // the issuer's address in one line
    QString bank;              // the domestic bank account
    QString eubank;            // the foreign-currency bank account
    bool kelllogo = false;     // the logo goes on invoices and the main window
    bool kellsound = false;    // event sounds on
    bool kelljelszo = false;   // password protection on
    bool kellszoveg = false;   // the remark `sz_szoveg` is printed on invoices
    QString sz_szoveg;         // the remark printed on invoices
    bool kellkeses = false;    // the late-payment text `k_szoveg` is printed on invoices
    QString k_szoveg;          // the late-payment text
    bool leporello = false;    // invoices on A4 sheets rather than continuous paper
    qint32 peldanysz = 0;      // copies printed of an invoice
    bool logika2 = false;      // a barcode reader is used: after a price the focus goes to the barcode
    bool logika4 = false;      // cash invoices rounded to 0 or 5 forint
    QString telephelykod;      // the site code added to long invoice numbers
    bool kisadozo = false;     // the issuer pays the small-business tax (KATA)
    bool vallalkozo = false;   // the issuer is a sole trader
    QString nyilv_szam;        // the sole trader's registration number
    QString bdenev;            // the logo's width in millimetres (as text)
    QString bdeutvonal;        // the logo's height in millimetres (as text)
    QString programnev;        // "Számlázó program", on prints
    QString verzio;            // "Standard", on prints
    QString labsor;            // the bottom line of prints
    qint32 betumeret = 9;      // the forms' font size
    LocateOptions keresesi_mod;   // lookups by code: case-insensitive, partial key
    qint32 nyomtato_index = 0;    // the printer invoices go to
    // The nine screen colours of the colour settings.
    Colors::Value szin01 = 0, szin02 = 0, szin03 = 0, szin04 = 0, szin05 = 0, szin06 = 0, szin07 = 0,
                  szin08 = 0, szin09 = 0;
    bool ugyfel_szinezes = false;   // the customer browser colours its rows
    QString karton_cikkszam;   // the item the movement card shows: code
    QString karton_cikknev;    // and name
    bool csendes = false;      // backups report success only when this is off
    bool grafika_be = false;   // the main window shows its background picture
    qint32 hatterkep_sorszam = 0;   // the background picture shown (0..9)

    // The values a start-up that fails early would otherwise leave unset.
    void setSafeDefaults();
    Colors::Value *szin(int n);   // szin01 .. szin09 by number

    // ---- filled at start-up; the main window runs these in its order of steps
    void programnev_beallitasa();               // programnev, verzio
    void sor_atvetele(DatasetBase &system);     // the columns of the `system` row at the cursor
    void alapertekek_potlasa();                 // labsor; "AM" for an empty aktho
    void keresesi_mod_beallitasa();             // case-insensitive, partial key
    void szinek_atvetele(DatasetBase &szinek);  // the saved colours, else the defaults
    void futasi_jelzok_alaphelyzetbe();         // csendes, hatterkep_sorszam, ugyfel_szinezes
};

extern Trendszeradatok rendszeradatok;

// The nine colours used when `szinek` has no row.
extern const Colors::Value kAlapSzinek[9];

// The bottom line of prints.
extern const QString kLabsor;

class Dataset;
// An empty `system` table gets the demonstration company's row (the
// dataset is opened and left closed); a table with a row is left alone.
void demo_sor_ha_ures(Dataset &system);
// An empty business year in the `system` row is saved as "2019"; the
// dataset stays open.
void aktualis_ev_potlasa(Dataset &system);
