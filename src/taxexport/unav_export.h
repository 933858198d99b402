#pragma once
// The audit data export form: document type, a range of issue dates (or a
// month) or of invoice numbers, the folder and the file name; each export
// button writes one file through navexport::futtatas and reports what the
// authority's schema thinks of it.

#include "form.h"
#include "navexport.h"

#include <QPointer>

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

    QLineEdit *edk_datum, *edv_datum;
    QComboBox *honapok;
    QPushButton *Btn_datum;
    QLineEdit *edk_sorszam, *edv_sorszam;
    QPushButton *Btn_sorszam;
    QComboBox *c_szamlatipus;
    QLineEdit *DirectoryEdit1;
    QToolButton *DirectoryEdit1Gomb;   // opens the folder dialog
    QLineEdit *ed_export_helye;
    QLineEdit *Ed_xml_helye;
    QProgressBar *ProgressBar1;
    QPushButton *btn_vege;

    void FormCreate();
    void honapokChange();
    void c_szamlatipusExit();
    void DirectoryEdit1Click();
    void DirectoryEdit1KeyPress();
    void Btn_datumClick();
    void Btn_sorszamClick();
    void btn_vegeClick();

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
    void futtatas(navexport::Mod m);
    void futasAlatt(bool on);
    QPointer<QWidget> m_elotte;   // had the focus when the run began
};
