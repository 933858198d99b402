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

    DbEdit *DBE_kod;            // the code of the current row (KOD)
    DbEdit *DBE_nev;            // the name of the current row (NEV)
    DbNavigator *DBNavigator2;  // saves or cancels what is typed in the two edits
    QPushButton *BitBtn1;   // "Új"
    QPushButton *BitBtn3;   // "Javítja" / "Javít"
    QPushButton *BitBtn4;   // "Töröl"
    QPushButton *button2;   // "Mégse", hidden
    QPushButton *button1;   // "Kilépés"

    void FormCreate();              // the settings' font size, the table open
    void FormActivate() override;   // the focus on the grid
    void megjelenes_kezdete() override;   // a preset code looked up
    // Before leaving: saves a complete new row or a changed one, drops an
    // incomplete new one; false (the browser stays open) when the database
    // refuses the save.
    bool fuggo_sor_lezarasa(bool hibaUtana = false) override;
    // What a save the database refused asks of the user.
    static const QString kUjraMentes;
    void BitBtn1Click();            // Új: appends a row to type into the edits
    void BitBtn3Click();            // Javítja: puts the current row into edit
    void BitBtn4Click();            // Töröl: deletes the current row after a question
    void button1Click() { kilepes(); }   // leave: the current row is the answer
    void button2Click() { megse(); }     // cancel

protected:
    // The button column on the right, for buttons of one browser only.
    QVBoxLayout *m_gombok;
};
