#pragma once
// The restore form: picks an archive of the backups and restores the
// database from it through the script. The main window closes after it in
// every case; a restore that ran asks the script to start the program anew.

#include "form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Mentes_kornyezet;

class Tfvisszatoltes : public Form {
    Q_OBJECT
public:
    explicit Tfvisszatoltes(Mentes_kornyezet &kornyezet, QWidget *parent = nullptr);

    QLabel *Label1;                // "A mentett adatok helye:"
    QLineEdit *edmenteskonyvtar;   // working directory + "/mentes"
    QLabel *Label2;                // "A mentés file neve"
    QLineEdit *mentesnev;          // the archive to restore
    QPushButton *BitBtn1;          // "Mentés keresése -->": the file dialog
    QPushButton *bt_mentes;        // "-> Betöltés indítása"
    QPushButton *button1;          // "Kilépés"

    // Font size, the connection off and on (every open dataset closes), the
    // backup folder.
    void FormCreate();
    // "Mentés keresése -->": the open-file dialog over the backup folder.
    void BitBtn1Click();
    // "-> Betöltés indítása": the restore, then the restart.
    void bt_mentesClick();
    // "Kilépés".
    void button1Click();

    // The restore was started: the database was closed and may have been
    // replaced, so nothing may be backed up at close.
    bool betoltes_indult = false;

private:
    Mentes_kornyezet &m_kornyezet;
};
