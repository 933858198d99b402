#pragma once
// What the TEÁOR/ITJ code browser and the town browser share: a code and a
// name, added and changed in two edits under the grid and saved with the
// navigator (or by moving to another row), with "Új", the modify and delete
// buttons, and a hidden "Mégse" next to "Kilépés".

#include "ubongeszo.h"

class QPushButton;
class QVBoxLayout;

class Tkodtabla : public Tbongeszo {
    Q_OBJECT
public:
    struct Beallitas {
        QString tabla;
        QString ablakcim;
        GridColumn kodOszlop, nevOszlop;
        int kodHossz = 0, nevHossz = 0;     // characters the edits take
        QString kodCimke, nevCimke;         // labels of the two edits
        QString javitFelirat;               // "Javítja" or "Javít"
        int sorMagassag = 0;                // grid row height; 0 keeps the default
        int racsSzelesseg = 340;
        QSize meret;
    };
    Tkodtabla(const Beallitas &b, QWidget *parent = nullptr);

    DbEdit *DBE_kod;
    DbEdit *DBE_nev;
    DbNavigator *DBNavigator2;
    QPushButton *BitBtn1;   // "Új"
    QPushButton *BitBtn3;   // "Javítja" / "Javít"
    QPushButton *BitBtn4;   // "Töröl"
    QPushButton *button2;   // "Mégse", hidden
    QPushButton *button1;   // "Kilépés"

    void FormCreate();
    void FormActivate() override;
    void FormClose() override;
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void button1Click() { kilepes(); }   // leave: the current row is the answer
    void button2Click() { megse(); }     // cancel

protected:
    // The button column on the right, for buttons of one browser only.
    QVBoxLayout *m_gombok;
};
