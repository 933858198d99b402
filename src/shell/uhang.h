#pragma once
// Sound settings: the switch of the event sounds (`kellsound` of the
// `system` row, read at the next start) and the table of sounds `hang`
// (read each time a sound plays), with a test play through the sound
// script. "Kilépés" stores what is pending; the close box discards the
// switch and an unstored sound row.

#include "dataset.h"
#include "dbwidgets.h"
#include "form.h"

class QPushButton;

class Tfhang : public Form {
    Q_OBJECT
public:
    explicit Tfhang(QWidget *parent = nullptr);

    Dataset *thang;          // hang
    DataSource *DataSource2;
    Dataset *Table1;         // system
    DataSource *DataSource1;

    DbCheckBox *DBCheckBox2;         // Szükség van a hangjelzésekre: event sounds on (kellsound)
    DbNavigator *DBNavigator1;       // navigator of the settings row
    QPushButton *BitBtn_hangproba1;  // <- Hangpróba: plays the current sound row's file
    DbEdit *DBEdit8;                 // Kód: the sound's code (KOD)
    DbEdit *DBEdit28;                // Megnevezés: what the sound is for (NEV)
    DbEdit *DBEdit27;                // Hangfájl: the sound file (HANGFILE)
    DbGrid *DBGrid2;                 // the sounds
    QPushButton *button2;    // "Kilépés"

    void FormCreate();               // opens both tables, the settings row in edit
    void FormActivate() override;    // first showing: the focus on the switch
    void BitBtn_hangprobaClick();    // test play of the current row through the sound script
    void button1Click();             // Kilépés: stores the switch and a pending sound row, closes
    // The grid's own keys: Insert adds a sound row, Ctrl+Delete deletes the
    // current one after a question.
    bool DBGrid2KeyDown(QKeyEvent *e);

private:
    void vezerlok_epitese();   // the switch, the sound edits and grid, the buttons
    void elrendezes();   // the switch above the sounds, Kilépés below
    void billentyuk_bekotese();   // tab order and Enter: switch, code, name, file, grid, Kilépés
    bool m_aktivalva = false;
};
