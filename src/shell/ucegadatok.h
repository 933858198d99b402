#pragma once
// Company data and options: the issuer's data, the texts printed on invoices
// and the option flags of the one `system` row, edited in place through
// data-aware controls and stored by "Rendben". The row stays in edit from
// the form's creation; closing the window any other way discards it. What
// is saved takes effect at the next start (the main window ends the program
// after this form), apart from the settings fields "Rendben" writes itself.

#include "dataset.h"
#include "dbwidgets.h"
#include "form.h"

#include <QCheckBox>
#include <QHash>

class QLabel;
class QPushButton;

// The checks a value must pass before it goes into its column of `system`:
// empty when the text may be stored, else the message that refuses it.
namespace cegadatok {
// `szelesseg` is the column's width in characters (0: no limit).
QString ellenorzes(const QString &oszlop, int szelesseg, const QString &felirat, const QString &szoveg);
}

class Tcegadatok : public Form {
    Q_OBJECT
public:
    explicit Tcegadatok(QWidget *parent = nullptr);
    ~Tcegadatok() override;

    Dataset *Table1;            // system
    DataSource *Datasource1;

    DbEdit *DBEaktev, *DBEdit2, *DBEtulajnev, *DBEadoszam, *DBEadoszam1, *DBeirszam, *DBEvaros;
    DbEdit *DBeirszam1, *DBeirszam2, *DBeirszam3, *DBeirszam4, *DBeirszam5, *DBeirszam6, *DBeirszam7,
        *DBeirszam8;
    DbEdit *DBcim, *DBEbank6, *DBEbank7, *DBEbank, *DBEbank4, *DBEbank1, *DBEbank5, *DBEbank2, *DBEbank3;
    QLabel *szamlalogo;
    QCheckBox *kelllogo;
    DbEdit *DBEbank8, *DBEdit5, *DBEdit6, *DBEtelephelykod;
    DbCheckBox *DBCheckBox5, *DBCheckBox4, *DBCheckBox3;
    DbEdit *DBalairo, *DBEdit3, *DBEdit4;
    DbCheckBox *DBCheckBox6, *DBCheckBox7;
    DbMemo *kesedelemszoveg;
    DbCheckBox *DBCheckBoxkeses;        // kellkeses: print the late-payment text
    DbEdit *DBalairo1;
    QCheckBox *grafikusszamla1;
    DbMemo *Megjegyzesszoveg;
    DbCheckBox *DBCheckBoxmegjegyzes;   // kellszoveg: print the remark
    DbCheckBox *DBCheckBoxkerekites;    // logika4: cash rounding to 0 or 5 forint
    QCheckBox *chkvonalkodolvaso;
    QCheckBox *kelljelszo;
    QPushButton *button2;               // "Rendben"
    QPushButton *button1;               // "Mégse", hidden

    void FormCreate();
    void FormActivate() override;
    void Button2Click();
    void szamlalogoDblClick();
    void button1Click();

    // The controls in the order Enter walks them.
    QList<QWidget *> enterSorrend() const { return m_sorrend; }

private:
    void buildControls();
    void buildLayout();
    // Refuses the text of an edit that its column cannot take: shows why and
    // keeps the focus there. True when the text may go in.
    bool ellenoriz(DbEdit *edit, bool uzenettel = true);
    bool mindetEllenoriz();
    QList<QWidget *> m_sorrend;
    QHash<DbEdit *, QString> m_feliratok;   // the caption a refusal names
    bool m_aktivalva = false;
};
