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

    DbCheckBox *DBCheckBox2;
    DbNavigator *DBNavigator1;
    QPushButton *BitBtn_hangproba1;
    DbEdit *DBEdit8, *DBEdit28, *DBEdit27;
    DbGrid *DBGrid2;
    QPushButton *button2;    // "Kilépés"

    void FormCreate();
    void FormActivate() override;
    void BitBtn_hangprobaClick();
    void button1Click();
    // The grid's own keys: Insert adds a sound row, Ctrl+Delete deletes the
    // current one after a question.
    bool DBGrid2KeyDown(QKeyEvent *e);

private:
    bool m_aktivalva = false;
};
