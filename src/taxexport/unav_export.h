#pragma once
// The audit data export form: document type, a range of issue dates (or a
// month) or of invoice numbers, the folder and the file name; each export
// button writes one file through navexport::futtatas and reports what the
// authority's schema thinks of it.

#include "form.h"
#include "navexport.h"

#include <QPointer>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class Tnav_export : public Form {
    Q_OBJECT
public:
    // What the form takes from the settings record; the main window hands
    // it over when it opens the form.
    struct Beallitasok {
        QString aktev;
        int betumeret = 9;
        bool kisadozo = false, vallalkozo = false;
        QString nyilv_szam;
    };

    explicit Tnav_export(const Beallitasok &beallitasok, QWidget *parent = nullptr);
    // Creates the form, shows it modally and frees it.
    static void megnyitas(const Beallitasok &beallitasok, QWidget *parent);

    Beallitasok beallitasok;

    QLineEdit *edk_datum;              // first issue date of the range
    QLineEdit *edv_datum;              // last issue date of the range
    QComboBox *honapok;                // one month of the business year as the date range
    QPushButton *Btn_datum;            // "Adatfeladás elkészitése": exports by issue date
    QLineEdit *edk_sorszam;            // first invoice number of the range
    QLineEdit *edv_sorszam;            // last invoice number of the range
    QPushButton *Btn_sorszam;          // "Adatfeladás elkészitése": exports by invoice number
    QComboBox *c_szamlatipus;          // "/BSZ Belföldi számla" or "/DEV Devizás számla"
    QLineEdit *DirectoryEdit1;         // the export folder
    QToolButton *DirectoryEdit1Gomb;   // opens the folder dialog
    QLineEdit *ed_export_helye;        // the export folder with its trailing "/", shown only
    QLineEdit *Ed_xml_helye;           // the file name
    QProgressBar *ProgressBar1;        // the invoices done of the run
    QPushButton *btn_vege;             // "Kilépés"

    void FormCreate();                 // the whole business year, BSZ, the default folder
    void honapokChange();              // a month picked: its first and last day as the range
    void c_szamlatipusExit();          // leaving the type: its tables and the file name
    void DirectoryEdit1Click();        // a folder chosen: made, and used for the file
    void DirectoryEdit1KeyPress();     // a folder typed: used for the file
    void Btn_datumClick();             // exports the invoices of the date range
    void Btn_sorszamClick();           // exports the invoices of the number range
    void btn_vegeClick();              // Kilépés: closes, unless a run is under way

    // State between events.
    QString tipus = QStringLiteral("BSZ");
    navexport::Tablak tablak{QStringLiteral("mszkifej"), QStringLiteral("mktet")};
    navexport::Mod mod = navexport::Mod::Datum;
    QString exportDatum;
    bool kisadozo = false, vallalkozo = false;
    bool fut = false;   // a run is under way

protected:
    // A run under way keeps the form open: it ends by itself.
    void closeEvent(QCloseEvent *e) override;

private:
    void datum_szakasz(QBoxLayout *fo);   // the range of issue dates, the month and its button
    void sorszam_szakasz(QBoxLayout *fo);   // the range of invoice numbers and its button
    void fajl_szakasz(QBoxLayout *fo);   // type, folder and file
    void haladas_es_kilepes(QBoxLayout *fo);   // the progress bar and Kilépés
    void bekotes();   // the month, type, folder and buttons wired to their handlers
    void futtatas(navexport::Mod m);
    void futasAlatt(bool on);
    QPointer<QWidget> m_elotte;   // had the focus when the run began
};
