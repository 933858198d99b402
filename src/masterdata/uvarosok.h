#pragma once
// The town browser "Települések táblázata": postcodes and town names, added
// and changed in the two edits under the grid and saved with the navigator
// (or by moving to another row). It lives for the whole run; the customer
// dialog picks a town from it and reads `KOD` and `NEV` of `Table1`.

#include "ubongeszo.h"

class QPushButton;

class Tvarosok : public Tbongeszo {
    Q_OBJECT
public:
    explicit Tvarosok(QWidget *parent = nullptr);

    DbEdit *DBE_kod;
    DbEdit *DBE_nev;
    DbNavigator *DBNavigator2;
    QPushButton *BitBtn1;   // "Új"
    QPushButton *BitBtn3;   // "Javít"
    QPushButton *BitBtn4;   // "Töröl"
    QPushButton *button2;   // "Mégse", hidden
    QPushButton *button1;   // "Kilépés"

    void FormCreate();
    void FormActivate() override;
    void DBGrid1KeyPress(const QString &karakter);
    void DBE_kodKeyPress();   // Enter: on to the name
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void Button1Click();
    void Button2Click();
};

extern Tvarosok *varosok;
