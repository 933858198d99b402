#pragma once
// The item dialog: edits the item browser's current row (appended by "Új"
// or put into edit by "Javít") through the browser's data source; it owns no
// dataset. "Mégsem" writes "xxx" into the browser's `uzemmod`, and the
// browser then cancels the row; "Kész" saves the row and closes, or stays
// open with what was typed when the database refuses the save.

#include "dbwidgets.h"
#include "form.h"

class QPushButton;
class Tfforaktar;

class Tfcikkimp : public Form {
    Q_OBJECT
public:
    explicit Tfcikkimp(Tfforaktar *bongeszo, QWidget *parent = nullptr);

    DbEdit *EditKOD;            // Cikkszám: the item code (KOD)
    DbEdit *EditNEV;            // Anyag, tevékenység megnevezése: the name (NEV), required
    DbComboBox *DBCafa;         // ÁFA %: the VAT rate (AFA), required
    DbEdit *edmegyseg;          // M.egység: the unit (MEGYSEG)
    QPushButton *Bbtitj;        // ">": picks the TEÁOR code
    DbEdit *Edititjsztj;        // Termékazonositó ( TEAOR ): the TEÁOR code (ITJSZTJ)
    DbEdit *Editeladar;         // Nettó eladási egységár ( Ft): the net sale price (ELADAR)
    DbEdit *cvonalkod;          // Termék eredeti vonalkód: the item's barcode (VONALKOD)
    DbMemo *DBMemo1;            // free text of the item (INFORMACIO)
    QPushButton *btenter;       // Kész
    QPushButton *btmegszakitas; // Mégsem

    void FormActivate() override;   // first showing: the focus on the code
    void BbtitjClick();         // ">": the TEÁOR code picker; a pick fills ITJSZTJ
    void cvonalkodKeyPress();   // Enter in the barcode: "ö" read as "0"
    void EditNEVExit();         // the name is required
    void DBCafaExit();          // the VAT rate is required
    void btenterClick();        // Kész: saves the row; stays open while the database refuses it
    void btmegszakitasClick();  // Mégsem: the browser cancels the row

    // What a save the database refused asks of the user.
    static const QString kUjraKesz;

protected:
    void closeEvent(QCloseEvent *e) override;   // the close box saves as "Kész" does
    QString endFromOutside() override;

private:
    void bekotes();   // the Enter chain, the exits and the buttons wired
    void elrendezes();   // one framed panel: the caption, the fields, the buttons; the tab order
    Tfforaktar *m_bongeszo;
    bool m_aktivalva = false;
};

// A scanner on a Hungarian keyboard types "ö" where the digit 0 is.
QString vonalkod_tisztitas(const QString &vonalkod);
