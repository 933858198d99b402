#pragma once
// The TEÁOR/ITJ code browser "TEAOR számok táblázata": rows are added and
// changed in the two edits under the grid and saved with the navigator (or
// by moving to another row). It lives for the whole run; the item dialog
// and the invoice editors pick codes from it and read `KOD` of `Table1`.

#include "report.h"
#include "ubongeszo.h"

class QPushButton;

class Titjsztj : public Tbongeszo {
    Q_OBJECT
public:
    explicit Titjsztj(QWidget *parent = nullptr);

    DbEdit *DBE_kod;
    DbEdit *DBE_nev;
    DbNavigator *DBNavigator2;
    QPushButton *BitBtn1;    // "Új"
    QPushButton *BitBtn3;    // "Javítja"
    QPushButton *BitBtn4;    // "Töröl"
    QPushButton *button22;   // "Listáz"
    QPushButton *button2;    // "Mégse", hidden
    QPushButton *button1;    // "Kilépés"
    // The report component of the code list: the template "vtszlista.lrf"
    // reads `Table1` as "frDBDataSet1", in the browser's order.
    Report frReport1;

    void FormCreate();
    void FormActivate() override;
    void DBGrid1KeyPress(const QString &karakter);
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void button22Click();    // the code list through "vtszlista.lrf"
    void button1Click();
    void button2Click();
};

extern Titjsztj *itjsztj;
