#pragma once
// The calendar "Naptár": the days of the year from `naptar1` with their name
// days and, for a chosen year, the weekday each falls on. The name days and
// a free text per day are edited under the grid; the dataset saves a row
// when the cursor moves on. The main menu creates it for one showing.

#include "ubongeszo.h"

// The calendar's calculated field: the weekday of the day in the chosen year.
namespace naptar_szamitott {
inline const QString milyennap = QStringLiteral("milyennap");
}

class QComboBox;
class QLabel;
class QPushButton;

class Tnaptar : public Tbongeszo {
    Q_OBJECT
public:
    explicit Tnaptar(QWidget *parent = nullptr);

    QComboBox *cmbaktev;    // "Vizsgált év"
    DbEdit *DBEdit2;        // the day, KOD
    DbEdit *DBEdit1;        // the name days, NEV
    QLabel *Image17;        // the calendar picture
    QPushButton *button2;   // "Mégse"
    QPushButton *button1;   // "Kilépés"

    void FormCreate();      // this year chosen; the cursor on today (or on a preset day)
    void FormActivate() override;   // the focus on the grid
    void betukKeyPress();   // Enter in the search box: looks the day up
    void Table1CalcFields(DatasetBase &ds);   // the weekday of each day in the chosen year
    void Button1Click() { kilepes(); }   // Kilépés: leaves with the current day
    void Button2Click() { megse(); }     // Mégse: leaves cancelled
    // The calendar's own type-ahead search (see the .cpp).
    void gepelt_kereses(const QString &karakter) override;

private:
    void elrendezes(QLabel *evCimke);   // the grid, the edits and the memo left; year, search, picture, buttons right
    void ev_valtozott();
};

// The weekday name of a day "mm.dd" in a year given as text: empty for
// "02.29" whatever the year, and for a year or day that makes no date.
QString het_napja(const QString &ev, const QString &nap);
