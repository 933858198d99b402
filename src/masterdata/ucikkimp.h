#pragma once
// The item dialog: edits the item browser's current row (appended by "Új"
// or put into edit by "Javít") through the browser's data source; it owns no
// dataset. "Mégsem" writes "xxx" into the browser's `uzemmod`, and the
// browser then cancels the row; "Kész" leaves it, and the browser posts.

#include "dbwidgets.h"
#include "form.h"

class QPushButton;
class Tfforaktar;

class Tfcikkimp : public Form {
    Q_OBJECT
public:
    explicit Tfcikkimp(Tfforaktar *bongeszo, QWidget *parent = nullptr);

    DbEdit *EditKOD;
    DbEdit *EditNEV;
    DbComboBox *DBCafa;
    DbEdit *edmegyseg;
    QPushButton *Bbtitj;
    DbEdit *Edititjsztj;
    DbEdit *Editeladar;
    DbEdit *cvonalkod;
    DbMemo *DBMemo1;
    QPushButton *btenter;
    QPushButton *btmegszakitas;

    void FormActivate() override;
    void BbtitjClick();         // TEÁOR/ITJ code picker
    void cvonalkodKeyPress();   // Enter in the barcode: "ö" read as "0"
    void EditNEVExit();         // the name is required
    void DBCafaExit();          // the VAT rate is required
    void btenterClick();        // "Kész"
    void btmegszakitasClick();  // "Mégsem"

private:
    Tfforaktar *m_bongeszo;
    bool m_aktivalva = false;
};

// A scanner on a Hungarian keyboard types "ö" where the digit 0 is.
QString vonalkod_tisztitas(const QString &vonalkod);
